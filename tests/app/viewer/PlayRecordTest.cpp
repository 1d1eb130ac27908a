// A game recorded in the viewer: its pointer actions, written on the fixed
// step, are the ones the headless runner records for the same player, so the
// recording replays headless exactly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Headless.h"
#include "app/viewer/Play.h"
#include "tests/app/viewer/TestDisplay.h"
#include "tests/support/ContentTree.h"

namespace fs = std::filesystem;

namespace {

// The recording's steps and its frame count, without the comments that name the run.
std::vector<std::string> Steps(const fs::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.empty() || line[0] != '#' || line.rfind("#! frames", 0) == 0) out.push_back(line);
  return out;
}

// The recording is made on the viewer's fixed step, whatever it is: at 20 frames a second the
// same 7 s of the visit (the answer, the first panel and the first strokes) take a third of the
// drawn frames that 60 would.
constexpr double kFps = 20;
constexpr int kFrames = 7 * static_cast<int>(kFps);

TEST(PlayRecord, TheViewersRecordingOfTheBotIsTheHeadlessOne) {
  salon::app::viewer::testing::TestDisplay::Ensure();
  const salon::test::TempDir temp;
  salon::app::viewer::PlayOptions play;
  play.view.fixedDelta = 1 / kFps;
  play.view.measureFrames = kFrames;  // past the answer and the first panel
  play.session.autoplay = true;
  play.session.seed = 4;
  play.seedGiven = true;
  play.session.record = (temp.Root() / "viewer.input").string();
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const int rc = salon::app::viewer::RunPlay(play);
  ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  if (rc == salon::app::viewer::kViewerNoDisplay) GTEST_SKIP() << err;
  ASSERT_EQ(rc, salon::app::viewer::kViewerOk) << err;

  salon::app::SimOptions sim;
  sim.session = play.session;
  sim.session.record = (temp.Root() / "headless.input").string();
  sim.fps = kFps;
  sim.frames = kFrames;
  sim.events = (temp.Root() / "events.jsonl").string();
  ASSERT_EQ(salon::app::RunSim(sim), 0);
  const auto steps = Steps(temp.Root() / "viewer.input");
  EXPECT_GE(steps.size(), 5u);  // the taps on yes and on the panel's close, and the frame count
  EXPECT_EQ(steps, Steps(temp.Root() / "headless.input"));
  // Both runs went past the answer and the panel: the events of the headless one show the two clicks.
  std::ifstream events(temp.Root() / "events.jsonl");
  std::vector<std::string> clicked;
  for (std::string line; std::getline(events, line);)
    if (auto e = nlohmann::json::parse(line); e["kind"] == "click") clicked.push_back(e["object"]);
  EXPECT_GE(clicked.size(), 2u);
  if (clicked.size() >= 2) {
    EXPECT_EQ(clicked[0], "Yes");
    EXPECT_EQ(clicked[1], "Close");
  }
}

}  // namespace
