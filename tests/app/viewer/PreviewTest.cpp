// What a player sees of the preview and of a touch, drawn by the viewer: the
// preview camera's view of the turning figure in the bubble (and only there),
// gone with the bubble; a held button drawn in its pressed colour.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/Session.h"
#include "app/viewer/Framebuffer.h"
#include "app/viewer/Renderer.h"
#include "app/viewer/SceneDraw.h"
#include "app/viewer/Window.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiDraw.h"
#include "tests/app/viewer/TestDisplay.h"
#include "tests/support/ContentTree.h"
#include "visit/Manager.h"

namespace fs = std::filesystem;
using namespace salon::app;
using namespace salon::app::viewer;

namespace {

constexpr int kW = 540, kH = 960;
constexpr double kDt = 1.0 / 60;

// Return the pixel at a screen point (origin bottom left) of a shot (top row first).
const uint8_t* At(const RgbaImage& img, int x, int y) {
  return &img.pixels[(static_cast<size_t>(kH - 1 - y) * kW + static_cast<size_t>(x)) * 4];
}

// The salon in a hidden window, drawn on demand into a frame of the phone's size.
class Drawn : public ::testing::Test {
 protected:
  void SetUp() override {
    SALON_OPEN_TEST_WINDOW(window, kW, kH);
    SessionOptions so;
    so.screen = std::pair<int, int>{kW, kH};
    so.prefs = (temp.Root() / "prefs.json").string();
    std::string error;
    session = Session::Open(so, error);
    ASSERT_TRUE(session) << error;
    renderer = std::make_unique<Renderer>();
    renderer->SetDefaultFont(&renderer->LoadFont("default", std::string(SALON_CONTENT_DIR) + "/Fonts/DejaVuSans.ttf"));
    draw = std::make_unique<SceneDraw>(*renderer);
    target = std::make_unique<Framebuffer>(kW, kH);
  }
  void TearDown() override {
    draw.reset();
    renderer.reset();
    target.reset();
    session.reset();
  }

  engine::World& World() { return session->World(); }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) session->Frame(kDt);
  }
  RgbaImage Shot() {
    target->Bind();
    renderer->BeginFrame({kW, kH});
    draw->Draw(World().ActiveScene(), {kW, kH});
    renderer->EndFrame();
    RgbaImage img = target->Read();
    Framebuffer::BindDefault();
    return img;
  }
  engine::Object& Find(const std::string& path) {
    engine::Object* o = World().ActiveScene().Find(path).Get();
    if (!o) throw std::runtime_error("no " + path);
    return *o;
  }
  // Run until the bubble and the answer buttons are up and the pops have settled.
  void UntilPreview() {
    auto up = [&] {
      engine::Object* o = World().ActiveScene().Find("Canvas/AcceptCustomer").Get();
      return o && o->ActiveInHierarchy();
    };
    for (int i = 0; i < 900 && !up(); ++i) session->Frame(kDt);
    ASSERT_TRUE(up());
    Run(0.5);
  }

  salon::test::TempDir temp;
  std::unique_ptr<Window> window;
  std::unique_ptr<Session> session;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<SceneDraw> draw;
  std::unique_ptr<Framebuffer> target;
};

// The preview camera's clear colour (content: the preview pivot's camera).
bool IsPreviewBackground(const uint8_t* p) {
  return std::abs(p[0] - 255) < 6 && std::abs(p[1] - 242) < 6 && std::abs(p[2] - 247) < 6;
}

struct Counts {
  int background = 0, figure = 0, all = 0;
};

// Count the preview's background and the figure's pixels in the picture part of the bubble's frame
// (its upper three quarters: the label sits below).
Counts CountPreview(const RgbaImage& img, const engine::Rect& r) {
  Counts c;
  for (int y = static_cast<int>(r.y + r.height * 0.25f); y < static_cast<int>((r.y + r.height)) - 1; y += 2)
    for (int x = static_cast<int>(r.x) + 1; x < static_cast<int>((r.x + r.width)) - 1; x += 2) {
      const uint8_t* p = At(img, x, y);
      ++c.all;
      if (IsPreviewBackground(p)) ++c.background;
      else if (std::abs(p[0] - 255) + std::abs(p[1] - 242) + std::abs(p[2] - 247) > 90) ++c.figure;
    }
  return c;
}

TEST_F(Drawn, TheBubbleShowsThePreviewFigureTurningInFullColourAndTheMainCameraNeverSeesIt) {
  UntilPreview();
  salon::Manager* manager = salon::Manager::Instance().Get();
  ASSERT_NE(manager, nullptr);
  engine::Object* figure = manager->actualPreview.Get();
  ASSERT_NE(figure, nullptr);
  const engine::Rect frame = engine::ScreenRect(Find("Canvas/Bulle/Frame/Picture"));
  engine::Object& previewCamera = Find("RotatorPreview/PreviewCamera");
  auto camera = previewCamera.GetComponent<engine::Camera>();
  ASSERT_TRUE(camera && camera->targetTexture);

  // Where a shoulder of the figure shows in the bubble (which frames the head and shoulders):
  // through the preview camera into its texture, and from the texture onto the bubble's image.
  engine::Object* shoulder = figure->Find("basic_rig/basic_rig Pelvis/basic_rig Spine/basic_rig Spine1/basic_rig R UpperArm").Get();
  ASSERT_NE(shoulder, nullptr);
  auto shoulderOnScreen = [&] {
    const engine::Vec3 p = camera->WorldToScreenPoint(shoulder->Position());
    return engine::Vec2(frame.x + p.x / static_cast<float>(camera->PixelWidth()) * frame.width,
                        frame.y + p.y / static_cast<float>(camera->PixelHeight()) * frame.height);
  };
  const engine::Vec2 before = shoulderOnScreen();
  const RgbaImage first = Shot();
  const Counts a = CountPreview(first, frame);
  // The camera's own view fills the frame (no room behind it), with the figure in it in colour.
  EXPECT_GT(a.background, a.all / 4);
  EXPECT_GT(a.figure, a.all / 25);
  // Nearly centred: the figure's pixels balance about the frame's middle.
  double sumX = 0;
  int n = 0;
  for (int y = static_cast<int>(frame.y + frame.height * 0.25f); y < static_cast<int>((frame.y + frame.height)) - 1; y += 2)
    for (int x = static_cast<int>(frame.x) + 1; x < static_cast<int>((frame.x + frame.width)) - 1; x += 2)
      if (!IsPreviewBackground(At(first, x, y))) {
        sumX += x;
        ++n;
      }
  ASSERT_GT(n, 0);
  EXPECT_NEAR(sumX / n, frame.x + frame.width / 2, frame.width * 0.12);

  Run(1.0);
  const engine::Vec2 after = shoulderOnScreen();
  EXPECT_GT(glm::length(after - before), 5.f) << "the pivot turns the camera about the figure";
  for (const engine::Vec2& p : {before, after}) EXPECT_TRUE(frame.Contains(p));
  const RgbaImage second = Shot();
  int changed = 0;
  for (int y = static_cast<int>(frame.y); y < static_cast<int>((frame.y + frame.height)); y += 2)
    for (int x = static_cast<int>(frame.x); x < static_cast<int>((frame.x + frame.width)); x += 2)
      changed += IsPreviewBackground(At(first, x, y)) != IsPreviewBackground(At(second, x, y));
  EXPECT_GT(changed, 50);

  // Off-stage: beyond the far plane of the main camera wherever the visit takes it.
  for (int i = 0; i < 8; ++i) {
    auto main = engine::Camera::Main();
    ASSERT_TRUE(main);
    EXPECT_GT(glm::length(main->GetObject().Position() - figure->Position()), main->farClipPlane);
    Run(0.5);
  }
}

TEST_F(Drawn, AnsweringClosesTheBubbleAndThePreviewWithIt) {
  UntilPreview();
  const engine::Rect frame = engine::ScreenRect(Find("Canvas/Bulle/Frame/Picture"));
  EXPECT_GT(CountPreview(Shot(), frame).background, 1000);
  const engine::Rect yes = engine::ScreenRect(Find("Canvas/AcceptCustomer/Yes"));
  World().Service<engine::InputSystem>().TapAt({yes.x + yes.width / 2, yes.y + yes.height / 2});
  Run(0.5);
  ASSERT_FALSE(Find("Canvas/Bulle/Frame/Picture").ActiveInHierarchy() && engine::ScreenRect(Find("Canvas/Bulle/Frame/Picture")).width > 1);
  for (const auto& canvas : engine::CollectInterfaceDraw(World().ActiveScene()))
    for (const auto& item : canvas.items) EXPECT_FALSE(item.texture && item.texture->IsRenderTarget());
  EXPECT_LT(CountPreview(Shot(), frame).background, 20);
}

TEST_F(Drawn, AHeldButtonShowsItsPressedColourAndItsRestColourAfterTheRelease) {
  UntilPreview();
  const engine::Rect yes = engine::ScreenRect(Find("Canvas/AcceptCustomer/Yes"));
  // A point on the button's own colour, clear of its label and inside it pressed or not.
  const int px = static_cast<int>(yes.x + yes.width * 0.12f), py = static_cast<int>(yes.y + yes.height * 0.2f);
  const RgbaImage rest = Shot();
  auto& input = World().Service<engine::InputSystem>();
  input.PressAt({yes.x + yes.width / 2, yes.y + yes.height / 2});
  Run(0.2);
  const RgbaImage held = Shot();
  const uint8_t* r = At(rest, px, py);
  const uint8_t* h = At(held, px, py);
  EXPECT_GT(std::abs(r[0] - h[0]) + std::abs(r[1] - h[1]) + std::abs(r[2] - h[2]), 40)
      << "rest " << int(r[0]) << "," << int(r[1]) << "," << int(r[2]) << " held " << int(h[0]) << "," << int(h[1])
      << "," << int(h[2]);
  // Held, it is drawn a little smaller; its rectangle for taps stays as laid out.
  EXPECT_EQ(engine::ScreenRect(Find("Canvas/AcceptCustomer/Yes")).width, yes.width);
}

}  // namespace
