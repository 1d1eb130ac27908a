// The sounds of a girl's stages in the game's salon: the brush sounds while
// the finger holds it and stops when it lets go or the tufts are gone; the
// axe chops at the tap, with a hit or a miss cue for the strand.

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/runtime/Log.h"
#include "tests/minigames/GirlStageFixture.h"

using namespace salon;
using salon::test::GirlStage;

namespace {

class GirlSounds : public GirlStage {
 protected:
  std::vector<std::string> cues;  // "play name"
  int listener = engine::Events::AddListener([this](const nlohmann::json& e) {
    if (e["kind"] == "sound") cues.push_back(e["play"].get<std::string>() + " " + e["name"].get<std::string>());
  });
  ~GirlSounds() override { engine::Events::RemoveListener(listener); }
  int Count(const std::string& c) const { return static_cast<int>(std::count(cues.begin(), cues.end(), c)); }
};

}  // namespace

TEST_F(GirlSounds, TheBrushSoundsWhileHeldAndStopsWithTheFingerAndTheStage) {
  SeatGirl();
  ClosePanel(1);
  brush().hairParent = manager().brushHair;
  brush().SetEnabled(true);
  cues.clear();
  pointer().PressAt({100, 850});  // above the head: brushes nothing
  Frames(5);
  EXPECT_TRUE(engine::Audio::IsLooping("brush"));
  pointer().Release();
  Frames(2);
  EXPECT_FALSE(engine::Audio::IsLooping("brush"));
  EXPECT_EQ(cues, (std::vector<std::string>{"loop brush", "stop brush"}));

  ASSERT_TRUE(BrushAway(*manager().brushHair));
  ASSERT_TRUE(RunUntil([&] { return !brush().Enabled(); }, 60));
  EXPECT_FALSE(engine::Audio::IsLooping("brush"));
  EXPECT_EQ(Count("loop brush"), Count("stop brush"));
  EXPECT_EQ(Count("once success"), 1);  // the result's jingle
}

TEST_F(GirlSounds, TheAxeChopsAtTheTapWithAHitOrAMissForEachStrand) {
  SeatGirl();
  cutAxe().SetEnabled(true);
  const Customer& c = *manager().customer();
  cutAxe().SetHair(manager().HairRepository, manager().haircolor.at(static_cast<size_t>(manager().colorSelect)),
                   c.hairMat(), c.previewHairTop());
  Frames(95);
  cutAxe().EnableMove();
  Frames(35);
  // Strand 0 at its mark, strand 1 off it: each tap chops at once, and says which it was.
  const int marked = cutAxe().tabLines[0] - 1;
  cues.clear();
  ASSERT_TRUE(TapOverSegment(marked));
  EXPECT_EQ(cues, (std::vector<std::string>{"once axe", "once hit"}));
  ASSERT_TRUE(CutDone(1));
  EXPECT_EQ(Count("once axe"), 1);  // nothing more as it lands
  const int off = cutAxe().tabLines[1] == 1 ? 1 : 0;
  cues.clear();
  ASSERT_TRUE(TapOverSegment(off));
  EXPECT_EQ(cues, (std::vector<std::string>{"once axe", "once miss"}));
  ASSERT_TRUE(CutDone(2));
  EXPECT_EQ(cutAxe().success, 2.5f);  // the score is the cut's, as before
}
