// The slingshot gauge and the end menu of the interface controller, in the
// small fixture salon.

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/support/SalonFixture.h"

using namespace salon;
using salon::test::SmallSalonFixture;

namespace {

class GaugeAndEndMenu : public SmallSalonFixture {
 protected:
  void SetUp() override { NewVisit(); }
  engine::Object& Row(int i) { return Find("Canvas/Menu Fin").GetChild(0).GetChild(i + 2); }
  float Fill(int i) { return Row(i).GetChild(0).GetComponent<engine::Image>()->FillAmount(); }
  std::string Percent(int i) { return Row(i).GetChild(1).GetChild(0).GetComponent<engine::Text>()->text; }
};

TEST_F(GaugeAndEndMenu, TheGaugeSweepsThereAndBackInTwoSecondsEach) {
  ui().LancePierre(true, false);
  EXPECT_TRUE(Find("Canvas/Jauge LancePierre").ActiveInHierarchy());
  Frames(84);  // 1.4 s of sweeping
  EXPECT_NEAR(ui().LancePierre(false, false), 0.7f, 0.02f);
  // The shot alone does not stop the gauge: the verdict does.
  Frames(36);  // 2.0 s: at the end value
  EXPECT_NEAR(ui().jaugeLancePierre->Value(), 1.0f, 0.02f);
  Frames(60);  // 3.0 s: half way back
  EXPECT_NEAR(ui().jaugeLancePierre->Value(), 0.5f, 0.02f);
  ui().ShowTextLancePierre(engine::Color(1, 0, 0, 1), "Perfect!");
  const float stopped = ui().jaugeLancePierre->Value();
  Frames(30);
  EXPECT_EQ(ui().jaugeLancePierre->Value(), stopped);
  auto verdict = Find("Canvas/Jauge LancePierre").GetChild(1).GetComponent<engine::Text>();
  EXPECT_EQ(verdict->text, "Perfect!");
  EXPECT_EQ(verdict->color, engine::Color(1, 0, 0, 1));
  EXPECT_TRUE(verdict->GetObject().ActiveSelf());
  ui().LancePierre(false, true);
  EXPECT_FALSE(Find("Canvas/Jauge LancePierre").ActiveSelf());
}

TEST_F(GaugeAndEndMenu, AFrameLongerThanASweepTurnsTheDirectionOnce) {
  ui().LancePierre(true, false);
  world.Frame(5.0);  // one long frame
  EXPECT_EQ(ui().speedEffectiveJauge, 0);
  EXPECT_EQ(ui().minimum, 1);
  EXPECT_EQ(ui().maximum, 0);
}

TEST_F(GaugeAndEndMenu, TheEndMenuFillsEachRowInTurnToItsResult) {
  ui().MenuFin({10, 5, 0}, {"Brushing", "Cutting", "Accessory"});
  EXPECT_TRUE(Find("Canvas/Menu Fin").ActiveInHierarchy());
  EXPECT_EQ(Row(1).GetChild(2).GetComponent<engine::Text>()->text, "Cutting");
  Frames(26);  // under 0.45 s: nothing shown yet
  EXPECT_EQ(Fill(0), 0);
  EXPECT_EQ(Percent(0), "0%");
  Frames(20);
  EXPECT_GT(Fill(0), 0);  // the first row grows
  EXPECT_EQ(Fill(1), 0);
  Frames(120);
  EXPECT_EQ(Fill(0), 1.0f);
  EXPECT_EQ(Percent(0), "100%");
  EXPECT_EQ(Fill(1), 0.5f);
  EXPECT_EQ(Percent(1), "50%");
  EXPECT_EQ(Fill(2), 0.0f);
  EXPECT_EQ(Percent(2), "0%");
}

TEST_F(GaugeAndEndMenu, ThePercentageIsWorkedOutInFloatBeforeRounding) {
  // 7.35 x 10 is 73.5 in float (74%), 73.4999... in double (73%).
  ui().MenuFin({7.35f, 0.45f, 9.99f}, {"Shaving", "Cutting", "Coloring"});
  Frames(120);
  EXPECT_EQ(Percent(0), "74%");
  EXPECT_EQ(Percent(1), "5%");
  EXPECT_EQ(Percent(2), "100%");
  EXPECT_FLOAT_EQ(Fill(0), 0.735f);
}

}  // namespace
