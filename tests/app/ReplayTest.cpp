// Recorded runs replayed through the headless runner: a bot's visit at each
// skill level in both scenes, and a hand-written script, give the same event
// log line for line.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/ContentTree.h"

namespace fs = std::filesystem;

namespace {

struct LoggedRun {
  int status = -1;
  std::vector<std::string> lines;  // the event log as written
  nlohmann::json End() const { return lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines.back()); }
  int Count(const std::string& kind) const {
    int n = 0;
    for (const auto& l : lines) n += nlohmann::json::parse(l)["kind"] == kind;
    return n;
  }
};

LoggedRun Sim(const fs::path& dir, const std::string& name, const std::string& args) {
  const fs::path events = dir / (name + ".jsonl");
  const std::string cmd = std::string("cd '") + dir.string() + "' && '" + SALON_BINARY + "' sim --events '" +
                          events.string() + "' " + args + " 2>/dev/null";
  LoggedRun r;
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(events);
  for (std::string line; std::getline(in, line);) r.lines.push_back(line);
  return r;
}

// Expect two logs equal, naming the first line where they part.
void ExpectSameLog(const LoggedRun& a, const LoggedRun& b) {
  ASSERT_FALSE(a.lines.empty());
  const size_t n = std::min(a.lines.size(), b.lines.size());
  for (size_t i = 0; i < n; ++i)
    ASSERT_EQ(a.lines[i], b.lines[i]) << "the logs part at line " << i + 1;
  EXPECT_EQ(a.lines.size(), b.lines.size());
}

struct RecordCase {
  const char* name;
  const char* args;
  int gender;  // the salon's stored gender before the visit (1: a boy comes, 0: a girl); -1: no store
};

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordedVisit : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordedVisit, ReplaysWithTheSameEventLog) {
  const RecordCase& c = GetParam();
  salon::test::TempDir temp;
  std::string prefs;
  if (c.gender >= 0) {
    std::ofstream(temp.Root() / "prefs.json") << "{\"gender\": " << c.gender << "}\n";
    prefs = " --prefs prefs.json";
  }
  const LoggedRun recorded = Sim(temp.Root(), "recorded", std::string(c.args) + prefs + " --record visit.input");
  ASSERT_EQ(recorded.status, 0);
  ASSERT_TRUE(recorded.End()["botDone"].get<bool>()) << "the bot did not finish its visit";
  ASSERT_GT(recorded.Count("pointer"), 4);
  // The replay takes seed, scene and the store's start from the recording.
  const LoggedRun replayed = Sim(temp.Root(), "replayed", "--input visit.input");
  EXPECT_EQ(replayed.status, recorded.status);
  ExpectSameLog(recorded, replayed);
}

INSTANTIATE_TEST_SUITE_P(
    BothScenesEachSkill, RecordedVisit,
    ::testing::Values(RecordCase{"SalonBoyPerfect", "--autoplay --skill perfect --seed 11", 1},
                      RecordCase{"SalonBoyHuman", "--autoplay --skill human --seed 12", 1},
                      RecordCase{"SalonBoyNovice", "--autoplay --skill novice --seed 13", 1},
                      RecordCase{"SalonGirlPerfect", "--autoplay --skill perfect --seed 14", 0},
                      RecordCase{"SalonGirlHuman", "--autoplay --skill human --seed 15", 0},
                      RecordCase{"SalonGirlNovice", "--autoplay --skill novice --seed 16", 0},
                      RecordCase{"DemoPerfect", "--autoplay --scene Demo --skill perfect --seed 17", -1},
                      RecordCase{"DemoHuman", "--autoplay --scene Demo --skill human --seed 18", -1},
                      RecordCase{"DemoNovice", "--autoplay --scene Demo --skill novice --seed 19", -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A script a tester writes by hand: taps on named buttons, a press held
// still, then dragged in steps, released elsewhere, and a second drag.
constexpr const char* kHandScript = R"(# answer yes, then touch the salon
3.5 press @Canvas/AcceptCustomer/Yes
3.55 release
4.7 press @Canvas/Transition/Close
4.75 release
5.5 press 270 480
6 move 300 470
6.02 move 330 460
6.04 move 360 450
6.8 release 380 440
7.3 press 200 300
7.5 move 220 320
7.7 move 240 340
7.9 release
)";

TEST(HandWrittenScript, PressesHoldsAndDragsReplayTheSameOnTwoRunsAndFromTheirRecording) {
  salon::test::TempDir temp;
  std::ofstream(temp.Root() / "hand.input") << kHandScript;
  const std::string args = "--input hand.input --seconds 8 --seed 3";
  const LoggedRun first = Sim(temp.Root(), "first", args + " --record again.input");
  const LoggedRun second = Sim(temp.Root(), "second", args);
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.Count("pointer"), 8);  // four presses and four releases
  EXPECT_GE(first.Count("click"), 2);    // the yes and the panel's close reached their buttons
  ExpectSameLog(first, second);
  // Its recording (coordinates only, at frame-exact times) replays it too.
  const LoggedRun fromRecording = Sim(temp.Root(), "third", "--input again.input");
  ExpectSameLog(first, fromRecording);
}

TEST(RecordingDirectives, TheCommandLineWinsOverTheRecordedSeed) {
  salon::test::TempDir temp;
  const LoggedRun recorded = Sim(temp.Root(), "recorded", "--seconds 4 --seed 5 --record short.input");
  ASSERT_EQ(recorded.status, 0);
  const LoggedRun same = Sim(temp.Root(), "same", "--input short.input");
  const LoggedRun other = Sim(temp.Root(), "other", "--input short.input --seed 6");
  ExpectSameLog(recorded, same);
  EXPECT_NE(recorded.lines, other.lines);  // the drawn customer differs
}

}  // namespace
