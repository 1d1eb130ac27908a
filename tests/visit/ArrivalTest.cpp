// A customer arrives: gender choice, first-play keys, dressing, preview,
// answers, seating and the transition panel, in the small fixture salon; the
// intro of the game's own salon content at the end.

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/Material.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/SalonFixture.h"
#include "visit/CameraOrbitPreview.h"

using namespace salon;
using engine::PlayerPrefs;
using salon::test::SalonFixture;
using salon::test::SmallSalonFixture;

namespace {

// One row of the decision table: the flags and the stored key going in, the customer's gender and
// the key coming out. With no flag set, a stored 0 gives a girl and a stored 1 gives a boy.
struct GenderRow {
  bool forceMale, forceFemale;
  int stored;
  Customer::Gender expected;
  int written;
};

class GenderChoice : public SmallSalonFixture, public ::testing::WithParamInterface<GenderRow> {};

TEST_P(GenderChoice, FollowsTheTableAndWritesTheNextGender) {
  const GenderRow& row = GetParam();
  PlayerPrefs::SetInt(Manager::kGenderKey, row.stored);
  // The flags are set between the load and the first frame because the gender is chosen in that
  // frame. NewVisit runs the frame itself, which would leave no room to set them.
  ASSERT_TRUE(world.LoadSceneNow("Salon"));
  manager().forceMale = row.forceMale;
  manager().forceFemale = row.forceFemale;
  Frames(1);
  EXPECT_EQ(manager().customer()->gender(), row.expected);
  EXPECT_EQ(PlayerPrefs::GetInt(Manager::kGenderKey), row.written);
}

using G = Customer::Gender;
// In every row a girl writes 1 and a boy writes 0. forceMale alone gives a boy whatever was
// stored, and the next customer is then a girl. forceFemale alone changes nothing, and both flags
// together act like none: a stored 0 still gives a girl and a stored 1 a boy.
INSTANTIATE_TEST_SUITE_P(Rows, GenderChoice,
                         ::testing::Values(GenderRow{false, false, 0, G::girl, 1}, GenderRow{false, true, 0, G::girl, 1},
                                           GenderRow{false, false, 1, G::boy, 0}, GenderRow{false, true, 1, G::boy, 0},
                                           GenderRow{true, false, 0, G::boy, 0}, GenderRow{true, false, 1, G::boy, 0},
                                           GenderRow{true, true, 0, G::girl, 1}, GenderRow{true, true, 1, G::boy, 0}),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

class Arrival : public SmallSalonFixture {};

// Nothing is stored beforehand, so the first customer is a girl, and each visit writes the key
// that the next load reads: 1, 0, then 1 again. The third colour is not checked, because the
// second girl is no longer a first play.
TEST_F(Arrival, ThreeVisitsAlternateAndTheFirstOfEachGenderUsesTheFirstColour) {
  std::vector<Customer::Gender> genders;
  std::vector<int> colours;
  for (int visit = 0; visit < 3; ++visit) {
    NewVisit();
    genders.push_back(manager().customer()->gender());
    colours.push_back(manager().colorSelect);
  }
  EXPECT_EQ(genders, (std::vector<Customer::Gender>{G::girl, G::boy, G::girl}));
  EXPECT_EQ(colours[0], 0);
  EXPECT_EQ(colours[1], 0);
  EXPECT_EQ(PlayerPrefs::GetInt("firstPlay0"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("firstPlay1"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt(Manager::kGenderKey), 1);
}

// The first-play key follows the stored gender value, not the gender the customer ends up with.
// Here the value is still 0 when forceMale makes a boy, so firstPlay0 is written and firstPlay1
// must not exist.
TEST_F(Arrival, ForcedBoysUseTheFirstPlayKeyOfGenderZero) {
  ASSERT_TRUE(world.LoadSceneNow("Salon"));
  manager().forceMale = true;
  Frames(1);
  EXPECT_EQ(manager().customer()->gender(), G::boy);
  EXPECT_EQ(PlayerPrefs::GetInt("firstPlay0"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("firstPlay1"));
}

TEST_F(Arrival, EveryHairPieceGetsItsOwnMaterialWhileClothesChangeTheSharedOnes) {
  PlayerPrefs::SetInt(Manager::kGenderKey, 1);  // a boy: side and top pieces
  NewVisit();
  Manager& m = manager();
  const Customer& c = *m.customer();
  std::vector<engine::Material*> seen;
  // Comparing addresses is what tells six separate instances from one instance used six times,
  // since both would show the same name and colour. The side and top pieces go into the same list,
  // so a material shared between the two groups is caught as well.
  auto check = [&](engine::Object& piece) {
    auto r = piece.GetComponent<engine::Renderer>();
    auto mat = r->GetMaterial();
    EXPECT_EQ(mat->Name(), "HairMaterial (Instance)");
    EXPECT_EQ(mat->color, c.hairColor());
    EXPECT_EQ(std::count(seen.begin(), seen.end(), mat.get()), 0);
    seen.push_back(mat.get());
  };
  for (int i = 0; i < m.hairSide->ChildCount(); ++i) check(m.hairSide->GetChild(i));
  for (int i = 0; i < m.Hair->ChildCount(); ++i) check(m.Hair->GetChild(i));
  EXPECT_EQ(seen.size(), 6u);  // a side and a top of three pieces each
  EXPECT_EQ(c.hairMat()->color, engine::Color(1, 1, 1, 1));  // the shared material is untouched

  // The figure's shared materials carry the record's textures, for every figure using them.
  auto body = m.actualCustomer->GetChild(1).GetComponent<engine::Renderer>();
  EXPECT_EQ(body->GetSharedMaterial(0)->MainTexture(), c.bodyText());
  EXPECT_EQ(body->GetSharedMaterial(1)->MainTexture(), c.headText());
}

TEST_F(Arrival, ThePreviewStandsAtThePivotWhichStartsTurning) {
  NewVisit();
  engine::Object& pivot = Find("RotatorPreview");
  // The rotation is taken before the preview appears, as the starting point for the turning check
  // further down.
  engine::Quat before = pivot.Rotation();
  ToPreview();
  Manager& m = manager();
  // An ASSERT, because the lines below dereference the preview.
  ASSERT_TRUE(m.actualPreview);
  EXPECT_TRUE(engine::math::Approximately(m.actualPreview->Position(), pivot.Position()));
  EXPECT_TRUE(engine::math::Approximately(m.actualPreview->EulerAngles(), {0, 120, 0}) ||
              glm::length(m.actualPreview->EulerAngles() - engine::Vec3(0, 120, 0)) < 1e-3f);
  EXPECT_TRUE(pivot.GetComponent<CameraOrbitPreview>()->activeRotation);
  // Thirty frames are half a second, in which the pivot must turn by more than 5 degrees.
  Frames(30);
  EXPECT_GT(engine::math::Angle(before, pivot.Rotation()), 5.0f);
  // A girl's preview carries the finished hairstyle and the accessory under its head node.
  engine::Object& head = Manager::HeadNode(*m.actualPreview);
  EXPECT_TRUE(head.FindChild(m.customer()->previewHairTop()->Name() + "(Clone)"));
  EXPECT_TRUE(head.FindChild(m.customer()->accessory()->Name() + "(Clone)"));
  EXPECT_EQ(m.animCustomer->CurrentState(), "Conversation");
}

TEST_F(Arrival, ANoSendsTheCustomerAwayAndTheNextOneComesWithTheNextLoad) {
  NewVisit();
  ToPreview();
  int visits = 0;
  // The listener is added after the first visit has begun, so it counts just the next one. It
  // holds a reference to a local variable and must be removed before the test returns; the checks
  // in between are EXPECTs, which do not leave the test early.
  int id = engine::Events::AddListener([&](const nlohmann::json& e) { visits += e["kind"] == "visit"; });
  Tap("Canvas/AcceptCustomer/No");
  EXPECT_FALSE(Find("Canvas/AcceptCustomer").ActiveInHierarchy());
  EXPECT_EQ(manager().animCustomer->CurrentState(), "Decline");
  // One second is the delay after which a yes opens the panel, so a seating started by mistake
  // would show by now.
  Frames(60);  // no seating, no panel
  EXPECT_FALSE(Find("Canvas/Transition").ActiveInHierarchy());
  EXPECT_TRUE(RunUntil([&] { return visits == 1; }, 300));
  // The girl of the first visit left a 1 in the gender key, so a boy follows.
  EXPECT_EQ(manager().customer()->gender(), G::boy);
  engine::Events::RemoveListener(id);
}

// Both genders run in one world: each pass stores the key and loads the scene again, so the second
// pass does not depend on what the first one wrote.
TEST_F(Arrival, AYesSeatsTheCustomerAndOpensTheFirstPanel) {
  for (G gender : {G::girl, G::boy}) {
    SCOPED_TRACE(GenderName(gender));
    PlayerPrefs::SetInt(Manager::kGenderKey, gender == G::girl ? 0 : 1);
    NewVisit();
    ToPreview();
    Tap("Canvas/AcceptCustomer/Yes");
    EXPECT_FALSE(Find("Canvas/Bulle").ActiveInHierarchy());
    // The objective texts are already filled in while the panel is still hidden, so they can be
    // read before the wait.
    EXPECT_EQ(Find("Canvas/Transition/Objectifs/Text_objectif1").GetComponent<engine::Text>()->text,
              gender == G::girl ? "Brushing" : "Shaving");
    EXPECT_EQ(Find("Canvas/Transition/Objectifs/Text_objectif3").GetComponent<engine::Text>()->text,
              gender == G::girl ? "Accessory" : "Coloring");
    EXPECT_FALSE(Find("Canvas/Transition").ActiveInHierarchy());
    Frames(60);  // GoToChair1 one second later
    EXPECT_TRUE(Find("Canvas/Transition").ActiveInHierarchy());
    Manager& m = manager();
    EXPECT_NEAR(m.actualCustomer->Position().y, gender == G::girl ? 2.6f : 2.0f, 1e-5f);
    EXPECT_NEAR(m.actualCustomer->Position().x, 3.8f, 1e-5f);
    EXPECT_NEAR(m.actualCustomer->Position().z, -20.0f, 1e-5f);
    // Rotations are compared by the angle between them, because different Euler triples can
    // describe the same rotation.
    EXPECT_LT(engine::math::Angle(m.actualCustomer->Rotation(), engine::math::FromEuler({-165.5f, -90, 180})), 0.01f);
    EXPECT_EQ(cam().anim->CurrentState(), "ToHairCut");
    EXPECT_EQ(m.animCustomer->CurrentState(), "Seated");
  }
}

TEST_F(Arrival, ClosingThePanelSendsTheFourMessagesThenEndingAgain) {
  NewVisit();
  std::vector<std::string> messages;
  int id = engine::Events::AddListener([&](const nlohmann::json& e) {
    if (e["kind"] == "message" && e["object"] == "GameManager") messages.push_back(e["name"]);
  });
  engine::LogCapture log;
  // The number of closes picks the message: the first three send their own, the fourth sends
  // Ending and so does the fifth, while the counter goes on to 5. No frame runs in this loop, so
  // hiding the panel and sending the message must both happen inside the call.
  for (int i = 0; i < 5; ++i) {
    ui().OpenTransitionPanel();
    ui().CloseTransitionPanel();
    EXPECT_FALSE(Find("Canvas/Transition").ActiveInHierarchy());
  }
  engine::Events::RemoveListener(id);
  EXPECT_EQ(messages, (std::vector<std::string>{"Transition1Closed", "Transition2Closed", "Transition3Closed", "Ending",
                                                "Ending"}));
  EXPECT_EQ(ui().countCloseTransition, 5);
}

TEST_F(Arrival, SelectHairCutKeepsOnlyTheChosenCut) {
  NewVisit();
  // Cuts are numbered from 1 and children from 0, so cut 2 is child 1.
  ui().SelectHairCut(true, 2, true);
  engine::Object& panel = Find("Canvas/SelectHairCut");
  EXPECT_TRUE(panel.ActiveSelf());
  EXPECT_FALSE(panel.GetChild(0).ActiveSelf());
  EXPECT_TRUE(panel.GetChild(1).ActiveSelf());
  EXPECT_FALSE(panel.GetChild(2).ActiveSelf());
  // Closing with -1 hides the panel but leaves the choice alone. ActiveSelf reads an object's own
  // flag, so child 1 still answers true under a hidden parent.
  ui().SelectHairCut(false, -1, true);
  EXPECT_FALSE(panel.ActiveSelf());
  EXPECT_TRUE(panel.GetChild(1).ActiveSelf());
}

TEST_F(Arrival, MiniBulleShowsTheBubbleSmall) {
  NewVisit();
  ui().bullePreview->SetActive(false);
  ui().MiniBulle();
  engine::Object& bubble = Find("Canvas/Bulle");
  // The order of the children matters: 0 and 1 are hidden, and 2 is the frame that stays, at half
  // size. Its own child is enlarged by 1.3, so it ends up at 0.5 x 1.3 = 0.65 of its plain size in
  // x and y.
  engine::Object& frame = bubble.GetChild(2);
  EXPECT_TRUE(bubble.ActiveSelf());
  EXPECT_FALSE(ui().animBulle->Enabled());
  EXPECT_FALSE(bubble.GetChild(0).ActiveSelf());
  EXPECT_FALSE(bubble.GetChild(1).ActiveSelf());
  EXPECT_EQ(frame.GetComponent<engine::Image>()->color, engine::Color(1, 1, 1, 0.7f));
  EXPECT_EQ(frame.LocalScale(), engine::Vec3(0.5f));
  EXPECT_EQ(frame.LocalPosition(), engine::Vec3(-362.5f, 665, 0));
  EXPECT_EQ(frame.GetChild(0).LocalScale(), engine::Vec3(1.3f, 1.3f, 0));
  EXPECT_EQ(frame.GetChild(0).LocalPosition(), engine::Vec3(267, -50, 0));
}

TEST_F(Arrival, GoToHidesTheBackdropEvenRightAfterItPoppedIn) {
  NewVisit();
  engine::Object& back = Find("CameraRig/texture fond");
  // A copy of the resting scale, taken before the tween changes it; the later checks measure
  // against it.
  const engine::Vec3 full = back.LocalScale();
  back.SetActive(true);
  Frames(10);
  cam().EnableBackPink();  // already visible: restarts from scale 0 (the tween's first step has run)
  // The scale is a little above 0 after the first step, hence a limit of 5% of full size instead
  // of an exact zero.
  EXPECT_LT(back.LocalScale().x, full.x * 0.05f);
  EXPECT_TRUE(back.ActiveSelf());
  Frames(10);
  EXPECT_GT(back.LocalScale().x, 0);
  cam().GoTo("ToHairCut");
  EXPECT_FALSE(back.ActiveSelf());
  // With the ten frames before the hide, the tween has now had 50 frames, about 0.83 seconds, and
  // must have reached full scale.
  Frames(40);  // the scale tween goes on while hidden
  EXPECT_TRUE(engine::math::Approximately(back.LocalScale(), full));
}

// The game's own salon: its camera intro opens the door before the answers show.
class GameSalon : public SalonFixture {};

TEST_F(GameSalon, TheIntroOpensTheDoor) {
  NewVisit();
  ToPreview();
  // An x of -90 is the gimbal lock position, where several angle triples mean the same rotation.
  // Taking the expected angles through a quaternion and back gives the triple that the conversion
  // settles on, which can differ from the one typed here.
  EXPECT_LT(glm::length(Find("Salon/Door").LocalEulerAngles() - engine::math::ToEuler(engine::math::FromEuler({-90, 0, 80}))), 0.01f);
}

TEST(SingleInstance, AMissingOneWritesTheNameIsNull) {
  // A world with no scene loaded holds neither component, so both lookups return null and log an
  // error. The capture has to exist before the calls, and the count of 2 rules out further errors.
  engine::World world;
  engine::LogCapture log;
  EXPECT_FALSE(UI_Manager::Instance());
  EXPECT_FALSE(Manager::Instance());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UI_Manager is NULL"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Manager is NULL"));
  EXPECT_EQ(log.ErrorCount(), 2);
}

}  // namespace
