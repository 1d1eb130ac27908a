// A boy's whole visit, from the first transition panel to the filled end menu,
// played through the pointer on the game's own salon content.

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/minigames/BoyVisitFixture.h"

using namespace salon;
using salon::test::BoyVisit;

namespace {

class BoyVisitToTheEndMenu : public BoyVisit {
 protected:
  void SetUp() override {
    listener_ = engine::Events::AddListener([this](const nlohmann::json& e) {
      if (e["kind"] == "stage" || e["kind"] == "ending") events.push_back(e);
    });
  }
  void TearDown() override { engine::Events::RemoveListener(listener_); }
  std::string Percent(int i) {
    return Find("Canvas/Menu Fin").GetChild(0).GetChild(i + 2).GetChild(1).GetChild(0).GetComponent<engine::Text>()->text;
  }
  std::vector<nlohmann::json> events;
  int listener_ = 0;
};

TEST_F(BoyVisitToTheEndMenu, WalksTheStageTableAndFillsTheEndMenu) {
  SeatBoy();
  Manager& m = manager();
  // Seated, panel open: nothing enabled yet.
  EXPECT_FALSE(shave().Enabled());
  EXPECT_FALSE(topCut().Enabled());
  EXPECT_FALSE(coloring().Enabled());

  // "Transition1Closed": stage 1 running, the customer no longer animated, the bubble small.
  ClosePanel(100);
  EXPECT_TRUE(shave().Enabled());
  EXPECT_FALSE(m.animCustomer->Enabled());
  EXPECT_EQ(shave().hairBase, m.customer()->_hairSide());
  EXPECT_TRUE(Find("Canvas/Bulle").ActiveSelf());
  ShaveByHand();
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 200));
  // EndGame1: the game disabled, its result stored, stage 2 prepared but not enabled.
  EXPECT_FALSE(shave().Enabled());
  EXPECT_EQ(m.scores[0], 10);
  EXPECT_FALSE(topCut().Enabled());
  EXPECT_EQ(topCut().goodCut, m.customer()->goodCut());
  EXPECT_EQ(topCut().HeadTr, m.HairRepository);

  // "Transition2Closed": stage 2 running; the wanted cut, stopped in the perfect zone.
  const engine::Color hairColour = m.customer()->hairColor();
  ClosePanel(80);
  EXPECT_TRUE(topCut().Enabled());
  EXPECT_TRUE(Find("Canvas/SelectHairCut").ActiveSelf());
  ChooseCut(m.customer()->goodCut());
  EXPECT_TRUE(topCut().goodChooseCut);
  EXPECT_TRUE(Find("Canvas/Slider Cut Top").ActiveSelf());
  StopArrowAt(2);
  Frames(2);
  EXPECT_EQ(Find("Canvas/Slider Cut Top").GetChild(1).GetComponent<engine::Text>()->text, "PERFECT !");
  EXPECT_EQ(m.Hair->Name(), "HairTop");
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 400));
  EXPECT_FALSE(topCut().Enabled());
  EXPECT_EQ(m.scores[1], 10);
  // The new top hair keeps the old colour.
  EXPECT_EQ(m.Hair->GetChild(1).GetComponent<engine::Renderer>()->GetMaterial()->color, hairColour);

  // "Transition3Closed": stage 3 running; the wanted bottle.
  ClosePanel(80);
  EXPECT_TRUE(coloring().Enabled());
  EXPECT_FALSE(Find("Salon/Chair").ActiveSelf());
  TapBottle(coloring().goodColorNbr);
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 400));
  EXPECT_FALSE(coloring().Enabled());
  EXPECT_EQ(m.scores[2], 10);
  EXPECT_TRUE(m.animCustomer->Enabled());
  EXPECT_EQ(m.animCustomer->CurrentState(), Manager::kVictory);
  EXPECT_EQ(m.Hair->GetChild(0).GetComponent<engine::Renderer>()->GetMaterial()->color, m.customer()->previewHairColor());

  // "Ending": the end menu shows each result times 10.
  ClosePanel(120);
  EXPECT_TRUE(Find("Canvas/Menu Fin").ActiveSelf());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Percent(i), "100%");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0]["game"], "ShaveTopDown");
  EXPECT_EQ(events[1]["game"], "ChooseGoodTopCut");
  EXPECT_EQ(events[2]["game"], "Coloring");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i]["stage"], i + 1);
    EXPECT_EQ(events[i]["success"], 10.0);
  }
  EXPECT_EQ(events[3]["kind"], "ending");
  EXPECT_EQ(events[3]["scores"], nlohmann::json({10.0, 10.0, 10.0}));
  EXPECT_EQ(events[3]["titles"], nlohmann::json({"Shaving", "Cutting", "Coloring"}));

  // The end menu's button brings the next customer: a girl, with the scene loaded again.
  Tap("Canvas/Menu Fin/Panel/Next");
  FramesWhileLoading();
  Frames(1);
  EXPECT_EQ(manager().customer()->gender(), Customer::Gender::girl);
  EXPECT_EQ(manager().scores, (std::array<float, 3>{0, 0, 0}));
}

TEST_F(BoyVisitToTheEndMenu, AStageThatNeverReportedKeepsZeroInTheEndMenu) {
  SeatBoy();
  for (int i = 0; i < 4; ++i) ui().CloseTransitionPanel();  // the four messages, with no stage finished
  Frames(120);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Percent(i), "0%");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back()["scores"], nlohmann::json({0.0, 0.0, 0.0}));
}

}  // namespace
