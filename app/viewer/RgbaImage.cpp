/*
 * Builds and edits tightly packed RGBA pixels in one row-major byte vector, and saves such an
 * image as a PNG. Filling, reading and setting pixels share one index formula, and WritePng relies
 * on the same layout when it hands the buffer to stb. Failures while saving surface as
 * ViewerError.
 */
#include "app/viewer/RgbaImage.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/viewer/Gl.h"

namespace salon::app::viewer {

RgbaImage RgbaImage::Filled(int width, int height, glm::u8vec4 colour) {
  RgbaImage img;
  img.width = width;
  img.height = height;
  // Widening before multiplying keeps the byte count from overflowing int on large images.
  img.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (size_t i = 0; i < img.pixels.size(); i += 4) {
    img.pixels[i] = colour.r;
    img.pixels[i + 1] = colour.g;
    img.pixels[i + 2] = colour.b;
    img.pixels[i + 3] = colour.a;
  }
  return img;
}

glm::u8vec4 RgbaImage::At(int x, int y) const {
  // In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. Nothing checks the
  // range, so x and y must lie inside the image.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void RgbaImage::Set(int x, int y, glm::u8vec4 c) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  pixels[i] = c.r;
  pixels[i + 1] = c.g;
  pixels[i + 2] = c.b;
  pixels[i + 3] = c.a;
}

void WritePng(const std::filesystem::path& file, const RgbaImage& image) {
  // The encoder reads width * height * 4 bytes through a bare pointer, so the buffer must match
  // the dimensions exactly.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    throw ViewerError("cannot write " + file.string() + ": the image has no pixels");
  // Encoded in memory, then written and closed with every result checked (a
  // full disk or /dev/full is an error naming the file, not a cut-short PNG).
  std::vector<unsigned char> png;
  // Appends rather than assigns, so output arriving in several pieces is kept in order.
  const auto append = [](void* to, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(to);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
  };
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(), image.width * 4))
    throw ViewerError("cannot write the PNG file " + file.string() + ": the image could not be encoded");
  std::FILE* f = std::fopen(file.string().c_str(), "wb");
  if (!f) throw ViewerError("cannot write the PNG file " + file.string() + ": " + std::strerror(errno));
  const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size() && std::fflush(f) == 0;
  // Saved before fclose, which runs even after a failed write and may overwrite errno.
  const int writeErrno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed)
    throw ViewerError("cannot write the PNG file " + file.string() + ": " + std::strerror(written ? errno : writeErrno));
}

}  // namespace salon::app::viewer
