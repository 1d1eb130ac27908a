// The game in the viewer: a screenshot of the salon at a fixed time, and a
// tap through the window's event path reaching a button's bound call.

#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <set>

#include <nlohmann/json.hpp>

#include "app/viewer/Play.h"
#include "app/viewer/Window.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Layout.h"
#include "tests/app/viewer/TestDisplay.h"
#include "tests/support/ContentTree.h"

namespace fs = std::filesystem;
using namespace salon::app;
using namespace salon::app::viewer;

namespace {

TEST(Play, TheSalonScreenshotIsTheAskedSizeAndNotBlank) {
  salon::app::viewer::testing::TestDisplay::Ensure();
  const salon::test::TempDir temp;
  const fs::path& dir = temp.Root();
  PlayOptions o;
  o.view.screenshot = (dir / "salon.png").string();
  o.view.seconds = 3.5;  // the bubble and the answer buttons show
  // A settings file in the temporary directory keeps the run independent of any settings already
  // on the machine.
  o.session.prefs = (dir / "prefs.json").string();
  ::testing::internal::CaptureStderr();
  const int rc = RunPlay(o);
  const std::string err = ::testing::internal::GetCapturedStderr();
  if (rc == kViewerNoDisplay) GTEST_SKIP() << err;
  ASSERT_EQ(rc, kViewerOk) << err;

  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(o.view.screenshot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  std::set<uint32_t> colours;
  // Every 97th pixel gives 5345 samples of the 518400. As 97 does not divide the width of 540, the
  // sampled columns shift from row to row.
  for (int i = 0; i < w * h; i += 97) {
    const unsigned char* p = px + 4 * i;
    // Keeping the top four bits of each channel merges near-equal shades, so slight noise on a
    // flat picture does not count as many colours.
    colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
  }
  stbi_image_free(px);
  EXPECT_GT(colours.size(), 20u);  // a scene, an interface, text: far from blank
}

TEST(Play, AMouseTapOnTheYesButtonReachesItsBoundCall) {
  std::unique_ptr<Window> window;
  SALON_OPEN_TEST_WINDOW(window, 540, 960);
  const salon::test::TempDir temp;
  const fs::path& dir = temp.Root();
  SessionOptions so;
  so.prefs = (dir / "prefs.json").string();
  std::string error;
  auto session = Session::Open(so, error);
  ASSERT_TRUE(session) << error;
  engine::World& world = session->World();
  std::vector<std::string> clicks;
  int id = engine::Events::AddListener([&](const nlohmann::json& e) {
    if (e["kind"] == "click") clicks.push_back(e["call"]);
  });
  // Looked up afresh on each call, and tested for null before use, because the object may not be
  // found in the early frames.
  auto buttons = [&] { return world.ActiveScene().Find("Canvas/AcceptCustomer"); };
  // At most 600 frames, ten seconds of game time; if the buttons never show, the assertion below
  // fails instead of the loop running on.
  for (int i = 0; i < 600 && !(buttons() && buttons()->ActiveInHierarchy()); ++i) session->Frame(1.0 / 60);
  ASSERT_TRUE(buttons() && buttons()->ActiveInHierarchy());

  engine::Rect r = engine::ScreenRect(*buttons()->FindChild("Yes"));
  auto push = [&](Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(window->NativeWindow());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<int>(r.x + r.width / 2);
    // Rows run from 0 to 959, so a centre at y 300 becomes row 659.
    e.button.y = static_cast<int>(959 - (r.y + r.height / 2));  // window rows count from the top
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  };
  // Press and release get a frame each so the game sees the button held before it is let go; the 0
  // pushes nothing and runs one frame more. Within a pass the order matters: PollEvents updates
  // the window's pointer, FeedPointer hands it to the world, and Frame acts on it.
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP), Uint32(0)}) {
    if (type) push(type);
    window->PollEvents();
    FeedPointer(world, window->Pointer());
    session->Frame(1.0 / 60);
  }
  session->Frame(1.0 / 60);
  // The listener writes to the local clicks, so it must be gone before the test returns.
  engine::Events::RemoveListener(id);
  // Comparing the whole list also catches a tap that fires the call twice.
  EXPECT_EQ(clicks, (std::vector<std::string>{"UI_Manager.AnswerButton"}));
  EXPECT_FALSE(buttons()->ActiveInHierarchy());
  session.reset();
}

}  // namespace
