// The colouring stage in the game's own salon: the bottles, the tap, the
// helmet and the result.

#include <nlohmann/json.hpp>

#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "tests/minigames/BoyVisitFixture.h"

using namespace salon;
using salon::test::BoyVisit;

namespace {

class Colouring : public BoyVisit, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    listener_ = engine::Events::AddListener([this](const nlohmann::json& e) {
      if (e["kind"] == "stage" && e["stage"] == 3) ++reports;
    });
  }
  void TearDown() override { engine::Events::RemoveListener(listener_); }
  // Seat a boy and start stage 3 by the messages (stages 1 and 2 reported at once).
  void StartStage3() {
    SeatBoy();
    manager().EndGame1(shave(), 0);
    ui().CloseTransitionPanel();
    ui().CloseTransitionPanel();
    manager().EndGame2(topCut(), 0);
    ui().CloseTransitionPanel();
    Frames(2);
    ASSERT_TRUE(coloring().Enabled());
  }
  engine::Color Swatch(int i) {
    return Find("Canvas/SelectHairColor").GetChild(i).GetChild(0).GetChild(0).GetComponent<engine::Image>()->color;
  }
  static engine::Color ColourOf(engine::Object& piece) {
    return piece.GetComponent<engine::Renderer>()->GetMaterial()->color;
  }
  int reports = 0;
  int listener_ = 0;
};

TEST_P(Colouring, OnlyTheWantedBottleGivesTenAndTheHairAlwaysTakesTheTappedColour) {
  StartStage3();
  Manager& m = manager();
  const int good = coloring().goodColorNbr;
  const int tapped = (good + GetParam()) % 3;
  // The wanted bottle holds the wanted colour as it is; the others are opaque random colours.
  for (int i = 0; i < 3; ++i) {
    if (i == good) EXPECT_EQ(Swatch(i), m.customer()->previewHairColor());
    else EXPECT_EQ(Swatch(i).a, 1.0f);
  }
  const engine::Color colour = Swatch(tapped);
  EXPECT_FALSE(Find("Salon/Chair").ActiveSelf());
  ASSERT_TRUE(coloring().instCasque);
  engine::Handle<engine::Object> helmet = coloring().instCasque;

  TapBottle(tapped);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Find("Canvas/SelectHairColor").GetChild(i).ActiveSelf(), i == tapped);
  Frames(60);  // 1 s after the tap: the foam shows and the hair takes the tapped colour
  EXPECT_TRUE(helmet->GetChild(0).ActiveSelf());
  for (int i = 0; i < m.Hair->ChildCount(); ++i) EXPECT_EQ(ColourOf(m.Hair->GetChild(i)), colour);
  for (int i = 0; i < m.hairSide->ChildCount(); ++i) EXPECT_EQ(ColourOf(m.hairSide->GetChild(i)), colour);
  // A second tap on the bottle still showing reports nothing more.
  TapBottle(tapped);
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 300));
  EXPECT_FALSE(helmet);
  EXPECT_FALSE(Find("Canvas/SelectHairColor").ActiveSelf());
  EXPECT_EQ(m.scores[2], tapped == good ? 10 : 0);
  Frames(120);
  EXPECT_EQ(reports, 1);
}

INSTANTIATE_TEST_SUITE_P(Offsets, Colouring, ::testing::Values(0, 1, 2));

TEST_F(Colouring, TheHelmetSlidesOffAfterOneAndAHalfSecondsAndTheStageEndsAbout23SecondsAfterTheTap) {
  StartStage3();
  engine::Handle<engine::Object> helmet = coloring().instCasque;
  const engine::Vec3 start = helmet->LocalPosition();
  TapBottle(0);
  int frames = 2;
  while (helmet && frames < 300) {
    Frames(1);
    ++frames;
    if (helmet && frames == 100) {
      EXPECT_LT(helmet->LocalPosition().x, start.x);  // sliding along -x
    }
  }
  EXPECT_NEAR(frames * salon::test::kDt, 1.8, 0.1);
  while (!PanelOpen() && frames < 400) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames * salon::test::kDt, 2.3, 0.1);
}

}  // namespace
