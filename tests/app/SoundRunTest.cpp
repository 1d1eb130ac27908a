// Sound through the headless runner: each cue of a visit is in the event
// log; a run muted from the command line or by the player's choice in the
// store writes none; the toggle's choice is kept in the store and holds in
// the next run on the same settings file.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/ContentTree.h"

namespace fs = std::filesystem;

namespace {

struct SoundLog {
  int status = -1;
  std::vector<nlohmann::json> events;
  // Return the sound events' cue names, in order.
  std::vector<std::string> Cues() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e["kind"] == "sound") out.push_back(e["name"]);
    return out;
  }
  // Return the values written to the store's "mute" key.
  std::vector<int> MuteWrites() const {
    std::vector<int> out;
    for (const auto& e : events)
      if (e["kind"] == "prefs" && e["key"] == "mute") out.push_back(e["value"]);
    return out;
  }
};

class SoundRun : public ::testing::Test {
 protected:
  salon::test::TempDir temp;
  const fs::path prefs = temp.Root() / "prefs.json";

  SoundLog Sim(const std::string& args) {
    const fs::path events = temp.Root() / "events.jsonl";
    const std::string cmd = std::string("'") + SALON_BINARY + "' sim --prefs '" + prefs.string() + "' --events '" +
                            events.string() + "' " + args + " 2>/dev/null";
    SoundLog r;
    const int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(events);
    for (std::string line; std::getline(in, line);) r.events.push_back(nlohmann::json::parse(line));
    return r;
  }
  // SoundLog `seconds` of the salon with one tap on the mute toggle at `at` seconds.
  SoundLog TapMute(double at, double seconds) {
    const fs::path script = temp.Root() / "mute.txt";
    std::ofstream(script) << at << " press @Canvas/Mute\n" << at + 0.05 << " release\n";
    return Sim("--seconds " + std::to_string(seconds) + " --input '" + script.string() + "'");
  }
};

using Cues = std::vector<std::string>;

TEST_F(SoundRun, EachVisitSoundsEachOfItsStagesCues) {
  const struct {
    const char* store;  // who comes next
    const char* loop;   // the cue that repeats while the finger works
    std::vector<std::pair<std::string, long>> onces;  // the other stage cues and how often they sound
    long actions;  // the hits and misses: the top cut's timing and the bottle; four strands and the shot
  } visits[] = {
      {R"({"gender": 1})", "buzz", {{"snip", 1}}, 2},                     // a boy: shaving, top cut, colouring
      {R"({"gender": 0})", "brush", {{"axe", 4}, {"slingshot", 1}}, 5},  // a girl: brushing, four strands, slingshot
  };
  for (const auto& v : visits) {
    SCOPED_TRACE(v.store);
    std::ofstream(prefs) << v.store;
    SoundLog r = Sim("--autoplay --skill perfect");  // every result good: a success jingle each
    ASSERT_EQ(r.status, 0);
    const Cues cues = r.Cues();
    ASSERT_GE(cues.size(), 5u);
    // The music from the salon's start, the door in the intro, the answers
    // popping in, the tap on yes, the plan popping in.
    EXPECT_EQ(Cues(cues.begin(), cues.begin() + 5), (Cues{"music", "door", "pop", "tap", "pop"}));
    std::set<std::string> expected{"music", "door", "pop", "tap", "success", "fail", "hit", "miss", v.loop};
    for (const auto& [cue, n] : v.onces) {
      expected.insert(cue);
      EXPECT_EQ(std::count(cues.begin(), cues.end(), cue), n) << cue;
    }
    const std::set<std::string> heard(cues.begin(), cues.end());
    EXPECT_TRUE(std::includes(expected.begin(), expected.end(), heard.begin(), heard.end()));
    EXPECT_TRUE(heard.count("door") && heard.count(v.loop));
    // Each action a player is judged on sounds a hit or a miss at once (a wrong cut adds one).
    const long actions = std::count(cues.begin(), cues.end(), "hit") + std::count(cues.begin(), cues.end(), "miss");
    if (std::string(v.loop) == "brush") EXPECT_EQ(actions, v.actions);
    else EXPECT_TRUE(actions == v.actions || actions == v.actions + 1) << actions;
    // The loop sounds while the finger works and is quiet once the stage is over.
    int loops = 0, stops = 0;
    std::string last;
    for (const auto& e : r.events)
      if (e["kind"] == "sound" && e["name"] == v.loop) {
        loops += e["play"] == "loop";
        stops += e["play"] == "stop";
        last = e["play"];
      }
    EXPECT_GE(loops, 1);
    EXPECT_EQ(loops, stops);
    EXPECT_EQ(last, "stop");
    // A jingle at each of the three results and one at the end menu: success for a good one only.
    long good = 0;
    for (const auto& e : r.events)
      if (e["kind"] == "stage") good += e["success"].get<float>() >= 7.5f;
    EXPECT_EQ(std::count(cues.begin(), cues.end(), "success") + std::count(cues.begin(), cues.end(), "fail"), 4);
    EXPECT_GE(std::count(cues.begin(), cues.end(), "success"), good);
    EXPECT_LE(std::count(cues.begin(), cues.end(), "success"), good + 1);
  }
}

TEST_F(SoundRun, TheAllInOneSalonSoundsItsVisitToo) {
  SoundLog r = Sim("--scene Demo --autoplay --skill perfect");
  ASSERT_EQ(r.status, 0);
  const Cues cues = r.Cues();
  ASSERT_GE(cues.size(), 2u);
  EXPECT_EQ(Cues(cues.begin(), cues.begin() + 2), (Cues{"music", "door"}));
  EXPECT_EQ(std::count(cues.begin(), cues.end(), "snip"), 1);
  // The clipper buzzes while the finger shaves, and is quiet after the shave.
  int loops = 0, stops = 0;
  for (const auto& e : r.events)
    if (e["kind"] == "sound" && e["name"] == "buzz") (e["play"] == "loop" ? loops : stops) += 1;
  EXPECT_GE(loops, 1);
  EXPECT_EQ(loops, stops);
  EXPECT_EQ(cues.back(), "success");  // the end menu's jingle, after a perfect visit
}

TEST_F(SoundRun, AMutedRunWritesNoSoundEvent) {
  // From the command line, leaving the store alone.
  SoundLog cli = Sim("--autoplay --mute");
  ASSERT_EQ(cli.status, 0);
  EXPECT_TRUE(cli.Cues().empty());
  EXPECT_TRUE(cli.MuteWrites().empty());
  // From the store, as an earlier run left it.
  std::ofstream(prefs) << R"({"mute": 1})";
  SoundLog store = Sim("--autoplay");
  ASSERT_EQ(store.status, 0);
  EXPECT_TRUE(store.Cues().empty());
}

TEST_F(SoundRun, TheTogglesMuteHoldsInTheNextRunAndATapLiftsIt) {
  // The player mutes during the intro, after the door: the tap sounds, then nothing more.
  SoundLog first = TapMute(1.0, 5);
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(first.MuteWrites(), std::vector<int>{1});
  EXPECT_EQ(first.Cues(), (Cues{"music", "door", "tap"}));

  // A restart on the same settings file: silent from the start.
  SoundLog second = Sim("--autoplay");
  ASSERT_EQ(second.status, 0);
  EXPECT_TRUE(second.Cues().empty());

  // A tap on the toggle brings the music back, and the cues after it.
  SoundLog third = TapMute(1.0, 5);
  ASSERT_EQ(third.status, 0);
  EXPECT_EQ(third.MuteWrites(), std::vector<int>{0});
  EXPECT_EQ(third.Cues(), (Cues{"music", "pop"}));  // then the answers pop in at 3 s
}

}  // namespace
