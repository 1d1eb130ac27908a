// The clipper shaving stage: in the game's own salon, and the clipper's
// trigger in a small scene of its own.

#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "minigames/shave/tondeuse.h"
#include "tests/minigames/BoyVisitFixture.h"

using namespace salon;
using salon::test::BoyVisit;

namespace {

// Drives the shaving stage through the visit's own objects, either with a pointer that shaves by
// hand or with no pointer at all, and reads the outcome from the progress bar, the stage's fields
// and the first score. The two ways in differ: a closing tap leaves the stage waiting for a press
// on the customer, while a direct close lets the bar run at once.
class Shaving : public BoyVisit {
 protected:
  engine::Text& BarText() { return *Find("Canvas/Progress bar").GetChild(1).GetComponent<engine::Text>(); }
  float BarFill() { return Find("Canvas/Progress bar").GetChild(0).GetComponent<engine::Image>()->FillAmount(); }
  // Start stage 1 by the message alone: no pointer release is seen, so the shaving step runs at once.
  void StartUntouched() {
    SeatBoy();
    ui().CloseTransitionPanel();
  }
  // A stand-in hair set of `n` pieces, made in the scene.
  engine::Handle<engine::Object> Pieces(const std::string& name, int n) {
    engine::Object& o = engine::CreateObject(name);
    for (int i = 0; i < n; ++i) engine::CreateObject("p", &o);
    return engine::Handle<engine::Object>(o);
  }
};

TEST_F(Shaving, AHeldPointerOnTheCustomerRemovesTheSideHairAndTheStageEnds) {
  SeatBoy();
  ClosePanel(100);
  EXPECT_TRUE(Find("ClipperRig/Tondeuse").ActiveSelf());
  ShaveByHand();
  EXPECT_EQ(BarText().text, "FINISH !");
  EXPECT_EQ(BarText().verticalOverflow, engine::VerticalWrapMode::Overflow);
  // Integer division: a set of 57 pieces allows at most 4 to remain, so a set of fewer than 10
  // could never pass.
  EXPECT_LT(SideHairLeft(), manager().customer()->_hairSide()->ChildCount() / 10);
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 100));
  EXPECT_FALSE(Find("ClipperRig/Tondeuse").ActiveSelf());
  EXPECT_FALSE(Find("Canvas/Progress bar").ActiveSelf());
  EXPECT_GT(manager().scores[0], 9.0f);
}

TEST_F(Shaving, AfterTheClosingTapItWaitsForThePlayerToPointAtTheCustomer) {
  SeatBoy();
  // The tap that closes the panel must not count as the start, so even after 120 frames the stage
  // is still waiting.
  ClosePanel(120);
  EXPECT_TRUE(shave().verifClic);
  EXPECT_FALSE(shave().startShaving);
  EXPECT_EQ(shave().count, 0);  // nothing moves while waiting
  pointer().MoveTo({5, 5});     // a corner: the ray meets no customer
  Frames(5);
  EXPECT_FALSE(shave().startShaving);
  pointer().TapAt(HeadOnScreen());
  Frames(1);
  EXPECT_TRUE(shave().startShaving);
  EXPECT_EQ(BarText().text, "0%");
  // The running percentage is truncated; only the closing "FINISH !" may overflow its box.
  EXPECT_EQ(BarText().verticalOverflow, engine::VerticalWrapMode::Truncate);
}

// Untouched, the chair turns at four times its held speed: a full turn (36 tens of degrees) in
// 27 / speed seconds, 1.35 s at the component's default speed of 20.
TEST_F(Shaving, UntouchedTheBarFinishesAtAFillOf0995AfterAQuarterOfAHeldTurnAndReportsOneSecondLater) {
  StartUntouched();
  const float speed = shave().speedTurnShaving;
  int frames = 0;
  while (shave().shaving && frames < 400) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames * salon::test::kDt, 27 / speed, 0.03);
  EXPECT_EQ(BarText().text, "FINISH !");
  EXPECT_EQ(BarFill(), 1.0f);
  EXPECT_GE(shave().count / 36, 0.995f);
  EXPECT_LT((shave().count - 4 * speed * salon::test::kDt / 3) / 36, 0.995f);  // one frame earlier it was not yet
  Frames(58);
  EXPECT_FALSE(PanelOpen());
  Frames(3);
  EXPECT_TRUE(PanelOpen());
  EXPECT_EQ(manager().scores[0], 0);  // nothing was shaved
}

// A person lets go only once they see the clipper stop at the top, and presses again once they
// see it back: some 0.2 s each time, while the chair turns on. The salon's blade and chair
// speed leave such a player most of the hair to shave, and one twice as slow clearly less.
TEST_F(Shaving, APlayerWhoReactsAFifthOfASecondLateStillShavesMostOfTheSideHair) {
  auto shaveWithReaction = [&](int frames) {
    SeatBoy();
    ClosePanel(100);
    pointer().TapAt(HeadOnScreen());
    Frames(3);
    int waited = 0;
    for (int i = 0; i < 3000 && shave().shaving; ++i) {
      const bool held = engine::Input::GetMouseButton(0);
      const bool due = held ? shave().endHeadShave : shave().ShavePosOK;
      waited = due ? waited + 1 : 0;
      if (due && waited > frames) {
        if (held) pointer().Release();
        else pointer().PressAt(HeadOnScreen());
        waited = 0;
      }
      Frames(1);
    }
    if (engine::Input::GetMouseButton(0)) pointer().Release();
    const int total = manager().customer()->_hairSide()->ChildCount();
    return static_cast<float>(total - SideHairLeft()) / static_cast<float>(total);
  };
  const float attentive = shaveWithReaction(12);  // 0.2 s
  EXPECT_GE(attentive, 0.75f);
  const float slow = shaveWithReaction(30);  // 0.5 s
  EXPECT_LT(slow, attentive - 0.15f);
}

struct ShareRow {
  int removed;  // of 100 pieces
  float score;
};

class ShavingShare : public Shaving, public ::testing::WithParamInterface<ShareRow> {};

TEST_P(ShavingShare, GivesTenAbove98PercentElseTheShareTimesTen) {
  StartUntouched();
  // Both sets are swapped in once the stage has started and before it reports, so the score comes
  // from these counts: with 98 removed, 2 of 100 are left and the share is 0.98.
  shave().hairBase = Pieces("Base", 100);
  shave().hairCustomer = Pieces("Left", 100 - GetParam().removed);
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 300));
  EXPECT_FLOAT_EQ(manager().scores[0], GetParam().score);
}

// 98 and 99 sit on either side of the limit: exactly 98 percent still scores 9.8, and 99 is
// rounded up to the full 10. The removed count names each case, so it must differ from row to row.
INSTANTIATE_TEST_SUITE_P(Rows, ShavingShare,
                         ::testing::Values(ShareRow{100, 10}, ShareRow{99, 10}, ShareRow{98, 9.8f}, ShareRow{50, 5},
                                           ShareRow{0, 0}),
                         [](const auto& info) { return "removed" + std::to_string(info.param.removed); });

TEST_F(Shaving, AtTheEndOfTheHeadTheBarHoldsUntilTheClipperIsBackAtRest) {
  SeatBoy();
  ClosePanel(100);
  // This first tap only starts the shaving; the press that follows is the one that sends the
  // clipper to the head.
  pointer().TapAt(HeadOnScreen());
  Frames(3);
  pointer().PressAt(HeadOnScreen());
  ASSERT_TRUE(RunUntil([&] { return shave().endHeadShave; }, 300));
  Frames(1);
  const float count = shave().count;
  const engine::Quat chair = Find("ChairStand/MovingChair").Rotation();
  Frames(20);  // still held
  EXPECT_EQ(shave().count, count);
  EXPECT_NE(Find("ChairStand/MovingChair").Rotation(), chair);  // the chair turns on
  pointer().Release();
  Frames(1);
  EXPECT_TRUE(shave().ShavePosOK);
  EXPECT_FALSE(shave().endHeadShave);
  EXPECT_TRUE(shave().avanceClipper);
  Frames(2);
  EXPECT_GT(shave().count, count);
}

TEST_F(Shaving, TwoEnablesMakeTheClipper196TimesItsSceneSize) {
  SeatBoy();
  // Read before the panel closes, because closing it enables the stage for the first time. The
  // scale builds up with each enable: 1.4 * 1.4 = 1.96.
  const engine::Vec3 size = Find("ClipperRig/Tondeuse").LocalScale();
  ui().CloseTransitionPanel();
  shave().SetEnabled(false);
  shave().SetEnabled(true);
  const engine::Vec3 now = Find("ClipperRig/Tondeuse").LocalScale();
  EXPECT_NEAR(now.x / size.x, 1.96f, 1e-5f);
  EXPECT_NEAR(now.z / size.z, 1.96f, 1e-5f);
}

// The clipper's trigger in a scene of its own: a no-hair zone and two hair pieces.
class ClipperTrigger : public ::testing::Test {
 protected:
  ClipperTrigger() {
    engine::Object& stage = engine::CreateObject("Stage");
    shaveRef = &stage.AddComponent<ShaveTopDown>();
    shaveRef->SetEnabled(false);
    spray = &engine::CreateObject("Spray").AddComponent<engine::ParticleSystem>();
    shaveRef->hairParticle = engine::Handle<engine::ParticleSystem>(spray);
    clipper = &Box("Clipper", {5, 0, 0}, 0.2f, "Untagged", true);
    clipper->AddComponent<tondeuse>().shaveRef = engine::Handle<ShaveTopDown>(shaveRef);
    Box("Zone", {0, 0, 0}, 1, tondeuse::kStopParticle);
  }
  engine::Object& Box(const std::string& name, engine::Vec3 at, float size, const std::string& tag, bool trigger = false) {
    engine::Object& o = engine::CreateObject(name);
    o.SetTag(tag);
    o.SetPosition(at);
    auto& b = o.AddComponent<engine::BoxCollider>();
    b.SetSize(engine::Vec3(size));
    b.SetTrigger(trigger);
    return o;
  }
  void MoveClipper(engine::Vec3 to) {
    clipper->SetPosition(to);
    world.Frame(world.Settings().fixedStep);
  }
  engine::World world;
  ShaveTopDown* shaveRef;
  engine::ParticleSystem* spray;
  engine::Object* clipper;
};

TEST_F(ClipperTrigger, RemovesNoHairInsideANoHairZoneAndRemovesItAgainOnceOut) {
  engine::Handle<engine::Object> inside(Box("HairIn", {0.3f, 0, 0}, 0.1f, tondeuse::kHair));
  engine::Handle<engine::Object> outside(Box("HairOut", {2, 0, 0}, 0.1f, tondeuse::kHair));
  spray->Play();
  // The flag and the spray are both switched on beforehand, so that entering the zone has
  // something to turn off.
  shaveRef->startTouchingHair = true;
  // The clipper covers -0.4 to -0.2 here: inside the zone but short of the piece at 0.25 to 0.35.
  MoveClipper({-0.3f, 0, 0});  // into the zone
  EXPECT_FALSE(clipper->GetComponent<tondeuse>()->checkHair);
  EXPECT_FALSE(shaveRef->startTouchingHair);
  EXPECT_FALSE(spray->IsPlaying());
  MoveClipper({0.3f, 0, 0});  // onto a piece, still in the zone
  MoveClipper({0.3f, 0, 0});
  EXPECT_TRUE(inside);
  MoveClipper({2, 0, 0});  // out of the zone, onto the other piece
  EXPECT_TRUE(clipper->GetComponent<tondeuse>()->checkHair);
  // The previous step both left the zone and met the piece; a second step in the same place gives
  // the clipper time to remove it.
  MoveClipper({2, 0, 0});
  EXPECT_FALSE(outside);
  EXPECT_TRUE(shaveRef->startTouchingHair);
}

TEST_F(ClipperTrigger, TheHeadStartsTheClimbAndTheEndOfTheHeadEndsIt) {
  shaveRef->avanceClipper = true;
  // The two boxes are 2.5 apart in y, so the clipper, 0.2 wide, touches one at a time and each
  // flag can be tied to its own contact.
  Box("Head", {0, 5, 0}, 0.5f, tondeuse::kPlayer);
  Box("End", {0, 8, 0}, 0.5f, tondeuse::kEndShave);
  MoveClipper({0, 5, 0});
  EXPECT_FALSE(shaveRef->avanceClipper);
  EXPECT_FALSE(shaveRef->endHeadShave);
  MoveClipper({0, 8, 0});
  EXPECT_TRUE(shaveRef->endHeadShave);
}

}  // namespace
