// The sighted player (`--sighted`) on the real content, at a phone's two
// shapes: playing from what is drawn alone it gets each timed stage's best
// result when it plays perfectly, and it plays whole visits of both salons.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Skill.h"
#include "tests/support/ContentTree.h"
#include "tests/support/SimRun.h"

namespace {

using salon::test::SimRun;

struct Shape {
  int width, height;
};
const Shape kShapes[] = {{540, 960}, {720, 1560}};

// A sighted perfect visit of the salon for a girl (gender 0) or a boy (1), on a screen of a shape.
SimRun SightedVisit(int gender, Shape s, int seed) {
  salon::test::TempDir dir("sighted");
  std::ofstream(dir.Root() / "prefs.json") << "{\"gender\": " << gender << ", \"firstPlay0\": 1, \"firstPlay1\": 1}";
  return salon::test::RunSim(dir.Root(), "--autoplay --sighted --skill perfect --seed " + std::to_string(seed) +
                                             " --width " + std::to_string(s.width) + " --height " + std::to_string(s.height));
}

// Return each stage game's result.
std::map<std::string, double> Results(const SimRun& r) {
  std::map<std::string, double> out;
  for (const auto& s : r.Of("stage")) out[s["game"]] = s["success"].get<double>();
  return out;
}

TEST(Sighted, TheAxeAtTheDrawnMarksAndTheGaugeInItsDrawnGreenGiveTheBest) {
  for (const Shape& s : kShapes)
    for (int seed : {1, 4}) {
      SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " seed " + std::to_string(seed));
      const SimRun r = SightedVisit(0, s, seed);
      EXPECT_EQ(r.status, 0);
      EXPECT_FALSE(r.HasErrorLine());
      auto results = Results(r);
      EXPECT_EQ(results["CutAxe"], 10) << "four strands cut at their marks";
      EXPECT_EQ(results["LancePierre"], 10) << "the shot in the green: \"Good !\"";
      // One tap for each strand: none went to waste while the axe came back.
      int presses = 0;
      for (const auto& p : r.Of("pointer")) presses += p["action"] == "press";
      EXPECT_EQ(presses, 11) << "yes, four panels closed, one brushing hold, four strands, one shot";
    }
}

TEST(Sighted, TheArrowStoppedInTheDrawnPerfectZoneGivesTheBestGradeInBothSalons) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    const SimRun boy = SightedVisit(1, s, 2);
    EXPECT_EQ(boy.status, 0);
    EXPECT_FALSE(boy.HasErrorLine());
    auto results = Results(boy);
    EXPECT_EQ(results["ChooseGoodTopCut"], 10) << "the asked-for cut, \"PERFECT !\"";
    EXPECT_EQ(results["Coloring"], 10) << "the bottle of the bubble's colour";
    EXPECT_GE(results["ShaveTopDown"], 9);

    salon::test::TempDir dir("sighted-demo");
    const SimRun demo = salon::test::RunSim(dir.Root(), "--autoplay --sighted --skill perfect --scene Demo --width " +
                                                            std::to_string(s.width) + " --height " + std::to_string(s.height));
    EXPECT_EQ(demo.status, 0);
    EXPECT_EQ(demo.Debug("réussie : "), std::vector<std::string>{"2"}) << "the Demo's slider: perfect";
    EXPECT_EQ(demo.Debug("bonne coupe : "), std::vector<std::string>{"True"});
    EXPECT_EQ(demo.Debug("good color : "), std::vector<std::string>{"True"});
    // The Demo's clipper can pass through the head without touching it, out of sight; let go
    // and pressed again at rest, the shave still reaches the best bar (fewer than 10 left).
    const auto left = demo.Debug("cheveux restant : ");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_LT(std::stoi(left[0]), 10) << "the Demo's shave: 100 %";
    EXPECT_EQ(demo.events.back()["visits"], 1);
  }
}

TEST(Sighted, AHumanAndANovicePlayWholeVisitsInARow) {
  for (const char* skill : {"human", "novice"}) {
    SCOPED_TRACE(skill);
    salon::test::TempDir dir("sighted-row");
    const SimRun r = salon::test::RunSim(dir.Root(), std::string("--autoplay --sighted --visits 2 --seed 3 --skill ") + skill);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.HasErrorLine());
    EXPECT_EQ(r.events.back()["botDone"], true);
    // A decline by mistake (a level's slip) counts as one of the two visits.
    int declines = 0;
    for (const auto& t : r.Of("trigger")) declines += t["trigger"] == "Decline";
    const int ended = r.events.back()["visits"];
    EXPECT_GE(ended, 1);
    EXPECT_EQ(ended + declines, 2);
    EXPECT_EQ(r.Of("stage").size(), 3u * static_cast<size_t>(ended));
  }
}

// A mark watched on the screen speeds up as it comes nearer (a perspective view):
// the press is planned again from each look and lands on the frame the mark
// reaches its aim, where a plan made once would come late.
TEST(Sighted, AStopOnADriftingMarkLandsOnTheFrameItReachesTheAim) {
  constexpr double dt = 1.0 / 60, aim = 300;
  for (double drift : {1.0, 1.02, 0.995}) {
    SCOPED_TRACE(drift);
    salon::app::Finger finger(salon::app::Skill::Perfect, 1);
    double x = 0, v = 150, pressed = -1, reached = -1;
    for (int i = 0; i < 600 && (pressed < 0 || reached < 0); ++i) {
      const double t = i * dt;
      if (pressed < 0 && finger.TrackStop(1, t, x, aim, 0)) pressed = t;
      if (reached < 0 && x + v * dt / 2 >= aim) reached = t;
      x += v * dt;
      v *= drift;
    }
    ASSERT_GE(pressed, 0);
    EXPECT_NEAR(pressed, reached, dt * 1.01);
  }
}

TEST(Sighted, TheSoakPlaysSightedVisits) {
  salon::test::TempDir dir("sighted-soak");
  const auto json = dir.Root() / "soak.json";
  const std::string cmd = std::string("'") + SALON_BINARY + "' soak --visits 2 --jobs 2 --sighted --skill human --results '" +
                          (dir.Root() / "results").string() + "' --json '" + json.string() + "' >/dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  const auto j = nlohmann::json::parse(std::ifstream(json));
  EXPECT_EQ(j["sighted"], true);
  EXPECT_EQ(j["visits"], 2);
  EXPECT_EQ(j["stages"].size(), 6u) << "three stages of a girl and of a boy";
}

}  // namespace
