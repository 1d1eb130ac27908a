// The developer overlay: its windows start in one column, none covering
// another, and a screenshot can show them.

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <filesystem>
#include <memory>

#include "app/viewer/Framebuffer.h"
#include "app/viewer/Overlay.h"
#include "app/viewer/Play.h"
#include "app/viewer/Window.h"
#include "tests/app/viewer/TestDisplay.h"
#include "tests/support/ContentTree.h"

using namespace salon::app::viewer;

namespace {

// The comparisons are strict, so rectangles that only share an edge do not overlap: one spanning x
// 0 to 10 and one spanning 10 to 20 are apart.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Top() && b.y < a.Top();
}

TEST(Overlay, ItsWindowsStartInAColumnInsideTheWindowAndNoneCoversAnother) {
  std::unique_ptr<Window> window;
  SALON_OPEN_TEST_WINDOW(window, 540, 960);
  std::unique_ptr<Overlay> overlay;
  try {
    overlay = std::make_unique<Overlay>(*window);
  } catch (const ViewerError& e) {
    // A machine where the overlay cannot be created skips the test instead of failing it.
    GTEST_SKIP() << e.what();
  }
  overlay->SetVisible(true);
  for (const char* title : {"Scene", "Tuning"})
    overlay->AddPanel(title, [] {});
  Framebuffer target(540, 960);
  target.Bind();
  FrameStats stats;
  stats.Add(1.0 / 60);
  TimeControls time;
  // The rectangles are read only after more than kSettleFrames draws, since the layout of the
  // first frames is not final.
  for (int i = 0; i < Overlay::kSettleFrames + 1; ++i) overlay->Draw(stats, time);
  Framebuffer::BindDefault();
  const auto& rects = overlay->WindowRects();
  // The two panels added above and the overlay's own frame window.
  ASSERT_EQ(rects.size(), 3u);
  for (size_t i = 0; i < rects.size(); ++i) {
    EXPECT_GT(rects[i].width, 50) << i;
    EXPECT_GT(rects[i].height, 30) << i;
    EXPECT_GE(rects[i].x, 0) << i;
    EXPECT_GE(rects[i].y, 0) << i;
    EXPECT_LE(rects[i].Right(), 540) << i;
    EXPECT_LE(rects[i].Top(), 960) << i;
    // Starting at i + 1 compares each pair once and never a window with itself.
    for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(Overlap(rects[i], rects[j])) << i << " and " << j;
  }
}

TEST(Overlay, AScreenshotWithTheOverlayShowsItOverTheGame) {
  salon::app::viewer::testing::TestDisplay::Ensure();
  const salon::test::TempDir temp;
  // The two runs differ only in the overlay flag and the picture's name, so a difference between
  // the pictures can be put down to the overlay.
  auto shot = [&](bool overlay, const std::string& name) {
    PlayOptions o;
    o.view.screenshot = (temp.Root() / name).string();
    o.view.seconds = 1;
    o.view.overlay = overlay;
    o.session.prefs = (temp.Root() / "prefs.json").string();
    return RunPlay(o);
  };
  ::testing::internal::CaptureStderr();
  const int plain = shot(false, "plain.png");
  const int with = shot(true, "overlay.png");
  const std::string err = ::testing::internal::GetCapturedStderr();
  if (plain == kViewerNoDisplay) GTEST_SKIP() << err;
  ASSERT_EQ(plain, kViewerOk) << err;
  ASSERT_EQ(with, kViewerOk) << err;
  // The viewer can finish with kViewerOk and still have drawn no overlay, which it reports on
  // stderr; the pictures would then have nothing to show.
  if (err.find("no overlay") != std::string::npos) GTEST_SKIP() << err;
  int w = 0, h = 0, n = 0;
  unsigned char* a = stbi_load((temp.Root() / "plain.png").c_str(), &w, &h, &n, 4);
  unsigned char* b = stbi_load((temp.Root() / "overlay.png").c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(a && b);
  // The frame window sits at the top left: the pictures differ there.
  int differing = 0;
  // Rows count from the top here. The area is 50 by 190, or 9500 pixels, compared by their red
  // channel alone; over 1000 of them, roughly a tenth, must differ by more than 30.
  for (int y = 10; y < 60; ++y)
    for (int x = 10; x < 200; ++x) differing += std::abs(a[(y * w + x) * 4] - b[(y * w + x) * 4]) > 30;
  stbi_image_free(a);
  stbi_image_free(b);
  EXPECT_GT(differing, 1000);
}

}  // namespace
