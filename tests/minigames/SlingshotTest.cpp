// The slingshot in the game's own salon: the rise, the gauge read at the
// tap, the verdict zones, the accessory's flight to its anchor point and the
// end of the stage.

#include <glm/glm.hpp>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/minigames/DrawnGeometry.h"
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
  const engine::Color green(0, 1, 0, 1), yellow(0.9528f, 0.921f, 0.0584f, 1), red(1, 0, 0, 1);
  struct Case {
    float v;
    const char* text;
    float result;
    int anchor;
    engine::Color colour;
  } cases[] = {{0.5f, "Good !", 10, 0, green},       {0.6f, "Good !", 10, 0, green},     {0.4f, "Good !", 10, 0, green},
               {0.8f, "Not bad !", 5, 1, yellow},    {0.2f, "Not bad !", 5, 1, yellow},  {0.65f, "Not bad !", 5, 1, yellow},
               {0.81f, "Ho noo !", 0, 2, red},       {0.19f, "Ho noo !", 0, 2, red}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    SeatGirl();
    StartAiming();
    ShootAt(c.v);
    EXPECT_EQ(lancePierre().success, c.result);
    EXPECT_EQ(Verdict().text, c.text);
    EXPECT_EQ(Verdict().color, c.colour);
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

// ---- what is drawn is what is judged ----------------------------------------------

class SlingshotDrawn : public GirlStage, public testing::WithParamInterface<salon::test::ScreenShape> {
 protected:
  salon::test::ScreenSize screen{GetParam()};
  std::vector<std::string> cues;  // the sounds played, by name
  int listener = engine::Events::AddListener([this](const nlohmann::json& e) {
    if (e["kind"] == "sound") cues.push_back(e["name"].get<std::string>());
  });
  ~SlingshotDrawn() override { engine::Events::RemoveListener(listener); }
  engine::Text& Verdict() { return *ui().textLancePierre; }
  engine::Rect On(const std::string& path) { return engine::ScreenRect(Find("Canvas/Jauge LancePierre/Gauge/" + path)); }
};

// The gauge's drawn fill ends where its value is read, and its drawn zones are the verdicts':
// a player who taps while the fill's end is in the green gets "Good !", on every phone shape.
TEST_P(SlingshotDrawn, TheDrawnFillAndZonesAreTheVerdictsAndTappingInTheGreenIsGood) {
  SeatGirl();
  lancePierre().SetEnabled(true);
  ASSERT_TRUE(RunUntil([&] { return lancePierre().isStart; }, 60));
  bool tapped = false;
  for (int i = 0; i < 600 && !tapped; ++i) {
    Frames(1);
    // Read every frame: the gauge pops in when it appears.
    const engine::Rect gauge = engine::ScreenRect(Find("Canvas/Jauge LancePierre/Gauge"));
    ASSERT_GT(gauge.width, 100);
    EXPECT_GE(gauge.x, 0);
    EXPECT_LE(gauge.x + gauge.width, static_cast<float>(GetParam().width));
    const engine::Rect best = On("Zones/Best"), fair = On("Zones/Fair"), fill = On("Slider/Fill");
    // The zones are seen whole: on the screen, under no prompt.
    const engine::Rect screenRect{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    EXPECT_TRUE(salon::test::Inside(fair, screenRect));
    if (Find("Canvas/Hint LancePierre/Pill").ActiveInHierarchy())
      EXPECT_FALSE(salon::test::Overlap(engine::ScreenRect(Find("Canvas/Jauge LancePierre/Gauge/Zones")), engine::ScreenRect(Find("Canvas/Hint LancePierre/Pill"))));
    // The verdicts' bounds (0.4 to 0.6 good, 0.2 to 0.8 not bad) where they are drawn, within a pixel.
    EXPECT_NEAR(best.x, gauge.x + 0.4f * gauge.width, 1);
    EXPECT_NEAR(best.x + best.width, gauge.x + 0.6f * gauge.width, 1);
    EXPECT_NEAR(fair.x, gauge.x + 0.2f * gauge.width, 1);
    EXPECT_NEAR(fair.x + fair.width, gauge.x + 0.8f * gauge.width, 1);
    // The drawn fill ends at the value the shot reads.
    const float end = fill.x + fill.width;
    EXPECT_NEAR(end, gauge.x + ui().jaugeLancePierre->Value() * gauge.width, 1);
    // Tap when the drawn end is well inside the drawn green (the tap is read a frame later).
    if (i > 30 && end > best.x + 0.3f * best.width && end < best.x + 0.7f * best.width) {
      cues.clear();
      pointer().TapAt({static_cast<float>(GetParam().width) / 2, static_cast<float>(GetParam().height) * 0.6f});
      Frames(2);
      tapped = true;
    }
  }
  ASSERT_TRUE(tapped);
  EXPECT_EQ(Verdict().text, "Good !");
  EXPECT_EQ(lancePierre().success, 10);
  EXPECT_EQ(cues, (std::vector<std::string>{"slingshot", "hit"}));
}

INSTANTIATE_TEST_SUITE_P(Phones, SlingshotDrawn,
                         testing::Values(salon::test::ScreenShape{540, 960}, salon::test::ScreenShape{720, 1560},
                                         salon::test::ScreenShape{1080, 2400}, salon::test::ScreenShape{1080, 2520},
                                         salon::test::ScreenShape{1920, 1080}),
                         [](const auto& info) { return salon::test::ShapeName(info.param); });

}  // namespace
