// Textures larger than the renderer takes are refused from their header, a
// file's and a model's image alike, naming them and their size; a JPEG the
// image reader would overrun is refused before it is read; a pipe in a
// texture's place is refused without waiting on it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/runtime/LoadError.h"
#include "tests/support/ContentTree.h"

namespace {

using engine::LoadError;
using engine::Texture;

// The signature and IHDR chunk of a PNG of `w` x `h` RGBA pixels (the CRC is not checked before the size).
std::vector<uint8_t> PngHeader(uint32_t w, uint32_t h) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  for (uint8_t x : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(x);
  return b;
}

TEST(Texture, AnImageLargerThanTheRendererTakesIsRefusedFromItsHeader) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string says;
  };
  // A baseline JPEG's start-of-frame: 16 rows of 5000 pixels.
  const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x10, 0x13, 0x88, 0x03,
                                     0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01};
  const Case cases[] = {
      {"a PNG of 20000 x 20000", PngHeader(20000, 20000), "(this one is 20000 x 20000)"},
      {"a PNG one pixel too wide", PngHeader(Texture::kMaxSide + 1, 1), "(this one is 4097 x 1)"},
      {"a JPEG of 5000 x 16", jpeg, "(this one is 5000 x 16)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Texture::FromEncoded("Image 0", c.bytes, "Models/M.glb image 0");
      ADD_FAILURE() << "taken";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), "Models/M.glb image 0");
      EXPECT_NE(e.Expected().find("at most 4096 x 4096 pixels, the largest texture the renderer takes"), std::string::npos)
          << e.what();
      EXPECT_NE(e.Expected().find(c.says), std::string::npos) << e.what();
    }
  }
  // A JPEG whose Huffman table claims more than 256 codes (the image reader
  // would write past its tables): refused before the reader sees it.
  const std::vector<uint8_t> dht = {0xff, 0xd8, 0xff, 0xc4, 0xff, 0x00, 0x11, 0x08, 0x00, 0x00, 0x9e, 0x01, 0x00,
                                    0x9e, 0x60, 0xe4, 0x9e, 0x9e, 0x9e, 0x9e, 0x11, 0x01, 0x03, 0x11, 0x01};
  try {
    Texture::FromEncoded("Image 0", dht, "Models/M.glb image 0");
    ADD_FAILURE() << "taken";
  } catch (const LoadError& e) {
    EXPECT_NE(e.Expected().find("Huffman tables have at most 256 codes (the table at byte 2 has"), std::string::npos) << e.what();
  }
  // The same from a file.
  salon::test::ContentTree tree;
  const std::vector<uint8_t> big = PngHeader(20000, 20000);
  tree.Write("Textures/Big.png", std::string(big.begin(), big.end()));
  try {
    Texture::OpenPng("Big", (tree / "Textures/Big.png").string(), "Textures/Big");
    ADD_FAILURE() << "taken";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.File(), "Textures/Big.png");
    EXPECT_NE(e.Expected().find("(this one is 20000 x 20000)"), std::string::npos) << e.what();
  }
  // A pipe where the PNG should be: refused at once, not waited on.
  const auto fifo = tree / "Textures/Pipe.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  try {
    Texture::OpenPng("Pipe", fifo.string(), "Textures/Pipe");
    ADD_FAILURE() << "taken";
  } catch (const LoadError& e) {
    EXPECT_NE(e.Expected().find("not a regular file"), std::string::npos) << e.what();
  }
}

}  // namespace
