// Cameras that draw into a texture: the render target asset, the camera's
// maths in the target's pixels, and which cameras draw where.

#include <gtest/gtest.h>

#include "engine/content/AssetCache.h"
#include "engine/render/Camera.h"
#include "engine/runtime/LoadError.h"
#include "engine/runtime/Screen.h"
#include "engine/world/World.h"
#include "tests/support/ContentTree.h"

using namespace engine;
using salon::test::ContentTree;

namespace {

// Asset paths leave out the .rendertarget.json ending. View is well formed, Huge asks for a width
// of 5000 and Odd gives no height, and the last two must be refused.
TEST(RenderTarget, LoadsFromItsSizeFileAsOneSharedTextureAndRefusesBadSizes) {
  ContentTree tree;
  tree.Write("project.json", R"({"scenes": []})");
  tree.Write("Textures/View.rendertarget.json", R"({"width": 256, "height": 128})");
  tree.Write("Textures/Huge.rendertarget.json", R"({"width": 5000, "height": 128})");
  tree.Write("Textures/Odd.rendertarget.json", R"({"width": 64})");
  auto world = tree.MakeWorld();
  auto& assets = world->Service<AssetCache>();
  auto view = assets.Load<Texture>("Textures/View");
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->IsRenderTarget());
  EXPECT_EQ(view->Width(), 256);
  EXPECT_EQ(view->Height(), 128);
  EXPECT_EQ(view->Name(), "View");
  // Compares pointers, so a second load of the path must hand back the same texture, not an equal
  // one.
  EXPECT_EQ(assets.Load<Texture>("Textures/View"), view) << "the camera and the image share it";
  // Four bytes a pixel: 256 * 128 * 4 = 131072.
  EXPECT_EQ(view->Pixels().size(), 256u * 128u * 4u) << "without the viewer it reads as blank";
  for (const char* bad : {"Textures/Huge", "Textures/Odd"}) {
    // A load that returns reaches ADD_FAILURE; an exception of another type escapes the catch and
    // fails the test too.
    try {
      assets.Load<Texture>(bad);
      ADD_FAILURE() << bad << " loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), std::string(bad) + ".rendertarget.json");
    }
  }
}

class TargetCamera : public ::testing::Test {
 protected:
  World world;
  // 200 by 100 differs from the test's 540 by 960 screen in size and in shape, so maths that used
  // the screen would give other numbers.
  std::shared_ptr<Texture> target = Texture::RenderTarget("View", 200, 100);
};

TEST_F(TargetCamera, SeesInTheTargetsPixelsAndIsNeverTheMainCamera) {
  Screen::SetSize(540, 960);
  Object& o = world.ActiveScene().CreateObject("Preview");
  o.SetTag("MainCamera");
  Camera& cam = o.AddComponent<Camera>();
  cam.targetTexture = target;
  EXPECT_FALSE(Camera::Main()) << "a camera that draws into a texture does not draw the screen";
  EXPECT_FLOAT_EQ(cam.Aspect(), 2.f);
  EXPECT_EQ(cam.PixelWidth(), 200);
  EXPECT_EQ(cam.PixelHeight(), 100);
  // A point straight ahead lands in the middle of the texture, not of the screen.
  const Vec3 ahead = cam.WorldToScreenPoint({0, 0, 5});
  // Half of 200 by 100; the middle of the screen would be 270, 480.
  EXPECT_NEAR(ahead.x, 100, 1e-3);
  EXPECT_NEAR(ahead.y, 50, 1e-3);
  // And back: a texture pixel at a depth is the world point seen there.
  const Vec3 corner = cam.ScreenToWorldPoint({200, 100, 5});
  // The round trip uses a corner because a wrong scale would not show at the centre.
  const Vec3 again = cam.WorldToScreenPoint(corner);
  EXPECT_NEAR(again.x, 200, 1e-2);
  EXPECT_NEAR(again.y, 100, 1e-2);
}

TEST_F(TargetCamera, DrawingIntoListsTheEnabledCamerasOnActiveObjectsOfThatTarget) {
  Object& a = world.ActiveScene().CreateObject("A");
  Camera& first = a.AddComponent<Camera>();
  first.targetTexture = target;
  Object& b = world.ActiveScene().CreateObject("B");
  Camera& other = b.AddComponent<Camera>();
  other.targetTexture = Texture::RenderTarget("Other", 8, 8);
  // This camera has no target texture, so neither it nor the one on the 8 by 8 target may be
  // listed.
  world.ActiveScene().CreateObject("Screen").AddComponent<Camera>();
  auto drawing = Camera::DrawingInto(*target);
  ASSERT_EQ(drawing.size(), 1u);
  EXPECT_EQ(drawing[0].Get(), &first);
  a.SetActive(false);
  EXPECT_TRUE(Camera::DrawingInto(*target).empty());
  // Switched back on so that the disabled camera alone empties the list in the next check.
  a.SetActive(true);
  first.SetEnabled(false);
  EXPECT_TRUE(Camera::DrawingInto(*target).empty());
}

}  // namespace
