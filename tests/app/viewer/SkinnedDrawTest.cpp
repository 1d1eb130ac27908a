// A skinned model in the viewer: the fixture figure (tests/fixtures/gltf) is
// drawn where the camera sees it, its body follows its bones on the GPU, and
// `salon play --screenshot` shows it from the fixture's content.

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>

#include "app/Session.h"
#include "app/viewer/Framebuffer.h"
#include "app/viewer/Play.h"
#include "app/viewer/Renderer.h"
#include "app/viewer/SceneDraw.h"
#include "app/viewer/Window.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Screen.h"
#include "tests/app/viewer/TestDisplay.h"
#include "tests/support/ContentTree.h"

using namespace salon::app;
using namespace salon::app::viewer;

namespace {

constexpr int kW = 270, kH = 480;

// The fixture's background is mid grey: anything else is the figure.
bool Figure(const RgbaImage& img, int x, int y) {
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return false;
  const uint8_t* p = &img.pixels[static_cast<size_t>(4 * (y * img.width + x))];
  return std::abs(p[0] - 128) + std::abs(p[1] - 128) + std::abs(p[2] - 128) > 30;
}

// Where the camera sees a world point, in image pixels (top row first).
glm::ivec2 Seen(engine::Vec3 world) {
  const engine::Vec3 s = engine::Camera::Main()->WorldToScreenPoint(world);
  return {static_cast<int>(s.x), kH - 1 - static_cast<int>(s.y)};
}

int Count(const RgbaImage& img) {
  int n = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) n += Figure(img, x, y);
  return n;
}

TEST(SkinnedDraw, TheFigureShowsWhereTheCameraSeesItAndFollowsItsBones) {
  std::unique_ptr<Window> window;
  SALON_OPEN_TEST_WINDOW(window, kW, kH);
  const salon::test::TempDir temp;
  SessionOptions so;
  so.content = salon::test::FixtureDir("gltf").string();
  so.scene = "Figure";
  so.prefs = (temp / "prefs.json").string();
  std::string error;
  auto session = Session::Open(so, error);
  ASSERT_TRUE(session) << error;
  engine::Screen::SetSize(kW, kH);
  engine::World& world = session->World();
  engine::Handle<engine::Object> fig = world.ActiveScene().Find("Figure");
  ASSERT_TRUE(fig);
  fig->GetComponent<engine::Animator>()->Play("Still");  // the bind pose, held
  session->Frame(1.0 / 60);

  Renderer renderer;
  SceneDraw draw(renderer);
  Framebuffer target(kW, kH);
  target.Bind();
  auto shot = [&] {
    renderer.BeginFrame(target.Size());
    draw.Draw(world.ActiveScene(), target.Size());
    renderer.EndFrame();
    return target.Read();
  };

  RgbaImage still = shot();
  const int pixels = Count(still);
  EXPECT_GT(pixels, 2000);             // not blank
  EXPECT_LT(pixels, kW * kH / 2);      // nor all figure
  EXPECT_FALSE(Figure(still, 2, 2));   // the corners are background
  EXPECT_FALSE(Figure(still, kW - 3, kH - 3));
  // The textured lower body (green above blue), the red upper body, the hat off to the side.
  const glm::ivec2 lower = Seen({0, 0.5f, -0.5f}), upper = Seen({0, 2.5f, -0.5f}), hat = Seen({-0.5f, 3.3f, -0.3f});
  EXPECT_TRUE(Figure(still, lower.x, lower.y));
  EXPECT_TRUE(Figure(still, upper.x, upper.y));
  EXPECT_TRUE(Figure(still, hat.x, hat.y));
  const uint8_t* red = &still.pixels[static_cast<size_t>(4 * (upper.y * kW + upper.x))];
  EXPECT_GT(red[0], 2 * red[1]);
  const uint8_t* blue = &still.pixels[static_cast<size_t>(4 * (lower.y * kW + lower.x))];
  EXPECT_GT(blue[2], 2 * blue[0]);
  const glm::ivec2 beside = Seen({1, 0.5f, -0.5f});
  EXPECT_FALSE(Figure(still, beside.x, beside.y));

  // Move the hips bone aside: the body goes with it though its own node stays put.
  fig->Find("Rig/Hips")->SetLocalPosition({1, 0.5f, 0});
  RgbaImage moved = shot();
  Framebuffer::BindDefault();
  EXPECT_FALSE(Figure(moved, lower.x, lower.y));
  EXPECT_TRUE(Figure(moved, beside.x, beside.y));
  EXPECT_EQ(fig->Find("Body")->Position(), engine::Vec3(0, 0, 0));
  engine::Screen::ResetSize();
}

TEST(SkinnedDraw, PlayTakesAScreenshotOfTheFigureFromItsContent) {
  salon::app::viewer::testing::TestDisplay::Ensure();
  const salon::test::TempDir temp;
  PlayOptions o;
  o.view.width = kW;
  o.view.height = kH;
  o.view.screenshot = (temp / "figure.png").string();
  o.view.seconds = 0.5;
  o.session.content = salon::test::FixtureDir("gltf").string();
  o.session.scene = "Figure";
  ::testing::internal::CaptureStderr();
  const int rc = RunPlay(o);
  const std::string err = ::testing::internal::GetCapturedStderr();
  if (rc == kViewerNoDisplay) GTEST_SKIP() << err;
  ASSERT_EQ(rc, kViewerOk) << err;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(o.view.screenshot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  RgbaImage img;
  img.width = w;
  img.height = h;
  img.pixels.assign(px, px + 4 * w * h);
  stbi_image_free(px);
  EXPECT_GT(Count(img), 2000);
  // The body's middle is on the screen's middle column, a third of the way up.
  EXPECT_TRUE(Figure(img, kW / 2, kH * 2 / 3));
}

}  // namespace
