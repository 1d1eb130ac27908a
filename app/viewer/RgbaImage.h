#pragma once
// An 8-bit RGBA image in memory, top row first (as image files have it), and
// PNG writing for screenshots.

#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec4.hpp>

namespace salon::app::viewer {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, top row first

  // Return an image of that size filled with one colour.
  static RgbaImage Filled(int width, int height, glm::u8vec4 colour);
  // Return the pixel at (x, y), y counted from the top row.
  glm::u8vec4 At(int x, int y) const;
  // Set the pixel at (x, y), y counted from the top row.
  void Set(int x, int y, glm::u8vec4 colour);
};

// Write `image` as a PNG file; raises ViewerError naming the file when it cannot.
void WritePng(const std::filesystem::path& file, const RgbaImage& image);

}  // namespace salon::app::viewer
