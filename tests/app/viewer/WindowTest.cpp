/*
 * Feeds synthetic SDL events to a real window and checks the pointer and key state they leave
 * behind. The helpers only queue an event; nothing changes until PollEvents() drains the queue, so
 * each test pushes first, polls once per simulated frame and then reads Pointer() or KeyPressed().
 * Press and release are edges that last for one poll, while held carries over between polls. The
 * remaining tests cover the coordinate conversions, the frame delta and the GL context version.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <thread>

#include "app/viewer/Window.h"
#include "tests/app/viewer/TestDisplay.h"

namespace salon::app::viewer {
namespace {

TEST(PointerCoordinates, MouseAndFingersMapToPixelsFromTheBottomLeft) {
  const glm::ivec2 size{540, 960};
  struct Mouse {
    int x, y;
    glm::ivec2 window, drawable;
    glm::vec2 pixels;
  };
  // Pixel centres count from the bottom, so y becomes height - 1 - y: 200 in a 960 pixel window
  // gives 759. When the drawable is larger than the window the point is scaled first, so x 10 of
  // 270 lands on 20 of 540.
  for (const Mouse& m : {Mouse{0, 0, size, size, {0, 959}}, Mouse{539, 959, size, size, {539, 0}},
                         Mouse{100, 200, size, size, {100, 759}},
                         Mouse{10, 0, {270, 480}, size, {20, 959}}}) {  // a display at twice the density
    EXPECT_EQ(Window::MouseToPixels(m.x, m.y, m.window, m.drawable), m.pixels) << m.x << "," << m.y;
  }
  struct Finger {
    float x, y;
    glm::vec2 pixels;
  };
  // Finger coordinates are fractions of the window, scaled by size - 1: 0.25 down gives 0.75 * 959
  // = 719.25. Values outside 0 to 1 clamp to the edge.
  for (const Finger& f : {Finger{0, 0, {0, 959}}, Finger{1, 1, {539, 0}}, Finger{0.5f, 0.25f, {269.5f, 719.25f}},
                          Finger{-0.5f, 1.5f, {0, 0}}}) {
    EXPECT_EQ(Window::TouchToPixels(f.x, f.y, size), f.pixels) << f.x << "," << f.y;
  }
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { SALON_OPEN_TEST_WINDOW(window, 540, 960); }

  // The ASSERT leaves only this helper, not the calling test. SDL_PushEvent returns 1 when the
  // event was queued and 0 when a filter dropped it.
  void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  // Down, motion and up must carry the same id to count as one finger, hence the shared default.
  void Finger(Uint32 type, float x, float y, SDL_FingerID id = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  std::unique_ptr<Window> window;
};

TEST_F(WindowTest, AMouseClickIsAPressThenARelease) {
  ASSERT_EQ(window->DrawableSize(), glm::ivec2(540, 960));
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  window->PollEvents();
  PointerState p = window->Pointer();
  EXPECT_TRUE(p.pressed);
  EXPECT_TRUE(p.held);
  EXPECT_FALSE(p.released);
  EXPECT_FALSE(p.touch);
  EXPECT_EQ(p.position, glm::vec2(100, 759));

  window->PollEvents();  // a frame with nothing new: still held, no edges
  EXPECT_FALSE(window->Pointer().pressed);
  EXPECT_TRUE(window->Pointer().held);

  Mouse(SDL_MOUSEBUTTONUP, 120, 210);
  window->PollEvents();
  p = window->Pointer();
  EXPECT_TRUE(p.released);
  EXPECT_FALSE(p.held);
  EXPECT_EQ(p.position, glm::vec2(120, 749));
}

TEST_F(WindowTest, APressAndReleaseInOneFrameShowBothEdges) {
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
  Mouse(SDL_MOUSEBUTTONUP, 10, 10);
  window->PollEvents();
  EXPECT_TRUE(window->Pointer().pressed);
  EXPECT_TRUE(window->Pointer().released);
  EXPECT_FALSE(window->Pointer().held);
}

TEST_F(WindowTest, AFingerIsThePointerAndItsMouseEchoIsIgnored) {
  Finger(SDL_FINGERDOWN, 0.25f, 0.75f);
  Mouse(SDL_MOUSEBUTTONDOWN, 135, 720, SDL_TOUCH_MOUSEID);  // SDL's mouse copy of the finger
  Finger(SDL_FINGERDOWN, 0.9f, 0.1f, 8);                    // a second finger does not take over
  window->PollEvents();
  PointerState p = window->Pointer();
  EXPECT_TRUE(p.pressed);
  EXPECT_TRUE(p.touch);
  // The echo would have given (135, 239), while the finger gives (134.75, 239.75), so this also
  // shows which event won.
  EXPECT_EQ(p.position, Window::TouchToPixels(0.25f, 0.75f, {540, 960}));

  Finger(SDL_FINGERMOTION, 0.5f, 0.5f);
  // Lifting the finger that never became the pointer must not release it.
  Finger(SDL_FINGERUP, 0.9f, 0.1f, 8);
  window->PollEvents();
  EXPECT_TRUE(window->Pointer().held);
  EXPECT_EQ(window->Pointer().position, Window::TouchToPixels(0.5f, 0.5f, {540, 960}));

  Finger(SDL_FINGERUP, 0.5f, 0.5f);
  Mouse(SDL_MOUSEBUTTONUP, 270, 480, SDL_TOUCH_MOUSEID);
  window->PollEvents();
  EXPECT_TRUE(window->Pointer().released);
  EXPECT_FALSE(window->Pointer().held);
}

TEST_F(WindowTest, AnEventTheHookTakesNeverReachesThePointerButKeysAreSeen) {
  // Returning true takes the event; the key event gets false and goes on.
  window->SetEventHook([](const SDL_Event& e) { return e.type == SDL_MOUSEBUTTONDOWN; });
  Mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_p;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  window->PollEvents();
  EXPECT_FALSE(window->Pointer().pressed);
  EXPECT_FALSE(window->Pointer().held);
  EXPECT_TRUE(window->KeyPressed(SDLK_p));
  window->PollEvents();
  EXPECT_FALSE(window->KeyPressed(SDLK_p));
}

TEST_F(WindowTest, TheFrameDeltaIsCapped) {
  // The first call sets the starting time. Sleeping 120 ms exceeds the cap of about 67 ms, and the
  // immediate third call shows that the cap does not stick.
  window->MeasureFrameDelta();
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_DOUBLE_EQ(window->MeasureFrameDelta(), 1.0 / 15);
  EXPECT_LT(window->MeasureFrameDelta(), 1.0 / 15);
}

TEST_F(WindowTest, TheContextSpeaksTheSharedShaderSubset) {
  const GlInfo& gl = window->Gl();
  if (gl.es) EXPECT_GE(gl.major, 3);
  else EXPECT_GE(gl.major * 10 + gl.minor, 33);
  EXPECT_FALSE(gl.renderer.empty());
}

}  // namespace
}  // namespace salon::app::viewer
