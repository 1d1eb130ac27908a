/*
 * Turns font data into glyph atlases and text into textured quads. The constructor checks the
 * data, Atlas bakes one coverage image per whole pixel size on first use and keeps it, and Layout
 * decodes the text, breaks it into lines, aligns the block and places each glyph from the atlas
 * nearest in size, scaled to the exact size asked for. The atlas and kerning caches are filled
 * from const methods, so even a const call may write to the font. Coordinates in a layout run
 * upwards, while those of stb_truetype run downwards, and the quads are flipped to match.
 */
#include "app/viewer/Font.h"

#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "app/viewer/Gl.h"

namespace salon::app::viewer {
namespace {

// The characters baked into every atlas: Latin with its accents, the usual
// punctuation, the euro sign and the replacement character (shown for the rest).
struct Range {
  // Both ends are included, so 0x20 to 0x7E is 95 characters.
  uint32_t first, last;
};
constexpr Range kRanges[] = {
    {0x20, 0x7E}, {0xA0, 0x17F}, {0x2010, 0x2027}, {0x2030, 0x203A}, {0x20AC, 0x20AC}, {0x2122, 0x2122}, {0xFFFD, 0xFFFD},
};
// Must stay within kRanges: Layout falls back to this glyph and uses it without checking that it
// was found.
constexpr uint32_t kReplacement = 0xFFFD;

// stb_truetype trusts its input; check at least that the table directory and
// every table it names lie inside the data, so a cut-off file is an error.
bool TablesInside(const std::vector<unsigned char>& d, int offset) {
  // The constructor passes -1 for data too short to hold a header, and stb_truetype gives -1 for
  // data it does not recognise.
  if (offset < 0) return false;
  const auto base = static_cast<size_t>(offset);
  // Font files store numbers with the high byte first. These readers do no bounds check, so the
  // size tests must come before each use.
  auto u16 = [&](size_t p) { return static_cast<size_t>(d[p] << 8 | d[p + 1]); };
  auto u32 = [&](size_t p) { return u16(p) << 16 | u16(p + 2); };
  if (d.size() < base + 12) return false;
  const size_t tables = u16(base + 4);
  // The directory is a 12-byte header and 16 bytes per table, so ten tables need 172 bytes after
  // base.
  if (d.size() < base + 12 + 16 * tables) return false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t record = base + 12 + 16 * i;
    // A record holds the table's offset at byte 8 and its length at byte 12. The offset counts
    // from the start of the data, not from base.
    if (u32(record + 8) + u32(record + 12) > d.size()) return false;
  }
  return tables > 0;
}

struct LineSpan {
  size_t begin, end;  // code points [begin, end) of one paragraph, trailing spaces excluded
  float width;
};

}  // namespace

// The lead byte gives the length and the top bits, and each following byte adds six more. C3 A9
// starts with 3 and becomes (3 << 6) | 0x29 = 0xE9.
std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    size_t extra = 0;
    // least is the smallest value that needs this many bytes. It refuses overlong forms such as C0
    // 80, which would decode to 0.
    uint32_t cp = 0, least = 0;
    if ((b >> 5) == 0x6) extra = 1, cp = b & 0x1Fu, least = 0x80;
    else if ((b >> 4) == 0xE) extra = 2, cp = b & 0x0Fu, least = 0x800;
    else if ((b >> 3) == 0x1E) extra = 3, cp = b & 0x07u, least = 0x10000;
    // The last byte of the sequence must exist. A text that ends in E2 82 therefore yields two
    // replacement characters, one for each byte.
    bool ok = extra > 0 && i + extra < s.size();
    for (size_t k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c >> 6) == 0x2;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    ok = ok && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    // A bad sequence costs one replacement character and one byte.
    out.push_back(ok ? cp : kReplacement);
    i += ok ? extra + 1 : 1;
  }
  return out;
}

// The reverse of DecodeUtf8, for code points up to 0x10FFFF, with no checks of its own: 0x20AC
// becomes E2 82 AC.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    auto cp = static_cast<uint32_t>(c);
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::unique_ptr<Font> Font::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ViewerError("cannot read the font file " + file.string());
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return std::make_unique<Font>(file.string(), std::move(data));
}

Font::Font(std::string name, std::vector<unsigned char> data)
    : name_(std::move(name)), data_(std::move(data)), info_(std::make_unique<stbtt_fontinfo>()) {
  // The length is tested first because the offset lookup reads the header without knowing where
  // the data ends.
  const int offset = data_.size() < 16 ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), 0);
  // info_ keeps pointing into data_ after this, so data_ must not be changed or resized while the
  // font is in use.
  if (!TablesInside(data_, offset) || !stbtt_InitFont(info_.get(), data_.data(), offset))
    throw ViewerError("the font file " + name_ + " is not a TrueType font");
}

// Defined here, where stbtt_fontinfo is a complete type, as unique_ptr needs in order to delete
// it.
Font::~Font() = default;

const FontAtlas& Font::Atlas(float size) const {
  // Nearby sizes share an atlas: 17.6 uses the one for 18, and the caller scales by 17.6 / 18.
  // Sizes outside the limits use the nearest baked size in the same way.
  const int px = std::clamp(static_cast<int>(std::lround(size)), 4, kMaxBakedSize);
  auto it = atlases_.find(px);
  if (it == atlases_.end()) it = atlases_.emplace(px, Bake(px)).first;
  // The map holds pointers, so this reference stays good when other sizes are added later.
  return *it->second;
}

std::unique_ptr<FontAtlas> Font::Bake(int pixelSize) const {
  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize = pixelSize;
  // Small text gains from horizontal oversampling (smoother spacing); large text does not need it.
  const unsigned oversample = pixelSize <= 40 ? 2 : 1;
  std::vector<std::vector<stbtt_packedchar>> chars;
  std::vector<stbtt_pack_range> ranges;
  // The arrays get their full length first, because the ranges below point into them and the
  // packer writes through those pointers.
  for (const Range& r : kRanges) chars.emplace_back(r.last - r.first + 1);
  for (size_t i = 0; i < std::size(kRanges); ++i) {
    stbtt_pack_range pr{};
    pr.font_size = -static_cast<float>(pixelSize);  // negative: em size in pixels
    pr.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
    pr.num_chars = static_cast<int>(chars[i].size());
    pr.chardata_for_range = chars[i].data();
    ranges.push_back(pr);
  }
  bool packed = false;
  // Tries 256, 512 and so on up to 4096 and stops at the first square that holds every glyph. Each
  // try starts with a cleared image, and the last one leaves its size in the atlas.
  for (int side = 256; side <= 4096 && !packed; side *= 2) {
    atlas->width = atlas->height = side;
    atlas->coverage.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    stbtt_pack_context pc;
    // The 1 is a pixel of padding, which keeps neighbouring glyphs apart when the texture is
    // filtered.
    if (!stbtt_PackBegin(&pc, atlas->coverage.data(), side, side, 0, 1, nullptr)) break;
    stbtt_PackSetOversampling(&pc, oversample, 1);
    packed = stbtt_PackFontRanges(&pc, data_.data(), 0, ranges.data(), static_cast<int>(ranges.size())) != 0;
    stbtt_PackEnd(&pc);
  }
  if (!packed) throw ViewerError("the font " + name_ + " does not fit an atlas at " + std::to_string(pixelSize) + " px");

  for (size_t i = 0; i < std::size(kRanges); ++i) {
    for (uint32_t cp = kRanges[i].first; cp <= kRanges[i].last; ++cp) {
      const stbtt_packedchar& c = chars[i][cp - kRanges[i].first];
      Glyph g;
      g.x0 = c.x0;
      g.y0 = c.y0;
      g.x1 = c.x1;
      g.y1 = c.y1;
      g.xoff = c.xoff;
      g.yoff = c.yoff;
      g.xoff2 = c.xoff2;
      g.yoff2 = c.yoff2;
      g.advance = c.xadvance;
      // Kept for kerning lookups. A character the font lacks gets index 0.
      g.index = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(cp));
      atlas->glyphs.emplace(cp, g);
    }
  }
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(info_.get(), &ascent, &descent, &gap);
  // The em scale matches the negative font size used for packing, so the line metrics and the
  // glyphs agree.
  const float scale = stbtt_ScaleForMappingEmToPixels(info_.get(), static_cast<float>(pixelSize));
  atlas->ascent = static_cast<float>(ascent) * scale;
  atlas->descent = static_cast<float>(descent) * scale;
  atlas->lineGap = static_cast<float>(gap) * scale;
  return atlas;
}

float Font::LineHeight(float size) const {
  const FontAtlas& a = Atlas(size);
  // Descent is normally negative, so subtracting it adds the part below the baseline. The style's
  // line spacing is not included; Layout applies that itself.
  return (a.ascent - a.descent + a.lineGap) * size / static_cast<float>(a.pixelSize);
}

TextLayout Font::Layout(std::string_view utf8, const Rect& rect, const TextStyle& style) const {
  TextLayout out;
  // Returns before any atlas is baked, so an empty text costs nothing.
  if (utf8.empty() || style.size <= 0) return out;
  const FontAtlas& atlas = Atlas(style.size);
  out.atlas = &atlas;
  const float k = style.size / static_cast<float>(atlas.pixelSize);
  const float emScale = stbtt_ScaleForMappingEmToPixels(info_.get(), style.size);
  const float ascent = atlas.ascent * k, descent = atlas.descent * k;
  const float lineHeight = (atlas.ascent - atlas.descent + atlas.lineGap) * k * style.lineSpacing;

  auto glyphOf = [&](char32_t c) -> const Glyph& {
    auto it = atlas.glyphs.find(static_cast<uint32_t>(c));
    if (it == atlas.glyphs.end()) it = atlas.glyphs.find(kReplacement);
    return it->second;
  };
  auto kern = [&](const Glyph& a, const Glyph& b) {
    // The left glyph fills the high half and the right glyph the low half, so a pair and its
    // reverse have separate entries. The cached value is in font units, so one entry serves all
    // sizes.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(a.index)) << 32) | static_cast<uint32_t>(b.index);
    auto it = kerning_.find(key);
    if (it == kerning_.end())
      it = kerning_.emplace(key, static_cast<float>(stbtt_GetGlyphKernAdvance(info_.get(), a.index, b.index))).first;
    return it->second * emScale;
  };

  // Paragraphs split at line feeds; tabs count as spaces, carriage returns as nothing.
  std::u32string text = DecodeUtf8(utf8);
  // Starting with one paragraph gives text without a line feed its line. An empty paragraph still
  // makes an empty line that takes up height.
  std::vector<std::u32string> paragraphs(1);
  for (char32_t c : text) {
    if (c == U'\n') paragraphs.emplace_back();
    else if (c == U'\t') paragraphs.back().push_back(U' ');
    else if (c != U'\r') paragraphs.back().push_back(c);
  }

  struct Line {
    const std::u32string* para;
    LineSpan span;
  };
  std::vector<Line> lines;
  for (const std::u32string& p : paragraphs) {
    // Kerning starts at the second glyph, just as in the drawing loop below, so the measured width
    // matches what is drawn.
    auto widthOf = [&](size_t b, size_t e) {
      float w = 0;
      for (size_t i = b; i < e; ++i) {
        const Glyph& g = glyphOf(p[i]);
        if (i > b) w += kern(glyphOf(p[i - 1]), g);
        w += g.advance * k;
      }
      return w;
    };
    auto trimmedEnd = [&](size_t b, size_t e) {
      while (e > b && p[e - 1] == U' ') --e;
      return e;
    };
    size_t start = 0;
    while (true) {
      size_t end = p.size(), next = p.size();
      if (style.wrap) {
        float x = 0;
        size_t lastSpace = SIZE_MAX;
        // Spaces before the first word are no place to break, as that would produce an empty line.
        bool seenWord = false;
        for (size_t j = start; j < p.size(); ++j) {
          const Glyph& g = glyphOf(p[j]);
          const float w = g.advance * k + (j > start ? kern(glyphOf(p[j - 1]), g) : 0.f);
          // A space never starts a new line, and the first character is accepted however wide it
          // is, so each pass moves forward. The small margin absorbs rounding in the sum.
          if (p[j] != U' ' && j > start && x + w > rect.width + 0.01f) {
            if (lastSpace != SIZE_MAX) {
              // With characters 10 wide and a width of 50, "aa bb cc" overflows at the first c;
              // the line ends at the space at index 5 and the next one starts at 6.
              end = lastSpace;
              next = lastSpace + 1;
            } else {  // a word wider than the rectangle breaks where it must
              end = j;
              next = j;
            }
            break;
          }
          if (p[j] == U' ') {
            if (seenWord) lastSpace = j;
          } else {
            seenWord = true;
          }
          x += w;
        }
      }
      const size_t trimmed = trimmedEnd(start, end);
      lines.push_back({&p, {start, trimmed, widthOf(start, trimmed)}});
      if (end >= p.size()) break;
      // Spaces at a wrap are swallowed, while those that open a paragraph stay. If only spaces are
      // left, no further line is made.
      start = next;
      while (start < p.size() && p[start] == U' ') ++start;
      if (start >= p.size()) break;
    }
  }

  // Lines that do not fit the height are dropped when truncating.
  auto blockHeight = [&](size_t n) { return n == 0 ? 0.f : (ascent - descent) + static_cast<float>(n - 1) * lineHeight; };
  if (style.truncate)
    while (!lines.empty() && blockHeight(lines.size()) > rect.height + 0.5f) lines.pop_back();
  if (lines.empty()) return out;

  const float block = blockHeight(lines.size());
  float top = rect.Top();
  // The y axis points up from the bottom of the rectangle: y 100, height 60 and a block of 40 put
  // the top at 100 + 30 + 20 = 150.
  if (style.vAlign == VAlign::Middle) top = rect.y + rect.height * 0.5f + block * 0.5f;
  else if (style.vAlign == VAlign::Bottom) top = rect.y + block;
  out.height = block;

  const float aw = static_cast<float>(atlas.width), ah = static_cast<float>(atlas.height);
  for (size_t li = 0; li < lines.size(); ++li) {
    const std::u32string& p = *lines[li].para;
    const LineSpan& s = lines[li].span;
    out.width = std::max(out.width, s.width);
    out.lines.push_back(EncodeUtf8(std::u32string_view(p).substr(s.begin, s.end - s.begin)));
    // Baselines on whole pixels keep glyphs sharp.
    const float baseline = std::round(top - ascent - static_cast<float>(li) * lineHeight);
    float pen = rect.x;
    if (style.hAlign == HAlign::Centre) pen = rect.x + (rect.width - s.width) * 0.5f;
    else if (style.hAlign == HAlign::Right) pen = rect.Right() - s.width;
    // Only the start of the line is rounded; the advances after it keep their fractions, so
    // spacing errors do not add up.
    pen = std::round(pen);
    for (size_t i = s.begin; i < s.end; ++i) {
      const Glyph& g = glyphOf(p[i]);
      if (i > s.begin) pen += kern(glyphOf(p[i - 1]), g);
      // A glyph without pixels, such as a space, gets no quad but still moves the pen.
      if (g.x1 > g.x0 && g.y1 > g.y0) {
        GlyphQuad q;
        // The size comes from the offsets and not from the atlas box, which is twice as wide when
        // oversampled. Offsets run downwards: -12 to 3 puts the bottom 3 below the baseline and
        // makes the quad 15 high.
        q.position = {pen + g.xoff * k, baseline - g.yoff2 * k, (g.xoff2 - g.xoff) * k, (g.yoff2 - g.yoff) * k};
        // The atlas is uploaded bottom row first, so v runs up from its last row.
        q.uv = {g.x0 / aw, 1.f - g.y1 / ah, (g.x1 - g.x0) / aw, (g.y1 - g.y0) / ah};
        out.glyphs.push_back(q);
      }
      pen += g.advance * k;
    }
  }
  return out;
}

}  // namespace salon::app::viewer
