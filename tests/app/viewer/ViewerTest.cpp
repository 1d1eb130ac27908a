/*
 * Runs the viewer demo as a whole and judges it by its exit status, its stderr text and the PNG it
 * writes. Shoot() fills in the options and returns the status, and ReadPng() decodes the file with
 * stb_image for the pixel checks. Having no display is a status of its own, so most tests that
 * need a window can skip instead of failing. The option checks expect refusal before any window
 * opens, and the last test calls WritePng directly.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <stb/stb_image.h>

#include "app/viewer/RgbaImage.h"
#include "app/viewer/Viewer.h"
#include "tests/app/viewer/TestDisplay.h"
#include "tests/support/ContentTree.h"

namespace salon::app::viewer {
namespace {

namespace fs = std::filesystem;

struct Png {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
};

std::optional<Png> ReadPng(const fs::path& file) {
  Png png;
  int channels = 0;
  // The final 4 makes stb_image return RGBA whatever the file holds; channels receives the file's
  // own count and is not used.
  unsigned char* data = stbi_load(file.string().c_str(), &png.width, &png.height, &channels, 4);
  if (!data) return std::nullopt;
  // Widening to size_t before multiplying keeps the byte count from overflowing an int.
  png.rgba.assign(data, data + static_cast<size_t>(png.width) * static_cast<size_t>(png.height) * 4);
  stbi_image_free(data);
  return png;
}

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::TestDisplay::Ensure();
  }

  // Run the demo for a screenshot; skip the test when there is no display.
  int Shoot(const fs::path& file, double seconds, int w = 540, int h = 960, std::string content = "") {
    // The status goes back to the caller, which must do the skipping itself: GTEST_SKIP returns
    // from the function it stands in.
    ViewerOptions o;
    o.hidden = true;
    o.width = w;
    o.height = h;
    o.screenshot = file.string();
    o.seconds = seconds;
    o.contentDir = std::move(content);
    return RunViewerDemo(o);
  }

  salon::test::TempDir temp;
  // This refers into temp, so temp must stay declared before it.
  const fs::path& dir = temp.Root();
};

TEST_F(ViewerTest, TheDemoScreenshotIsTheAskedSizeAndShowsSeveralColours) {
  struct Size {
    int w, h;
  };
  for (Size s : {Size{540, 960}, Size{360, 480}}) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    const fs::path file = dir / "demo.png";
    const int rc = Shoot(file, 1.5, s.w, s.h);
    if (rc == kViewerNoDisplay) GTEST_SKIP() << "no display";
    ASSERT_EQ(rc, kViewerOk);
    const std::optional<Png> png = ReadPng(file);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, s.w);
    EXPECT_EQ(png->height, s.h);
    // Colours that cover real areas (not only edge blends): background, shapes, bars, panel, text.
    std::map<uint32_t, int> counts;
    for (size_t i = 0; i < png->rgba.size(); i += 4) {
      // Keeping the top four bits of each channel puts near shades together: (255, 128, 0) becomes
      // 0xF80.
      const uint32_t key = (png->rgba[i] >> 4) << 8 | (png->rgba[i + 1] >> 4) << 4 | (png->rgba[i + 2] >> 4);
      ++counts[key];
      EXPECT_EQ(png->rgba[i + 3], 255) << "pixel " << i / 4;
      // One bad alpha is enough; going on could report every pixel.
      if (png->rgba[i + 3] != 255) break;
    }
    int areas = 0;
    for (const auto& [colour, n] : counts)
      if (n >= 200) ++areas;
    EXPECT_GE(areas, 6);
  }
}

TEST_F(ViewerTest, AScreenshotIsTheSameForTheSameTimeAndMovesWithTime) {
  const fs::path a = dir / "a.png", b = dir / "b.png", c = dir / "c.png";
  const int rc = Shoot(a, 2.0, 180, 320);
  if (rc == kViewerNoDisplay) GTEST_SKIP() << "no display";
  ASSERT_EQ(rc, kViewerOk);
  // The first run proved that a display exists, so from here any other status is a failure.
  ASSERT_EQ(Shoot(b, 2.0, 180, 320), kViewerOk);
  ASSERT_EQ(Shoot(c, 0.5, 180, 320), kViewerOk);
  const auto pa = ReadPng(a), pb = ReadPng(b), pc = ReadPng(c);
  ASSERT_TRUE(pa && pb && pc);
  // Equal pixels from two separate runs mean that the picture depends on the requested time, not
  // on the wall clock.
  EXPECT_EQ(pa->rgba, pb->rgba);
  EXPECT_NE(pa->rgba, pc->rgba);
}

TEST_F(ViewerTest, AMissingFontOrAnUnwritableFileFailsWithAMessage) {
  ::testing::internal::CaptureStderr();
  const int rc = Shoot(dir / "x.png", 0, 100, 100, (dir / "no-content").string());
  // Fetching the text also ends the capture, so it comes before the possible skip.
  const std::string err = ::testing::internal::GetCapturedStderr();
  if (rc == kViewerNoDisplay) GTEST_SKIP() << "no display";
  EXPECT_EQ(rc, kViewerFailed);
  EXPECT_NE(err.find("no-content/Fonts/DejaVuSans.ttf"), std::string::npos) << err;

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Shoot(dir / "missing-dir" / "x.png", 0, 100, 100), kViewerFailed);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("missing-dir/x.png"), std::string::npos);
}

TEST(ViewerOptionsCheck, OptionsOutOfRangeAreRefusedBeforeAnyWindow) {
  // Each case starts from the same options and changes only what its name says, so the refusal can
  // be traced to that change.
  auto with = [](auto change) {
    ViewerOptions o;
    o.hidden = true;
    change(o);
    return o;
  };
  const std::vector<std::pair<const char*, ViewerOptions>> cases = {
      {"zero width", with([](ViewerOptions& o) { o.width = 0; })},
      {"negative height", with([](ViewerOptions& o) { o.height = -5; })},
      {"negative time", with([](ViewerOptions& o) { o.seconds = -1; })},
      {"zero delta", with([](ViewerOptions& o) { o.fixedDelta = 0; })},
      {"negative frame count", with([](ViewerOptions& o) { o.measureFrames = -1; })},
      {"screenshot and measure", with([](ViewerOptions& o) {
         // A screenshot and a frame measurement exclude each other, so setting both is refused.
         o.screenshot = "x.png";
         o.measureFrames = 3;
       })},
  };
  for (const auto& [name, o] : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunViewerDemo(o), kViewerBadOptions) << name;
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("salon play: "), std::string::npos) << name;
  }
}

// Set an environment variable for the life of the object, then put it back.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv or unsetenv can invalidate the pointer. An empty
    // optional records that the variable was not set, so the destructor removes it again.
    if (const char* v = std::getenv(name)) old_ = v;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvOverride() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(ViewerNoDisplay, AVisibleWindowWithoutADisplayGivesItsOwnStatusAndAPlainMessage) {
  // Earlier tests in this process may have set DISPLAY through TestDisplay. The destructors
  // restore all three variables on every way out, the skip included.
  EnvOverride display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
  ViewerOptions o;
  o.width = 100;
  o.height = 100;
  o.screenshot = (fs::temp_directory_path() / "salon-no-display.png").string();
  ::testing::internal::CaptureStderr();
  const int rc = RunViewerDemo(o);
  const std::string err = ::testing::internal::GetCapturedStderr();
  if (rc == kViewerOk) GTEST_SKIP() << "this machine has a display without DISPLAY (a console driver)";
  EXPECT_EQ(rc, kViewerNoDisplay);
  EXPECT_NE(err.find("salon play: no display (set DISPLAY or run under xvfb-run)"), std::string::npos) << err;
}

TEST(Screenshot, PngFilesKeepTheTopRowFirst) {
  RgbaImage img = RgbaImage::Filled(3, 2, {0, 0, 255, 255});
  img.Set(0, 0, {255, 0, 0, 255});
  // This is the bottom-right pixel, at byte 20 of 24. Its alpha of 128 shows that partly
  // transparent pixels survive unchanged.
  img.Set(2, 1, {0, 255, 0, 128});
  // The process id keeps test processes running at the same time from sharing a file.
  const fs::path file = fs::temp_directory_path() / ("salon-png-" + std::to_string(::getpid()) + ".png");
  WritePng(file, img);
  const std::optional<Png> png = ReadPng(file);
  // Removing the file before the assertions leaves nothing behind when one fails.
  fs::remove(file);
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 3);
  EXPECT_EQ(png->height, 2);
  EXPECT_EQ(png->rgba, img.pixels);
  EXPECT_THROW(WritePng("/nonexistent-dir/x.png", img), ViewerError);
}

}  // namespace
}  // namespace salon::app::viewer
