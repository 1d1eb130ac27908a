// A girl's whole visit, and skip runs, from the first transition panel to the
// filled end menu, played through the pointer on the game's own salon content.

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "tests/minigames/GirlStageFixture.h"

using namespace salon;
using engine::Vec3;
using salon::test::GirlStage;
using salon::test::kDt;

namespace {

class GirlVisit : public GirlStage {
 protected:
  void SetUp() override {
    listener_ = engine::Events::AddListener([this](const nlohmann::json& e) {
      if (e["kind"] == "stage" || e["kind"] == "ending") events.push_back(e);
    });
  }
  void TearDown() override { engine::Events::RemoveListener(listener_); }
  float Fov() { return camera().fieldOfView; }
  bool EndMenuOpen() { return Find("Canvas/Menu Fin").ActiveSelf(); }
  std::string Title(int i) {
    return Find("Canvas/Menu Fin").GetChild(0).GetChild(i + 2).GetChild(2).GetComponent<engine::Text>()->text;
  }

  // Cut the four strands at their markers, as a finger would; the axe stage is seen at `fov`
  // degrees (a skip run never sets it: its camera keeps the salon's).
  void CutAtTheMarkers(float fov = 60) {
    for (int j = 0; j < 4; ++j) {
      SCOPED_TRACE(j);
      ASSERT_TRUE(RunUntil([&] { return cutAxe().canMove; }, 200));
      EXPECT_EQ(Fov(), fov);
      ASSERT_TRUE(TapOverSegment(cutAxe().tabLines[static_cast<size_t>(j)] - 1));
      ASSERT_TRUE(CutDone(j + 1));
    }
  }
  // Tap when the gauge is between 0.4 and 0.6 (one frame of sweep ahead).
  void ShootGood() {
    ASSERT_TRUE(RunUntil([&] { return lancePierre().isStart; }, 200));
    ASSERT_TRUE(RunUntil([&] {
      const float v = ui().jaugeLancePierre->Value();
      return v > 0.45f && v < 0.55f;
    }, 400));
    pointer().TapAt({270, 480});
    Frames(2);
    ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 600));
  }

  std::vector<nlohmann::json> events;
  int listener_ = 0;
};

TEST_F(GirlVisit, BrushingTheAxeAndTheSlingshotFillTheEndMenu) {
  SeatGirl();
  Manager& m = manager();
  engine::LogCapture log;
  ClosePanel(10);
  EXPECT_TRUE(brush().Enabled());
  EXPECT_EQ(brush().hairParent, m.brushHair);
  ASSERT_TRUE(BrushAway(*m.brushHair));
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 30));
  EXPECT_EQ(m.scores[0], 10);
  EXPECT_FALSE(brush().Enabled());
  EXPECT_TRUE(cutAxe().Enabled());  // prepared: the hair lies on the plank
  EXPECT_EQ(Fov(), 60);

  ClosePanel(10);
  CutAtTheMarkers();
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 30));
  EXPECT_EQ(m.scores[1], 10);
  EXPECT_EQ(Fov(), 74);  // from the end of the axe stage on

  // Stage 3: the finished hairstyle replaces the cut hair, the chair turns in 0.8 s.
  engine::Handle<engine::Object> cutHair = m.Hair;
  ClosePanel(0);
  EXPECT_FALSE(cutHair->ActiveSelf());
  EXPECT_NE(m.Hair, cutHair);
  EXPECT_EQ(m.Hair->Name(), m.customer()->previewHairTop()->Name() + "(Clone)");
  EXPECT_EQ(m.Hair->Parent(), m.HairRepository.Get());
  EXPECT_EQ(m.actualCustomer->Parent(), m.MovingChair.Get());
  const engine::Quat working = engine::math::FromEuler({-90, 180, 0});
  Frames(static_cast<int>(0.4 / kDt));
  EXPECT_GT(engine::math::Angle(m.MovingChair->LocalRotation(), working), 1);
  Frames(static_cast<int>(0.4 / kDt) + 2);
  EXPECT_LT(engine::math::Angle(m.MovingChair->LocalRotation(), working), 0.01f);
  EXPECT_TRUE(lancePierre().Enabled());
  ShootGood();
  EXPECT_EQ(m.scores[2], 10);
  EXPECT_EQ(Fov(), 74);

  ClosePanel(60);
  EXPECT_TRUE(EndMenuOpen());
  EXPECT_EQ(Title(2), "Accessory");
  EXPECT_EQ(log.ErrorCount(), 0);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events.back()["kind"], "ending");
  EXPECT_EQ(events.back()["scores"], nlohmann::json({10.0, 10.0, 10.0}));
}

TEST_F(GirlVisit, ASkipRunGoesFromTheAxeToTheSlingshotAndTheEndMenuForEitherGender) {
  for (const bool boy : {false, true}) {
    SCOPED_TRACE(boy ? "boy" : "girl");
    events.clear();
    engine::PlayerPrefs::SetInt(Manager::kGenderKey, boy ? 1 : 0);
    ASSERT_TRUE(world.LoadSceneNow("Salon"));
    Manager& m = manager();
    m.skipBrushing = true;
    const float salonFov = Fov();
    Frames(1);
    ASSERT_EQ(m.customer()->gender(), boy ? Customer::Gender::boy : Customer::Gender::girl);
    ToPreview();
    Tap("Canvas/AcceptCustomer/Yes");
    ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }));
    engine::LogCapture log;
    // Seated: the brushing counts as done, the axe game is ready.
    EXPECT_EQ(m.scores[0], 10);
    EXPECT_TRUE(cutAxe().Enabled());
    EXPECT_TRUE(cam().anim->IsInState("SkipBrushing"));
    Frames(100);
    ClosePanel(10);
    EXPECT_FALSE(brush().Enabled());
    CutAtTheMarkers(salonFov);
    ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 30));
    EXPECT_EQ(m.scores[1], 10);
    // The next close starts the slingshot, not the axe again.
    ClosePanel(10);
    EXPECT_TRUE(lancePierre().Enabled());
    EXPECT_FALSE(cutAxe().canMove);
    ShootGood();
    EXPECT_EQ(m.scores[2], 10);
    ClosePanel(60);
    EXPECT_TRUE(EndMenuOpen());
    EXPECT_EQ(Title(0), "Brushing");
    EXPECT_EQ(Title(2), "Accessory");
    EXPECT_EQ(log.ErrorCount(), 0);
    ASSERT_EQ(events.size(), 3u);  // stages 2 and 3, then the ending
    EXPECT_EQ(events.back()["scores"], nlohmann::json({10.0, 10.0, 10.0}));
  }
}

}  // namespace
