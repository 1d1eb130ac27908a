// The viewer's texture uploads name the texture: a texture wider than the GPU
// takes is refused before GL is asked, with its name (a texture of the game
// is named by its file) and the GPU's limit.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/viewer/GlTexture.h"
#include "tests/app/viewer/TestDisplay.h"

namespace {

using namespace salon::app::viewer;

TEST(TextureUpload, ATextureLargerThanTheGpuTakesIsRefusedNamingIt) {
  std::unique_ptr<Window> window;
  SALON_OPEN_TEST_WINDOW(window, 64, 64);
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  ASSERT_GT(maxSide, 0);
  // One row past the limit: a few hundred kilobytes, whatever the limit.
  const RgbaImage wide = RgbaImage::Filled(maxSide + 1, 1, {1, 2, 3, 255});
  try {
    GlTexture texture("Textures/Wide.png (asset:1)", wide);
    ADD_FAILURE() << "uploaded a texture wider than " << maxSide;
  } catch (const ViewerError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("texture Textures/Wide.png"), std::string::npos) << what;
    EXPECT_NE(what.find("more than the " + std::to_string(maxSide)), std::string::npos) << what;
  }
  // One at the limit's side of 1 x 1 still uploads.
  GlTexture small("Textures/Small.png", RgbaImage::Filled(1, 1, {1, 2, 3, 255}));
  EXPECT_EQ(small.Width(), 1);
}

}  // namespace
