// The single controller in a small fixture salon (tests/fixtures/single-controller):
// the customer cycle, the transition counter, the top cut, the colouring and the
// end, driven through its operations, frames and the pointer.

#include "singlecontroller/GameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "app/GameTypes.h"
#include "customers/People.h"
#include "engine/world/Content.h"
#include "engine/content/ProjectFile.h"
#include "engine/world/RegisterEngineTypes.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/world/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "singlecontroller/fill_pourcent.h"
#include "tests/support/Probe.h"
#include "visit/CameraOrbitPreview.h"

namespace salon {
// Follows the single controller through a customer's visit in a fixture scene: preview, acceptance
// or refusal, shaving, top cut, colouring and the end menu. The tests call its operations as
// buttons and animations would, then let frames pass, because many effects come a frame or some
// seconds later. Customers, hair and helmet are held by handles or looked up again, since the
// controller destroys and replaces them along the way. One log spans each test, and several tests
// end by requiring it to hold no errors. The struct here passes BtnRdm on to the test that counts
// the deals.
struct GameManagerTestAccess {
  static void BtnRdm(GameManager& g) { g.BtnRdm(); }
};
}  // namespace salon

namespace {

using engine::Object;
using engine::Vec3;
using salon::GameManager;

constexpr double kDt = 1.0 / 60;
const std::string kRoot = std::string(SALON_FIXTURES_DIR) + "/single-controller";

// Called while the world is being built, so the engine, game and probe types are registered before
// any scene that uses them is loaded.
engine::ProjectSettings Settings() {
  engine::RegisterEngineTypes();
  salon::RegisterGameTypes();
  engine::RegisterTypes<salon::test::Probe>();
  return engine::LoadProject(kRoot);
}

class SingleController : public ::testing::Test {
 protected:
  SingleController() : world(Settings()) {
    // A fixed seed makes the random customers and deals the same in every run.
    engine::Random::Seed(3);
    engine::UseContent(world, kRoot);
    // The journal is shared between tests, and one of them counts its entries, so it starts empty.
    salon::test::Journal().clear();
    Load();
  }

  // The table tests call this again for each row, to start from a fresh scene with nothing left of
  // the row before.
  void Load() {
    ASSERT_TRUE(world.LoadSceneNow("Shop"));
    Frames(1);  // the hair groups are known one frame after the set-up
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  // Rounds to the nearest whole frame: 1.05 seconds is 63 frames.
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  template <class F>
  bool RunUntil(F done, int limit = 1200) {
    // The condition is asked before each frame, so one that already holds costs no time. The
    // default limit of 1200 frames is 20 seconds.
    for (int i = 0; i < limit && !done(); ++i) world.Frame(kDt);
    return done();
  }
  Object& Find(const std::string& path) { return *world.ActiveScene().Find(path); }
  // Looked up at each call because loading the scene again replaces the controller.
  GameManager& gm() { return *world.ActiveScene().FindObjectOfType<GameManager>(); }
  salon::People& people() { return *gm().actualCustomer->GetComponent<salon::People>(); }
  engine::Animator& Anim(const std::string& path) { return *Find(path).GetComponent<engine::Animator>(); }
  salon::fill_pourcent& bars() { return *Find("Canvas/Menu").GetComponent<salon::fill_pourcent>(); }
  // Show the preview and wait the frame it takes.
  void ToPreview() {
    gm().StartCamFinished();
    Frames(2);
  }
  // The customer's cut choice and the slider's stop, through the slider's message.
  void TopCut(int button, int wanted, int grade) {
    // The wanted cut is set first, because ReadyCutTop compares the button with it and stores the
    // answer that the score later uses.
    people().goodCut = wanted;
    gm().ReadyCutTop(button);
    Frames(1);
    Find("Rig").SendMessage("SliderStopped", grade);
  }

  // Declared before the world, so it is built first and destroyed last and catches lines from the
  // loading of the scene too.
  engine::LogCapture log;
  engine::World world;
};

// ---- customer cycle -----------------------------------------------------------------

TEST_F(SingleController, TheSixOrdersOfTheCutButtonsComeUpAboutEquallyOften) {
  Object& panel = *gm().selectHairCut;
  std::vector<Vec3> home;
  // The three places are at x -340, 0 and 340, all at y 130; a deal may only swap the buttons
  // among them.
  for (int i = 0; i < 3; ++i) home.push_back({-340.0f + 340.0f * static_cast<float>(i), 130, 0});
  auto order = [&] {
    std::string key;
    for (int i = 0; i < 3; ++i) {
      Vec3 p = panel.GetChild(i).GetComponent<engine::RectTransform>()->AnchoredPosition3D();
      auto at = std::find(home.begin(), home.end(), p);
      EXPECT_NE(at, home.end()) << "button " << i << " left the three places";
      // Digit i is the place of button i, so "201" means the first button is on the right, the
      // second on the left and the third in the middle.
      key += std::to_string(at - home.begin());
    }
    return key;
  };
  // The set-up dealt the three places out once already.
  std::string first = order();
  // Three different digits mean that no two buttons share a place.
  EXPECT_EQ((std::set<char>(first.begin(), first.end())).size(), 3u);

  std::map<std::string, int> seen;
  constexpr int kDeals = 1200;
  for (int n = 0; n < kDeals; ++n) {
    // The buttons go back to their first places before each deal, so each count measures one deal
    // alone and not a chain of them.
    for (int i = 0; i < 3; ++i) panel.GetChild(i).GetComponent<engine::RectTransform>()->SetAnchoredPosition3D(home[static_cast<size_t>(i)]);
    salon::GameManagerTestAccess::BtnRdm(gm());
    ++seen[order()];
  }
  ASSERT_EQ(seen.size(), 6u);
  // With 1200 deals over six orders the standard deviation is the root of 1200 x 1/6 x 5/6, about
  // 12.9, so the margin of 60 is some 4.6 of them.
  for (const auto& [key, count] : seen) {
    // 200 expected; the bounds sit more than four standard deviations out.
    EXPECT_GT(count, 140) << key;
    EXPECT_LT(count, 260) << key;
  }
}

TEST_F(SingleController, ThePreviewShowsOneFrameAfterTheCallWithOnlyTheWantedTopHair) {
  gm().StartCamFinished();
  // The trigger may still be waiting or may already have moved the animator on, so either state
  // will do.
  EXPECT_TRUE(Anim(gm().actualCustomer->Path()).IsTriggerSet("Conversation") ||
              Anim(gm().actualCustomer->Path()).IsInState("Talk"));
  EXPECT_FALSE(Find("Canvas/Bulle").ActiveSelf());
  EXPECT_FALSE(Find("Canvas/AcceptCustomer").ActiveSelf());
  Object& preview = *gm().preview;
  // The preview may have no animator, but one that it has must be off.
  EXPECT_FALSE(preview.GetComponent<engine::Animator>() && preview.GetComponent<engine::Animator>()->Enabled());
  EXPECT_TRUE(engine::math::Approximately(preview.Position(), Find("PreviewPoint").Position() + Vec3(0, 0, 0.4f)));

  Frames(1);
  EXPECT_TRUE(Find("Canvas/Bulle").ActiveSelf());
  EXPECT_TRUE(Anim("Canvas/Bulle").IsInState("PreviewBulle"));
  EXPECT_TRUE(Find("Canvas/AcceptCustomer").ActiveSelf());
  EXPECT_TRUE(Find("PreviewPoint").GetComponent<salon::CameraOrbitPreview>()->activeRotation);

  // After the destructions of that frame: the head's own first child and the wanted top hair only.
  Object& head = GameManager::HeadOf(preview);
  ASSERT_EQ(head.ChildCount(), 2);
  EXPECT_EQ(head.GetChild(0).Name(), "HeadMesh");
  const Object& wanted = *people().hairPreview[1];
  EXPECT_EQ(head.GetChild(1).Name(), wanted.Name() + "(Clone)");
  // The preview hair that was not wanted has been destroyed, so its handle reads as empty.
  EXPECT_FALSE(people().hairPreview[0]);
  // The material read is the one the preview's hair shows.
  EXPECT_EQ(gm().matPreview, head.GetChild(1).GetChild(0).GetComponent<engine::Renderer>()->GetSharedMaterial());
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(SingleController, AcceptHidesTheBubbleAtOnceAndOpensThePanelOneSecondLater) {
  ToPreview();
  const double t0 = world.TimeNow();
  gm().AcceptCustomer();
  EXPECT_FALSE(Find("Canvas/Bulle").ActiveSelf());
  EXPECT_FALSE(Find("Canvas/AcceptCustomer").ActiveSelf());
  // Runs up to one frame short of the full second; the 1e-9 absorbs the rounding of the added
  // frame times. The panel must then open within the single frame that follows.
  while (world.TimeNow() + 1e-9 < t0 + 1 - kDt) {
    world.Frame(kDt);
    ASSERT_FALSE(Find("Canvas/Transition").ActiveSelf()) << "at " << world.TimeNow() - t0;
  }
  Frames(1);
  EXPECT_TRUE(Find("Canvas/Transition").ActiveSelf());
  EXPECT_TRUE(Anim("Canvas/Transition").IsTriggerSet("ChangeGame"));
  EXPECT_TRUE(Anim("Rig").IsInState("ToHairCut"));
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(SingleController, AfterADeclineTheNextCustomerWalksInAndCanBeAnswered) {
  ToPreview();
  // A handle and not a reference, because it turns empty when the customer is destroyed, and the
  // wait further down watches for that.
  engine::Handle<Object> first = gm().actualCustomer;
  const Vec3 start = first->Position();
  const engine::Quat turn = first->Rotation();
  gm().DeclineCustomer();
  EXPECT_FALSE(Find("Canvas/AcceptCustomer").ActiveSelf());
  // Nothing moves for a second.
  for (int i = 0; i < 59; ++i) {
    world.Frame(kDt);
    ASSERT_TRUE(engine::math::Approximately(first->Position(), start));
    ASSERT_LT(engine::math::Angle(first->Rotation(), turn), 0.01f);
  }
  // Together with the 59 frames above this makes 61, just past the one-second wait.
  Frames(2);
  EXPECT_GT(engine::math::Angle(first->Rotation(), turn), 1.0f) << "the turn has begun";
  EXPECT_TRUE(Anim(first->Path()).IsTriggerSet("Exiting"));
  // The walk-out ends with the customer gone and the next one created in the same step.
  ASSERT_TRUE(RunUntil([&] { return !first; }, 400));
  // Checked without another frame, so the next customer must exist in the very frame in which the
  // old one goes.
  ASSERT_TRUE(gm().newCustomer);
  Object& next = *gm().newCustomer;
  // The next customer is created 10 units behind the first one's place. Having moved less than
  // half a unit, it has only just set off.
  EXPECT_LT(next.Position().z, start.z - 9.5f);
  EXPECT_GT(next.Position().z, start.z - 10.0f) << "it started walking in at once";
  EXPECT_FALSE(gm().preview) << "the old preview went";
  // It walks in, turns, and is asked in turn.
  ASSERT_TRUE(RunUntil([&] { return Find("Canvas/AcceptCustomer").ActiveSelf(); }, 200));
  EXPECT_TRUE(engine::math::Approximately(next.Position(), start));
  EXPECT_EQ(gm().actualCustomer.Get(), &next);
  // The controller's handles to the head and the side hair must move on with the customer, or the
  // later stages would reach for hair that is gone.
  EXPECT_EQ(gm().head.Get(), &GameManager::HeadOf(next));
  EXPECT_EQ(gm().hairCote.Get(), GameManager::HeadOf(next).FindChild("HairCote").Get());
  EXPECT_TRUE(gm().preview);
  gm().AcceptCustomer();
  Seconds(1.1);
  EXPECT_TRUE(Find("Canvas/Transition").ActiveSelf());
  // gtest evaluates the streamed part only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_EQ(log.ErrorCount(), 0) << log.Texts(engine::LogLevel::Error).front();
}

// ---- transition counter and stages --------------------------------------------------

TEST_F(SingleController, EachCloseOfThePanelStartsWhatTheCounterSays) {
  ToPreview();
  // Calls the step after the acceptance directly, which saves the one-second wait.
  gm().MoveToHairCut();
  Object& panel = Find("Canvas/Transition");
  // One close of the panel: the stage that has just ended, and the checks on what the close sets
  // going.
  struct Row {
    const char* after;
    std::function<void()> expect;
  };
  const std::vector<Row> table = {
      {"the acceptance: shaving set-up",
       [&] {
         EXPECT_TRUE(Find("Rig/Backdrop").ActiveSelf());
         EXPECT_FALSE(gm().actualCustomer->GetComponent<engine::Animator>()->Enabled());
         Object& frame = Find("Canvas/Bulle").GetChild(2);
         EXPECT_TRUE(Find("Canvas/Bulle").ActiveSelf());
         EXPECT_FALSE(Find("Canvas/Bulle").GetChild(0).ActiveSelf());
         EXPECT_EQ(frame.GetComponent<engine::Image>()->color, engine::Color(1, 1, 1, 0.7f));
         EXPECT_EQ(frame.GetComponent<engine::RectTransform>()->AnchoredPosition3D(), Vec3(-362.5f, 665, 0));
         EXPECT_EQ(frame.GetChild(0).LocalScale(), Vec3(1.3f, 1.3f, 0));
         EXPECT_TRUE(gm().Shaving());
         // The size of the falling hair follows the customer's top hair: a first piece with a z
         // scale of 0.1 gives particles of 0.7.
         EXPECT_EQ(gm().tondeuseParticle->startSize, gm().TopHair->GetChild(0).LocalScale().z * 7);
       }},
      {"the shaving: top cut",
       [&] {
         EXPECT_FALSE(panel.ActiveSelf());
         EXPECT_TRUE(Anim("Rig").IsInState("ToTopHeadHairCut"));
         EXPECT_FALSE(Find("Clipper").ActiveSelf());
         EXPECT_TRUE(Find("Canvas/SelectHairCut").ActiveSelf());
         EXPECT_FALSE(Find("Canvas/Progress").ActiveSelf());
       }},
      {"the top cut: reminder bubble", [&] { EXPECT_TRUE(Find("Canvas/Bulle").ActiveSelf()); }},
      {"the colouring: nothing more",
       [&] {
         EXPECT_FALSE(Find("Canvas/Bulle").ActiveSelf());
         // Still open because no cut was chosen in this test; the closes alone moved the counter
         // on.
         EXPECT_TRUE(Find("Canvas/SelectHairCut").ActiveSelf());
       }},
  };
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].after);
    // The bubble is hidden by hand before the third and fourth closes, so that the third is seen
    // to show it and the fourth to leave it hidden.
    if (i == 2 || i == 3) Find("Canvas/Bulle").SetActive(false);
    panel.SetActive(true);
    Anim("Canvas/Transition").SetTrigger("ChangeGame");
    // There are three tick triggers for four closes, so the fourth close uses the first one again.
    Anim("Canvas/Transition").SetTrigger(GameManager::kChecked[i % 3]);
    gm().CloseTransition();
    EXPECT_FALSE(panel.ActiveSelf());
    // Both triggers must be cleared, or a leftover one could fire when the panel is next shown.
    EXPECT_FALSE(Anim("Canvas/Transition").IsTriggerSet("ChangeGame"));
    EXPECT_FALSE(Anim("Canvas/Transition").IsTriggerSet(GameManager::kChecked[i % 3]));
    EXPECT_EQ(gm().counterCloseTransition, static_cast<int>(i) + 1);
    Frames(1);
    table[i].expect();
  }
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(SingleController, TheShavingStageRunsWhileThePlayerPointsAndEndsWithTheFirstTick) {
  ToPreview();
  Object& chair = *gm().movingChair;
  const engine::Quat before = chair.Rotation();
  // The tap that closes the panel ends with a release, as a finger's would.
  world.Service<engine::InputSystem>().PressAt({10, 10});
  Frames(1);
  world.Service<engine::InputSystem>().Release();
  gm().CloseTransition();
  Frames(3);
  EXPECT_FALSE(Find("Canvas/Progress").ActiveSelf()) << "waiting for the player to point at the customer";
  // Pointing at the customer starts it; nobody holds, so the chair turns fast.
  engine::Vec3 onHead = engine::Camera::Main()->WorldToScreenPoint(gm().head->Position());
  world.Service<engine::InputSystem>().MoveTo({onHead.x, onHead.y});
  Frames(1);
  EXPECT_TRUE(Find("Canvas/Progress").ActiveSelf());
  const double t0 = world.TimeNow();
  ASSERT_TRUE(RunUntil([&] { return gm().progressBarText->text == "FINISH !"; }, 200));
  // Measured from the frame in which the bar appeared to the one that shows FINISH.
  EXPECT_NEAR(world.TimeNow() - t0, 1.35, 0.05);
  EXPECT_EQ(gm().progressFiller->FillAmount(), 1.0f);
  // The angle is the smallest one between the two rotations, so a full turn reads as almost 0. It
  // cannot tell a full turn from none, which is why the full bar is checked as well.
  EXPECT_LT(engine::math::Angle(chair.Rotation(), before), 3.0f) << "close to one full turn";
  EXPECT_TRUE(engine::math::Approximately(gm().tondeuse->LocalPosition(), {0, 0, 0}));
  EXPECT_FALSE(Find("Canvas/Transition").ActiveSelf());
  // The panel is still closed at the finish and comes about a second later; 63 frames leave a
  // small margin.
  Seconds(1.05);
  EXPECT_TRUE(Find("Canvas/Transition").ActiveSelf());
  EXPECT_TRUE(Anim("Canvas/Transition").IsTriggerSet("Checked1"));
  // The second close starts the top cut.
  gm().CloseTransition();
  EXPECT_TRUE(Find("Canvas/SelectHairCut").ActiveSelf());
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(SingleController, AHeldPointerMovesTheClipperInAndStopsTheBar) {
  ToPreview();
  gm().CloseTransition();
  engine::Vec3 onHead = engine::Camera::Main()->WorldToScreenPoint(gm().head->Position());
  world.Service<engine::InputSystem>().MoveTo({onHead.x, onHead.y});
  // The stage has to see the pointer on the customer before the press, so that the press counts as
  // a hold within the shaving.
  Frames(2);
  world.Service<engine::InputSystem>().PressAt({onHead.x, onHead.y});
  Frames(3);
  EXPECT_GT(gm().tondeuse->LocalPosition().z, 0.5f);
  // ShavePosOK is false while the clipper is away from its resting place, and it turns true again
  // only after the release.
  EXPECT_FALSE(gm().ShavePosOK);
  // At the end of the head the bar holds while the pointer is down.
  gm().endHeadShave = true;
  const std::string shown = gm().progressBarText->text;
  Frames(10);
  EXPECT_EQ(gm().progressBarText->text, shown);
  world.Service<engine::InputSystem>().Release();
  // After the release the clipper goes back; once it is there, the end mark is cleared and the
  // clipper may advance again.
  ASSERT_TRUE(RunUntil([&] { return gm().ShavePosOK; }, 60));
  EXPECT_FALSE(gm().endHeadShave);
  EXPECT_TRUE(gm().avanceClipper);
}

TEST_F(SingleController, TheButtonsStandForTheCutsThreeOneTwo) {
  struct Row {
    int button, wanted;
    bool good;
  };
  // Button b stands for cut (b + 1) % 3 + 1, so button 1 gives cut 3, button 2 cut 1 and button 3
  // cut 2. A wanted cut of 7 belongs to no button, so button 2 must count as wrong.
  const Row rows[] = {{1, 3, true}, {2, 1, true}, {3, 2, true}, {1, 1, false}, {2, 3, false}, {3, 1, false}, {2, 7, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.button) + " for cut " + std::to_string(r.wanted));
    // The previous row left only its own button showing, so all three are switched on again.
    for (int i = 0; i < 3; ++i) gm().selectHairCut->GetChild(i).SetActive(true);
    people().goodCut = r.wanted;
    gm().ReadyCutTop(r.button);
    EXPECT_EQ(gm().goodChooseCut, r.good);
    // The stored index is that of the button and not of the cut: button 1 stands for cut 3 but
    // stores 0.
    EXPECT_EQ(gm().chooseHairCut, r.button - 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(gm().selectHairCut->GetChild(i).ActiveSelf(), i == r.button - 1);
  }
  EXPECT_TRUE(Find("Canvas/CutterTop").ActiveSelf());
  EXPECT_TRUE(gm().ciseau->ActiveSelf());
  EXPECT_TRUE(gm().particleHairDropCut->GetObject().ActiveSelf());
}

TEST_F(SingleController, TheSliderGradeChoosesTheModelAndTheScore) {
  // The button and the grade pick the model: button 2 gives Bad2 below grade 1 and Finish2 from
  // there up, whatever cut was wanted. The score is 50 for the wanted cut plus 25 per grade, so
  // cut 1 with grade 2 gives 100. A grade of -3 counts as 0 and leaves 50.
  struct Row {
    int wanted, grade;
    const char* model;
    int score2;
  };
  // Button 2 stands for cut 1.
  const Row rows[] = {{1, 0, "Bad2", 50}, {3, 0, "Bad2", 0}, {3, 1, "Finish2", 25}, {1, 2, "Finish2", 100}, {1, -3, "Bad2", 50}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.grade) + " for cut " + std::to_string(r.wanted));
    Load();
    engine::Handle<Object> oldTop = gm().TopHair;
    // The colour is copied before the cut, since the old hair is destroyed by it and the new hair
    // must show the same colour.
    const engine::Color colour = oldTop->GetChild(0).GetComponent<engine::Renderer>()->GetSharedMaterial()->color;
    TopCut(2, r.wanted, r.grade);
    EXPECT_EQ(bars().score2, r.score2);
    // The old hair goes within this frame, after which its handle is empty.
    Frames(1);
    EXPECT_FALSE(oldTop);
    auto top = gm().head->FindChild("HairTop");
    ASSERT_TRUE(top);
    // The new hair is always named HairTop, so the name of its first piece tells which model it
    // was made from.
    EXPECT_EQ(top->GetChild(0).Name(), std::string(r.model) + "a");
    EXPECT_EQ(top->GetChild(0).GetComponent<engine::Renderer>()->GetSharedMaterial()->color, colour);
    EXPECT_FALSE(Find("Canvas/CutterTop").GetComponent<engine::Button>()->Enabled());
    EXPECT_FALSE(Find("Canvas/SelectHairCut").ActiveSelf());
    EXPECT_FALSE(gm().ciseau->ActiveSelf());
  }
  EXPECT_EQ(log.ErrorCount(), 0);
}

// ---- colouring and end ---------------------------------------------------------------

TEST_F(SingleController, TheBottleIsRightWhenItsMaterialHasTheWantedName) {
  struct Row {
    const char* what;
    bool sameName;
    int score3;
  };
  const Row rows[] = {{"another material of the wanted name", true, 100}, {"another name, the same colour", false, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Load();
    ToPreview();
    auto bottle = std::make_shared<engine::Material>(r.sameName ? gm().matPreview->Name() : "other");
    // The two rows cross name and colour: the bottle with the wanted name gets a green of its own,
    // and the one with another name gets the preview's exact colour. Only a comparison by name
    // passes both.
    bottle->color = r.sameName ? engine::Color(0, 1, 0) : gm().matPreview->color;
    // The bottle is put in slot 1 before the stage begins, and Coloring(1) then picks that slot.
    gm().materialsColoring[1] = bottle;
    TopCut(1, 3, 2);
    // Gives the top cut time to end, so the helmet is on before the colouring is called.
    Seconds(1.5);
    gm().ReadyToColoring();
    gm().Coloring(1);
    Seconds(2.5);
    EXPECT_EQ(bars().score3, r.score3);
  }
}

TEST_F(SingleController, TheColouringReplacesTheMaterialThenTheEndOpensTheMenu) {
  ToPreview();
  gm().MoveToHairCut();
  const engine::Color oldColour = gm().TopHair->GetChild(0).GetComponent<engine::Renderer>()->GetSharedMaterial()->color;
  TopCut(3, 2, 1);
  Seconds(1.45);
  // The top cut ended: panel with the second tick, helmet on, chair placed.
  EXPECT_TRUE(Find("Canvas/Transition").ActiveSelf());
  EXPECT_TRUE(Anim("Rig").IsInState("ToColoring"));
  ASSERT_TRUE(gm().instCasque);
  EXPECT_EQ(gm().instCasque->Parent(), gm().head.Get());
  EXPECT_FALSE(Find("Chair2").ActiveSelf());
  EXPECT_TRUE(engine::math::Approximately(Find("ChairBase").Position(), {3, 0, 0}));
  Object& top = *gm().head->FindChild("HairTop");
  // The helmet alone changes nothing: the new top hair still has the old colour until a bottle is
  // chosen.
  EXPECT_EQ(top.GetChild(0).GetComponent<engine::Renderer>()->GetSharedMaterial()->color, oldColour);

  gm().ReadyToColoring();
  EXPECT_TRUE(Find("Canvas/Bottles").ActiveSelf());
  gm().Coloring(0);
  EXPECT_FALSE(Find("Canvas/Bottles").ActiveSelf());
  ASSERT_TRUE(gm().selectedBottle);
  // The bottle begins on the shelf and is a child of the helmet a second later, when the hair has
  // changed.
  EXPECT_EQ(gm().selectedBottle->Parent(), &Find("Shelf"));
  Seconds(1.05);
  // The bottle's material goes on every side and top piece, colour and all.
  auto blond = gm().materialsColoring[0];
  for (Object* group : {&top, gm().hairCote.Get()})
    for (int i = 0; i < group->ChildCount(); ++i)
      EXPECT_EQ(group->GetChild(i).GetComponent<engine::Renderer>()->GetSharedMaterial(), blond);
  // Shows that the fixture's bottle differs from the old hair, so the new material is a visible
  // change.
  EXPECT_NE(blond->color, oldColour);
  EXPECT_EQ(gm().selectedBottle->Parent(), gm().instCasque.Get());
  EXPECT_TRUE(gm().instCasque->GetChild(0).ActiveSelf());

  // The helmet slides off and goes; the end animation's slides find it gone.
  ASSERT_TRUE(RunUntil([&] { return !gm().instCasque; }, 60));
  ASSERT_TRUE(RunUntil([&] { return Find("Canvas/Menu").ActiveSelf(); }, 300));
  EXPECT_TRUE(Anim("Canvas/Menu").IsInState("OpenMenu"));
  EXPECT_EQ(bars().score1, 100);  // two side pieces left
  // The third tick may still be waiting in the panel's animator, or the panel may already be
  // closed; both are right at this point.
  EXPECT_TRUE(Anim("Canvas/Transition").IsTriggerSet("Checked3") || !Find("Canvas/Transition").ActiveSelf());
  EXPECT_TRUE(gm().animPeople->Enabled());
  EXPECT_FALSE(Anim("Rig").Enabled());
  // The customer has no parent any more, so a later move of the chair does not carry it along.
  EXPECT_EQ(gm().actualCustomer->Parent(), nullptr);
  // The rig reaches its end position over time, so half a second passes before it is compared.
  Seconds(0.5);
  EXPECT_TRUE(engine::math::Approximately(Find("Rig").LocalPosition(), {-8.28f, 10.58f, -24.95f}));
  EXPECT_TRUE(engine::math::Approximately(Find("Rig/Camera").LocalEulerAngles(), {17.87f, 0, 0}));
  // The probe on the helmet writes one entry when it is destroyed, so a count of 1 means that it
  // went once, not twice or never.
  EXPECT_EQ(std::count(salon::test::Journal().begin(), salon::test::Journal().end(), "casque:OnDestroy"), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "cheveux restant : 2"));
  // Only the start of the line is compared; whether a bottle is the right one is tested by the
  // bottle's name in the test above.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "good color : "));
  EXPECT_EQ(log.ErrorCount(), 0) << log.Texts(engine::LogLevel::Error).front();

  gm().Next();
  EXPECT_TRUE(Anim("Canvas/Trans").IsInState("TransiEnd"));
}

}  // namespace
