#pragma once
// Textures on the GPU: RGBA8 images, and one-channel coverage maps (glyphs).

#include <cstdint>
#include <string>
#include <vector>

#include "app/viewer/Gl.h"
#include "app/viewer/RgbaImage.h"

namespace salon::app::viewer {

struct TextureOptions {
  bool mipmaps = true;   // smooth when drawn small (meshes); off for interface art drawn 1:1
  bool repeat = false;   // wrap uvs outside 0..1 instead of clamping
  bool nearest = false;  // no filtering (pixel art)
};

class GlTexture {
 public:
  // Upload an RGBA image (top row first); uv (0, 0) is then its bottom-left.
  GlTexture(std::string name, const RgbaImage& image, const TextureOptions& options = {});
  // Upload a one-channel coverage map (top row first), drawn as alpha.
  GlTexture(std::string name, int width, int height, const std::vector<uint8_t>& coverage,
            const TextureOptions& options = {});
  ~GlTexture();
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;

  // Replace the pixels with an image of the same kind (the size may change).
  void Update(const RgbaImage& image);
  // Return the size in pixels.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Return whether the texture is a coverage map (one channel used as alpha).
  bool Coverage() const { return coverage_; }
  // Return the name given at upload.
  const std::string& Name() const { return name_; }
  // Return the GL texture name.
  GLuint Id() const { return id_; }

 private:
  void Upload(int width, int height, const uint8_t* topRowFirst, int channels);

  std::string name_;
  TextureOptions options_;
  GLuint id_ = 0;
  int width_ = 0, height_ = 0;
  bool coverage_ = false;
};

}  // namespace salon::app::viewer
