/*
 * Runs the headless binary as a separate process and checks it by its exit status and by the event
 * log it writes. RunSalon builds the shell command and returns the status, and ReadEvents then
 * turns the finished log into JSON values, one for each line. The tests that read a log first make
 * a directory named after the process id, and remove it at their end. Between them they cover the
 * shape and repeatability of the log, the screen snapshots taken at given times, and the refusal
 * of bad options.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// A line that isn't valid JSON throws, so reading a log also checks its format. A missing file
// gives an empty list.
std::vector<nlohmann::json> ReadEvents(const std::filesystem::path& p) {
  std::vector<nlohmann::json> out;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

int RunSalon(const std::string& args) {
  // Never the player's own settings file: a private one per test process.
  static const std::string prefs = (std::filesystem::temp_directory_path() / ("salon-sim-prefs-" + std::to_string(::getpid()) + ".json")).string();
  // Searching backwards from position 0 can match only at the start, so this asks whether args
  // begins with "sim". Other commands get no settings option, which leaves "bogus" to be refused
  // for its own sake.
  std::string cmd = std::string(SALON_BINARY) + " " + args + (args.rfind("sim", 0) == 0 ? " --prefs " + prefs : "") + " 2>/dev/null";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(SimRunner, WritesAJsonLineEventLogThatRepeatsWithTheSeed) {
  auto dir = std::filesystem::temp_directory_path() / ("salon-sim-" + std::to_string(::getpid()));
  // The directory has to exist before the run, since a log path in a missing directory is refused,
  // as the last test shows.
  std::filesystem::create_directories(dir);
  auto a = dir / "a.jsonl", b = dir / "b.jsonl";
  // The code-built demo (the game's own content has a "Demo" scene of its own).
  const std::string demo = std::string("sim --content ") + SALON_FIXTURES_DIR + "/content-sample --scene Demo";
  ASSERT_EQ(RunSalon(demo + " --seconds 3 --fps 30 --seed 7 --events " + a.string()), 0);
  ASSERT_EQ(RunSalon(demo + " --seconds 3 --fps 30 --seed 7 --events " + b.string()), 0);

  auto events = ReadEvents(a);
  ASSERT_FALSE(events.empty());
  bool sawScene = false, sawDebug = false;
  for (const auto& e : events) {
    // Presence is tested first because reading a missing key of a const JSON object is undefined.
    ASSERT_TRUE(e.contains("frame") && e["frame"].is_number_integer()) << e;
    ASSERT_TRUE(e.contains("t") && e["t"].is_number()) << e;
    ASSERT_TRUE(e.contains("kind") && e["kind"].is_string()) << e;
    if (e["kind"] == "scene" && e["name"] == "Demo") sawScene = true;
    // The level is read only once the kind is known to be log, so other events need not have one.
    if (e["kind"] == "log" && e["level"] == "debug") sawDebug = true;
    EXPECT_FALSE(e["kind"] == "log" && e["level"] == "error") << e;
  }
  EXPECT_TRUE(sawScene);
  EXPECT_TRUE(sawDebug);
  EXPECT_EQ(events.back()["kind"], "end");
  // 3 s at 30 frames a second make 90 frames.
  EXPECT_EQ(events.back()["frame"], 90);
  // Both runs had the same options apart from the log's path, so every event must match, times
  // included.
  EXPECT_EQ(events, ReadEvents(b));  // same seed, same run
  std::filesystem::remove_all(dir);
}

TEST(SimRunner, WritesWhatThePlayerSeesAtTheAskedTimesAndAtTheEnd) {
  auto dir = std::filesystem::temp_directory_path() / ("salon-screen-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto log = dir / "e.jsonl";
  // The salon at 1 s (intro: only the mute toggle, always there), at 3.5 s (the bubble and its answers) and at the end.
  ASSERT_EQ(RunSalon("sim --scene Salon --seconds 4 --screen-at 3.5,1 --events " + log.string()), 0);
  std::vector<nlohmann::json> screens;
  for (const auto& e : ReadEvents(log))
    if (e["kind"] == "screen") screens.push_back(e);
  // Two asked times and the end make three. They were asked for as 3.5,1 but are written in the
  // order the game reaches them, so the one at 1 s comes first.
  ASSERT_EQ(screens.size(), 3u);
  // A snapshot can fall only on a frame, so its time may be off by up to one frame of 1/60 s.
  EXPECT_NEAR(screens[0]["t"].get<double>(), 1.0, 1.0 / 60);
  ASSERT_EQ(screens[0]["buttons"].size(), 1u);
  EXPECT_EQ(screens[0]["buttons"][0]["path"], "Canvas/Mute");
  EXPECT_NEAR(screens[1]["t"].get<double>(), 3.5, 1.0 / 60);
  std::vector<std::string> buttons;
  for (const auto& b : screens[1]["buttons"]) {
    buttons.push_back(b["path"]);
    const auto& r = b["rect"];
    // The last two numbers of a rectangle are its width and height; an empty one would mean a
    // button that can't be seen or hit.
    EXPECT_GT(r[2].get<double>(), 0);
    EXPECT_GT(r[3].get<double>(), 0);
  }
  // The order is compared as well as the names, so a change in the order in which buttons are
  // listed fails here too.
  EXPECT_EQ(buttons, (std::vector<std::string>{"Canvas/AcceptCustomer/Yes", "Canvas/AcceptCustomer/No", "Canvas/Mute"}));
  bool sawYes = false;
  for (const auto& t : screens[1]["texts"]) sawYes |= t["text"] == "Yes!";
  EXPECT_TRUE(sawYes);
  std::filesystem::remove_all(dir);
}

TEST(SimRunner, RejectsBadOptions) {
  // Everything but the frame rate is valid here, so the refusal can come only from the 0.
  EXPECT_NE(RunSalon("sim --fps 0 --frames 1 --events /dev/null"), 0);
  EXPECT_NE(RunSalon("sim --frames 1 --events /nonexistent-dir/x.jsonl"), 0);
  EXPECT_NE(RunSalon("bogus"), 0);
}

}  // namespace
