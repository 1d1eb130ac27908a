// Every judged action sounds at its moment: "hit" when it went right, "miss"
// when it went wrong (a wrong bottle, a wrong cut, the timing bar or the
// gauge stopped outside its zones); the axe's strands are in GirlSoundTest.

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "tests/minigames/BoyVisitFixture.h"
#include "tests/minigames/GirlStageFixture.h"

using namespace salon;

namespace {

// The sounds played from now on, by name.
class CueLog {
 public:
  CueLog() = default;
  CueLog(const CueLog&) = delete;
  CueLog& operator=(const CueLog&) = delete;
  // The listener holds this object's address, so it must be removed before the log dies, and the
  // log can't be copied: a copy would share the id while the callback still filled the original.
  ~CueLog() { engine::Events::RemoveListener(id_); }
  std::vector<std::string> cues;

 private:
  int id_ = engine::Events::AddListener([this](const nlohmann::json& e) {
    if (e["kind"] == "sound") cues.push_back(e["name"].get<std::string>());
  });
};

class BoyActions : public salon::test::BoyVisit {
 protected:
  // Seats a fresh boy, then reports the earlier stages finished with a score of 0 instead of
  // playing them. Any n other than 3 ends at stage 2.
  void StartStage(int n) {
    SeatBoy();
    manager().EndGame1(shave(), 0);
    ui().CloseTransitionPanel();
    if (n == 3) {
      ui().CloseTransitionPanel();
      manager().EndGame2(topCut(), 0);
    }
    ui().CloseTransitionPanel();
    Frames(40);
  }
};

TEST_F(BoyActions, TheAskedForBottleIsAHitAndAnyOtherAMissAtTheTap) {
  for (int offset : {0, 1}) {
    SCOPED_TRACE(offset);
    StartStage(3);
    ASSERT_TRUE(coloring().Enabled());
    CueLog log;
    // Offset 0 is the wanted bottle and 1 the next one, wrapping round: with 2 wanted, offset 1
    // taps bottle 0.
    const int bottle = (coloring().goodColorNbr + offset) % 3;
    coloring().Clic(bottle);
    // No frame runs after the call, so the cue has to sound within Clic itself.
    EXPECT_EQ(log.cues, std::vector<std::string>{offset == 0 ? "hit" : "miss"});
  }
}

TEST_F(BoyActions, AWrongCutIsAMissAtTheChoiceAndTheTimingBarIsAHitInsideItsGoodZoneOnly) {
  const struct {
    bool wanted;
    int grade;
    std::vector<std::string> atChoice, atStop;
  } rows[] = {
      {true, 2, {}, {"hit", "snip"}},
      {true, 1, {}, {"hit", "snip"}},
      {true, 0, {}, {"miss", "snip"}},
      {false, 2, {"miss"}, {"hit", "snip"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.wanted << " " << r.grade);
    StartStage(2);
    ASSERT_TRUE(topCut().Enabled());
    const int good = manager().customer()->goodCut();
    {
      CueLog log;
      // Choice k shows cut k + 2 (mod 3), hence the outer step. With good 1, the wanted cut is
      // choice 2, and the wrong one, cut 2, is choice 3.
      topCut().ReadyCutTop((r.wanted ? good : good % 3 + 1) % 3 + 1);
      EXPECT_EQ(log.cues, r.atChoice);
      Frames(2);
    }
    // A second log, so that the cues of the choice don't count towards the stop.
    CueLog log;
    StopArrowAt(r.grade);
    Frames(2);
    ASSERT_EQ(slider().isPlaying, false);
    ASSERT_EQ(topCut().resultChoose, r.grade);
    // What the stop sounds after the tap's own click.
    auto tap = std::find(log.cues.begin(), log.cues.end(), "tap");
    // Must hold before the next line, which steps one past the tap.
    ASSERT_NE(tap, log.cues.end());
    EXPECT_EQ(std::vector<std::string>(tap + 1, log.cues.end()), r.atStop);
  }
}

class GirlActions : public salon::test::GirlStage {};

TEST_F(GirlActions, TheShotIsAHitInsideTheGaugesZonesAndAMissOutside) {
  const struct {
    float v;
    const char* cue;
  } rows[] = {{0.5f, "hit"}, {0.7f, "hit"}, {0.2f, "hit"}, {0.1f, "miss"}, {0.9f, "miss"}};
  // The rows place the lower edge between 0.1 and 0.2, and the upper between 0.7 and 0.9.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.v);
    SeatGirl();
    lancePierre().SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return lancePierre().isStart; }, 60));
    ui().activateLancePierre = false;
    ui().jaugeLancePierre->SetValue(r.v);
    CueLog log;
    pointer().TapAt({270, 480});
    Frames(2);
    EXPECT_EQ(log.cues, (std::vector<std::string>{"slingshot", r.cue}));
  }
}

}  // namespace
