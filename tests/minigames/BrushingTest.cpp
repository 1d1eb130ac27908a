// Brushing in the game's own salon: the brush follows a point 400 pixels right
// of the finger (reference pixels: 400 on the 1080-wide reference screen, 200
// on a 540-wide one) on the plane 7.48 units in front of the camera and sweeps
// the tufts away; the stage reports 10 once none is left.

#include <glm/glm.hpp>

#include "engine/runtime/Screen.h"
#include "minigames/brushing/Brosse.h"
#include "tests/minigames/GirlStageFixture.h"

using namespace salon;
using engine::Vec3;
using salon::test::GirlStage;
using salon::test::kDt;

namespace {

class Brushing : public GirlStage {
 protected:
  void SetUp() override { SeatGirl(); }
  // Start the stage on `hair` as the visit controller does.
  void StartOn(engine::Object& hair) {
    brush().hairParent = engine::Handle<engine::Object>(hair);
    brush().SetEnabled(true);
  }
  bool Ended() { return !brush().Enabled() && manager().scores[0] == 10; }
  // Press above the head (no tuft there) and return where the brush went on the screen.
  Vec3 BrushAfterPressAt(engine::Vec2 finger) {
    StartOn(*manager().brushHair);
    Frames(1);
    EXPECT_EQ(brush().brosse->Position(), brush().basePos);
    pointer().PressAt(finger);
    Frames(2);
    return OnScreen(*brush().brosse);
  }
};

// The same salon on a screen of the reference resolution (content/project.json), where a
// reference pixel is a screen pixel.
class BrushingAtTheReferenceSize : public Brushing {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    Brushing::SetUp();
  }
  void TearDown() override { engine::Screen::ResetSize(); }
};

TEST_F(Brushing, NoTuftsEndsOnTheFirstFrameWithTen) {
  engine::Object& empty = engine::CreateObject("Empty");
  StartOn(empty);
  Frames(1);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(brush().frame, 1);
  EXPECT_FALSE(brush().brosse);  // destroyed at the end of that frame
}

TEST_F(BrushingAtTheReferenceSize, TheGoalPointLies400PixelsRightOfTheFingerAt748UnitsDepth) {
  ASSERT_EQ(engine::Screen::Width(), 1080);
  EXPECT_EQ(Brush::GoalOffsetPixels(), 400);
  const Vec3 s = BrushAfterPressAt({200, 1700});  // above the head: touches no tuft
  const Vec3 rest = brush().basePos;
  EXPECT_NEAR(s.x, 600, 0.1f);
  EXPECT_NEAR(s.y, 1700, 0.1f);
  EXPECT_NEAR(s.z, Brush::kGoalDepth, 1e-3f);
  engine::Object& b = *brush().brosse;
  // Held half a second: turned into the working pose at 500 degrees a second.
  Frames(30);
  EXPECT_EQ(brush().targetRot, Vec3(0, 90, -90));
  EXPECT_LT(engine::math::Angle(b.Rotation(), engine::math::FromEuler({0, 90, -90})), 0.01f);
  // Let go: back towards the rest at a tenth of the speed, turned back.
  pointer().Release();
  Frames(1);
  const float away = glm::distance(b.Position(), rest);
  Frames(1);
  EXPECT_NEAR(away - glm::distance(b.Position(), rest), brush().speedTurn / 10 * kDt, 1e-3);
  Frames(600);
  EXPECT_LT(glm::distance(b.Position(), rest), 1e-4f);
  EXPECT_LT(engine::math::Angle(b.Rotation(), brush().baseRot), 0.01f);
}

TEST_F(Brushing, OnA540WideScreenTheGoalPointLies200PixelsRightOfTheFingerAndTheBrushStaysOnTheScreen) {
  ASSERT_EQ(engine::Screen::Width(), 540);
  EXPECT_EQ(Brush::GoalOffsetPixels(), 200);
  const Vec3 s = BrushAfterPressAt({100, 850});
  EXPECT_NEAR(s.x, 300, 0.05f);
  EXPECT_NEAR(s.y, 850, 0.05f);
  EXPECT_NEAR(s.z, Brush::kGoalDepth, 1e-3f);
  // A finger anywhere on the screen's left half keeps the brush's head on the screen.
  for (float x : {0.f, 135.f, 270.f}) {
    pointer().MoveTo({x, 500});
    Frames(2);
    const Vec3 at = OnScreen(*brush().brosse);
    EXPECT_NEAR(at.x, x + 200, 0.05f);
    EXPECT_LT(at.x, engine::Screen::Width());
  }
}

TEST_F(Brushing, OnlyObjectsTaggedHairAreRemoved) {
  engine::Object& hair = *manager().brushHair;
  // An untagged look-alike among the tufts, where the brush passes.
  engine::Object& fake = engine::Instantiate(hair.GetChild(0), hair);
  fake.SetTag("Untagged");
  fake.SetLocalPosition(hair.GetChild(0).LocalPosition());
  StartOn(hair);
  Frames(1);
  std::vector<engine::Handle<engine::Object>> all;
  for (int k = 0; k < hair.ChildCount(); ++k) all.emplace_back(hair.GetChild(k));
  for (int pass = 0; pass < 2; ++pass) {
    for (auto& t : all) {
      if (!t) continue;
      Vec3 s = OnScreen(*t);
      pointer().PressAt({s.x - Brush::GoalOffsetPixels(), s.y});
      Frames(3);
    }
  }
  pointer().Release();
  Frames(30);
  ASSERT_EQ(hair.ChildCount(), 1);
  EXPECT_EQ(&hair.GetChild(0), &fake);
  EXPECT_TRUE(manager().HairRepository->Find("HeadCollider"));  // the head was in the brush's path too
  EXPECT_TRUE(brush().Enabled());  // something is left: the stage goes on
  EXPECT_EQ(manager().scores[0], 0);
}

TEST_F(Brushing, TheEndTestRunsOnlyEveryTenthFrame) {
  engine::Object& hair = engine::CreateObject("OneTuft");
  engine::CreateObject("Tuft", &hair).SetPosition({100, 100, 100});  // out of the brush's reach
  StartOn(hair);
  Frames(3);
  engine::Destroy(hair.GetChild(0));  // as if brushed away
  Frames(7);
  EXPECT_EQ(brush().frame, 10);
  EXPECT_FALSE(Ended());  // frames 1 to 9 do not look
  Frames(1);
  EXPECT_TRUE(Ended());
}

TEST_F(Brushing, EveryTuftOfTheSalonCanBeBrushedAwayByADrag) {
  engine::Object& hair = *manager().brushHair;
  ASSERT_GE(hair.ChildCount(), 30);
  ASSERT_LE(hair.ChildCount(), 80);
  StartOn(hair);
  Frames(1);
  // Each tuft is on the screen with its finger point on the screen too.
  for (int k = 0; k < hair.ChildCount(); ++k) {
    SCOPED_TRACE(hair.GetChild(k).Name());
    const Vec3 s = OnScreen(hair.GetChild(k));
    EXPECT_GE(s.x - Brush::GoalOffsetPixels(), 0);
    EXPECT_LE(s.x, engine::Screen::Width());
    EXPECT_GT(s.y, 0);
    EXPECT_LT(s.y, engine::Screen::Height());
  }
  EXPECT_TRUE(BrushAway(hair));
  EXPECT_TRUE(RunUntil([&] { return Ended(); }, 20));
}

}  // namespace
