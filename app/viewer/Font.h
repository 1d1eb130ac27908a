#pragma once
// Text: a TrueType font rasterised with stb_truetype into glyph atlases (one
// per pixel size, made on first use) and laid out inside rectangles. This
// part needs no GL; the renderer uploads the atlases and draws the quads.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec4.hpp>

#include "app/viewer/Rect.h"

struct stbtt_fontinfo;

namespace salon::app::viewer {

class Font;

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Bottom };

struct TextStyle {
  float size = 32;                        // pixel height of the font's em square
  glm::vec4 colour{0, 0, 0, 1};
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  bool wrap = true;                       // break lines at spaces to fit the width (else only at '\n')
  bool truncate = false;                  // drop lines that do not fit the height (else they overflow)
  float lineSpacing = 1;                  // multiple of the font's line height
  const Font* font = nullptr;             // nullptr: the renderer's default font
};

// One glyph of a baked atlas, in atlas pixels (top row 0) and pen offsets.
struct Glyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // atlas rectangle
  float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0;  // quad corners from the pen, y down
  float advance = 0;
  int index = 0;  // glyph index in the font (for kerning)
};

// The glyphs of one pixel size on one coverage map.
struct FontAtlas {
  int pixelSize = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;  // width * height, top row first
  std::unordered_map<uint32_t, Glyph> glyphs;
  float ascent = 0, descent = 0, lineGap = 0;  // pixels; descent is negative
};

// A glyph placed on screen: where it goes and where it comes from on the atlas.
struct GlyphQuad {
  Rect position;  // pixels
  Rect uv;        // atlas uvs, origin bottom-left
};

struct TextLayout {
  const FontAtlas* atlas = nullptr;
  std::vector<GlyphQuad> glyphs;
  std::vector<std::string> lines;  // the text of each line kept, as UTF-8
  float width = 0;                 // of the widest line kept
  float height = 0;                // from the first line's ascent to the last one's descent
};

class Font {
 public:
  // Read a TrueType file; raises ViewerError naming the file when it cannot.
  static std::unique_ptr<Font> Load(const std::filesystem::path& file);
  // Use TrueType data in memory; `name` names the font in errors.
  Font(std::string name, std::vector<unsigned char> data);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Return the name (the file it came from).
  const std::string& Name() const { return name_; }
  // Return the atlas used for text of `size` pixels (baked on first use).
  const FontAtlas& Atlas(float size) const;
  // Return the distance between baselines for text of `size` pixels at line spacing 1.
  float LineHeight(float size) const;
  // Lay out UTF-8 text inside `rect` with the alignment, wrapping and overflow of `style`.
  TextLayout Layout(std::string_view utf8, const Rect& rect, const TextStyle& style) const;

  // Largest size baked; bigger text is scaled up from it.
  static constexpr int kMaxBakedSize = 128;

 private:
  std::unique_ptr<FontAtlas> Bake(int pixelSize) const;

  std::string name_;
  std::vector<unsigned char> data_;
  std::unique_ptr<stbtt_fontinfo> info_;
  mutable std::map<int, std::unique_ptr<FontAtlas>> atlases_;
  mutable std::unordered_map<uint64_t, float> kerning_;  // glyph pair -> em units
};

// Return the code points of UTF-8 text; bad bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// Return UTF-8 for code points.
std::string EncodeUtf8(std::u32string_view text);

}  // namespace salon::app::viewer
