/*
 * Checks pixel data on the CPU and turns it into a GL texture, either four-channel or a
 * one-channel coverage map. Both constructors create the texture name first and then go through
 * Upload, which Update also uses to replace the pixels under the same name. Upload flips the rows,
 * sends them and sets wrapping and filtering from the stored options, so these survive a change of
 * image. The kind is fixed at construction.
 */
#include "app/viewer/GlTexture.h"

#include <cstring>

#include "app/viewer/LeakScope.h"

namespace salon::app::viewer {

GlTexture::GlTexture(std::string name, const RgbaImage& image, const TextureOptions& options)
    : name_(std::move(name)), options_(options) {
  glGenTextures(1, &id_);
  Update(image);
}

GlTexture::GlTexture(std::string name, int width, int height, const std::vector<uint8_t>& coverage,
                     const TextureOptions& options)
    : name_(std::move(name)), options_(options), coverage_(true) {
  if (width <= 0 || height <= 0 || coverage.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
    throw ViewerError("texture " + name_ + ": " + std::to_string(coverage.size()) + " bytes for a " +
                      std::to_string(width) + " x " + std::to_string(height) + " coverage map");
  glGenTextures(1, &id_);
  Upload(width, height, coverage.data(), 1);
}

GlTexture::~GlTexture() { glDeleteTextures(1, &id_); }

void GlTexture::Update(const RgbaImage& image) {
  if (coverage_) throw ViewerError("texture " + name_ + ": a coverage map cannot take an RGBA image");
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    throw ViewerError("texture " + name_ + ": " + std::to_string(image.pixels.size()) + " bytes for a " +
                      std::to_string(image.width) + " x " + std::to_string(image.height) + " RGBA image");
  Upload(image.width, image.height, image.pixels.data(), 4);
}

void GlTexture::Upload(int width, int height, const uint8_t* topRowFirst, int channels) {
  // Larger than this GPU takes: said so, with the texture's name, before GL is asked.
  GLint maxSide = 0;
  // If the query leaves maxSide at 0, the limit counts as unknown and the size check is skipped.
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  if (maxSide > 0 && (width > maxSide || height > maxSide))
    throw ViewerError("texture " + name_ + ": " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, more than the " + std::to_string(maxSide) + " a side this GPU takes");
  // GL's first row is the one at v = 0: upload bottom row first so uvs have
  // their origin at the image's bottom-left, as meshes and quads expect.
  const size_t row = static_cast<size_t>(width) * static_cast<size_t>(channels);
  // With three rows, source row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
  std::vector<uint8_t> flipped(row * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(flipped.data() + row * static_cast<size_t>(height - 1 - y), topRowFirst + row * static_cast<size_t>(y),
                row);
  width_ = width;
  height_ = height;
  LeakScope leaks;
  glBindTexture(GL_TEXTURE_2D, id_);
  // Rows are packed without padding. GL's default alignment of 4 would read a 5-pixel one-channel
  // row as 8 bytes, skewing the image and reading past the buffer.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (channels == 1) glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, flipped.data());
  else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const GLint wrap = options_.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  GLint mag = options_.nearest ? GL_NEAREST : GL_LINEAR;
  // Magnification has no mipmap modes, so only the minifying filter may change below. Without
  // mipmaps it must stay a plain one, or GL treats the texture as incomplete.
  GLint min = mag;
  if (options_.mipmaps) {
    // Must come after glTexImage2D, because the smaller levels are computed from level 0; each
    // upload therefore rebuilds them.
    glGenerateMipmap(GL_TEXTURE_2D);
    min = options_.nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glBindTexture(GL_TEXTURE_2D, 0);
  CheckGl(("uploading texture " + name_).c_str());
}

}  // namespace salon::app::viewer
