// The slingshot in the game's own salon: the rise, the gauge read at the
// tap, the verdict zones, the accessory's flight to its anchor point and the
// end of the stage.

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/minigames/GirlStageFixture.h"

using namespace salon;
using engine::Object;
using engine::Vec3;
using salon::test::GirlStage;
using salon::test::kDt;

namespace {

class Slingshot : public GirlStage {
 protected:
  void SetUp() override { SeatGirl(); }
  // Start the stage as the visit controller does; wait until it aims.
  void StartAiming() {
    lancePierre().SetEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return lancePierre().isStart; }, 60));
  }
  // Hold the gauge at v, then tap.
  void ShootAt(float v) {
    ui().activateLancePierre = false;
    ui().jaugeLancePierre->SetValue(v);
    pointer().TapAt({270, 480});
    Frames(2);
  }
  engine::Text& Verdict() { return *ui().textLancePierre; }
  Object& Accessory() { return *lancePierre()._accessory; }
};

TEST_F(Slingshot, TheGaugeZonesGiveTheirVerdictAnchorAndResult) {
  struct Case {
    float v;
    const char* text;
    float result;
    int anchor;
  } cases[] = {{0.5f, "Good !", 10, 0}, {0.6f, "Good !", 10, 0},  {0.4f, "Good !", 10, 0},
               {0.8f, "Not bad !", 5, 1}, {0.2f, "Not bad !", 5, 1}, {0.65f, "Not bad !", 5, 1},
               {0.81f, "Ho noo !", 0, 2}, {0.19f, "Ho noo !", 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    SeatGirl();
    StartAiming();
    ShootAt(c.v);
    EXPECT_EQ(lancePierre().success, c.result);
    EXPECT_EQ(Verdict().text, c.text);
    EXPECT_EQ(lancePierre().target, lancePierre().posAccessories.at(static_cast<size_t>(c.anchor)));
    EXPECT_EQ(Accessory().Parent(), manager().HairRepository->FindChild("Accessories").Get());
    EXPECT_TRUE(lancePierre().lancePierre->GetComponent<engine::Animator>()->IsInState("shoot"));
  }
}

TEST_F(Slingshot, AimingLoadsTheAccessoryInThePouchAtTwoAndAHalfTimesItsSize) {
  // Taps during the rise do nothing.
  lancePierre().SetEnabled(true);
  pointer().TapAt({270, 480});
  Frames(4);
  EXPECT_FALSE(lancePierre().target);
  EXPECT_EQ(lancePierre().success, 0);
  ASSERT_TRUE(RunUntil([&] { return lancePierre().isStart; }, 60));
  EXPECT_FALSE(manager().HairRepository->FindChild("Brush(Clone)")->ActiveSelf());
  EXPECT_EQ(lancePierre().posAccessories.size(), 3u);
  EXPECT_EQ(Accessory().LocalScale(), lancePierre().initScaleAccessory * 2.5f);
  EXPECT_TRUE(ui().activateLancePierre);
  // "extend" pulls the pouch back; the accessory rides in it (a frame behind while it moves).
  Object& pouch = lancePierre().lancePierre->GetChild(0);
  const Vec3 rest = pouch.Position();
  Frames(60);
  EXPECT_GT(glm::distance(pouch.Position(), rest), 0.1f);
  EXPECT_LT(glm::distance(Accessory().Position(), pouch.Position()), 1e-5f);
}

TEST_F(Slingshot, TheFlightTakesDistanceOverSpeedAndLandsExactlyInPlace) {
  StartAiming();
  lancePierre().posAccessories[0]->SetLocalEulerAngles({10, 20, 30});
  ShootAt(0.5f);
  Object& anchor = *lancePierre().target;
  // Put the accessory 1.5 units from its anchor point: at speed 1 it lands 1.5 s later.
  Accessory().SetLocalPosition(anchor.LocalPosition() + Vec3(0, 0, 1.5f));
  int frames = 0;
  while (!lancePierre().end && frames < 200) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames * kDt, 1.5, 1.5 * kDt);
  EXPECT_EQ(Accessory().LocalScale(), lancePierre().initScaleAccessory);
  EXPECT_EQ(Accessory().LocalRotation(), anchor.LocalRotation());
  EXPECT_LT(glm::distance(Accessory().Position(), anchor.Position()), 1e-4f);
  // A tap after the shot changes nothing.
  ui().jaugeLancePierre->SetValue(0.95f);
  pointer().TapAt({270, 480});
  Frames(2);
  EXPECT_EQ(lancePierre().success, 10);
  EXPECT_EQ(Verdict().text, "Good !");
  // The slingshot sinks away; a second after the landing the stage reports.
  Frames(35);
  EXPECT_FALSE(lancePierre().lancePierre->ActiveSelf());
  ASSERT_TRUE(RunUntil([&] { return !lancePierre().Enabled(); }, 40));
  EXPECT_EQ(manager().scores[2], 10);
  EXPECT_FALSE(Find("Canvas/Jauge LancePierre").ActiveSelf());
  EXPECT_EQ(Accessory().Parent(), manager().HairRepository->FindChild("Accessories").Get());
}

}  // namespace
