// The all-in-one salon ("Demo") played by the bot, as a timeline: the door,
// the preview, the answer, the customer's animations, the camera states, the
// texts the player reads and for how long, the bottles after the third close,
// the colour after its second, the end animation and the score bars; and a
// declined customer's way out and the next one's way in.

#include <array>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "singlecontroller/GameManager.h"
#include "singlecontroller/fill_pourcent.h"
#include "tests/support/Timeline.h"

using namespace salon;
using salon::test::BotVisit;
using salon::test::ExpectAfter;
using salon::test::Flag;
using salon::test::kDt;
using salon::test::kFrame;
using salon::test::Near;
using salon::test::Timeline;

namespace {

class DemoTimeline : public ::testing::Test {
 protected:
  void Play(bool decline) {
    salon::app::SessionOptions o;
    o.seed = 2;
    o.scene = "Demo";
    o.skill = salon::app::Skill::Perfect;
    o.decline = decline;
    visit.emplace(o);
    ASSERT_TRUE(visit->session);
    Timeline& tl = *visit->timeline;
    tl.Watch("door", [this] { return Flag(GM() && Near(GM()->door->LocalRotation(), {-90, 0, 80})); });
    tl.Watch("answers", [this] { return Flag(GM() && GM()->acceptButtons->ActiveInHierarchy()); });
    tl.Watch("panel", [this] { return Flag(GM() && GM()->transitionCam->ActiveSelf()); });
    tl.Watch("bottles", [this] { return Flag(GM() && GM()->colorBottles->ActiveSelf()); });
    tl.Watch("shaving", [this] {
      GameManager* gm = GM();
      return gm && gm->progressBar->GetObject().ActiveInHierarchy() ? gm->progressBarText->text : std::string();
    });
    tl.Watch("word", [this] {
      GameManager* gm = GM();
      if (!gm) return std::string();
      engine::Object& word = gm->cutterTop->GetChild(1);
      return word.ActiveInHierarchy() ? word.GetComponent<engine::Text>()->text : std::string();
    });
    tl.Watch("hair", [this] {
      GameManager* gm = GM();
      if (!gm || !gm->head) return std::string();
      auto top = gm->head->FindChild(GameManager::kHairTop);
      if (!top || top->ChildCount() == 0) return std::string();
      return top->GetChild(0).GetComponent<engine::Renderer>()->GetSharedMaterial()->Name();
    });
    tl.EachFrame([this](double t) {
      GameManager* gm = GM();
      if (!gm) return;
      rig.push_back({t, gm->GetObject().Rotation()});
      if (gm->acceptButtons->ActiveInHierarchy()) waiting = gm->actualCustomer;
      if (!declined && this->tl().First("click", {{"call", "GameManager.DeclineCustomer"}})) {
        declined = true;
        leaving = waiting;
      }
      if (leaving) path.push_back({t, leaving->Position()});
    });
    ASSERT_TRUE(visit->Play()) << "the bot never finished the visit";
  }

  GameManager* GM() { return visit->World().ActiveScene().FindObjectOfType<GameManager>().Get(); }
  const Timeline& tl() { return *visit->timeline; }
  std::optional<double> Message(const std::string& name, double from = -1) {
    return tl().First("message", {{"name", name}}, from);
  }
  std::optional<double> Click(const std::string& call, double from = -1) {
    return tl().First("click", {{"call", call}}, from);
  }
  std::vector<double> Closes() {
    std::vector<double> out;
    for (const auto& l : tl().All("click", {{"call", "GameManager.CloseTransition"}})) out.push_back(l.t);
    return out;
  }
  std::optional<double> Trigger(const std::string& object, const std::string& trigger, double from = -1) {
    return tl().First("trigger", {{"object", object}, {"trigger", trigger}}, from);
  }
  // The customer's triggers (neither the rig's nor the panel's).
  std::optional<double> CustomerTrigger(const std::string& trigger, double from = -1) {
    for (const auto& l : tl().All("trigger", {{"trigger", trigger}}))
      if (l.e["object"] != "CameraRig" && l.e["object"] != "Transition" && l.t >= from - 1e-9) return l.t;
    return std::nullopt;
  }
  // How long a tweened move of `seconds` lasts: one fixed simulation step a frame, then its snap.
  double Move(double seconds) {
    const double h = visit->World().Settings().fixedStep;
    return (std::ceil(seconds / h - 1e-6) + 1) * kDt;
  }
  engine::Quat RigAt(double t) {
    engine::Quat q = rig.front().second;
    for (const auto& [at, r] : rig)
      if (at <= t + 1e-9) q = r;
    return q;
  }

  std::optional<BotVisit> visit;
  std::vector<std::pair<double, engine::Quat>> rig;  // the rig's rotation, frame by frame
  engine::Handle<engine::Object> waiting;             // the customer the answer buttons ask about
  engine::Handle<engine::Object> leaving;             // the declined customer, once declined
  bool declined = false;
  std::vector<std::pair<double, engine::Vec3>> path;  // where the declined customer walks
};

TEST_F(DemoTimeline, AnAcceptedCustomersVisit) {
  Play(false);
  // The intro swings the door open in 0.5 s; the bubble and the answers come a frame after the preview is built.
  ExpectAfter(tl().FirstShown("door", "1"), Message("OpenDoor"), 0.5, "the door open");
  const auto preview = Message("StartCamFinished");
  ExpectAfter(CustomerTrigger("Conversation"), preview, 0, "the customer talks");
  ExpectAfter(tl().FirstShown("answers", "1"), preview, kDt, "the answers");
  // Yes: the customer accepts; a second later the camera leaves for the chair and the panel opens.
  const auto yes = Click("GameManager.AcceptCustomer");
  ExpectAfter(CustomerTrigger("Accept"), yes, 0, "the customer accepts");
  ExpectAfter(Trigger("CameraRig", "ToHairCut"), yes, 1, "the camera to the chair");
  ExpectAfter(Trigger("Transition", "ChangeGame"), yes, 1, "the first panel");
  ExpectAfter(CustomerTrigger("Sit"), Message("MoveToHairCut"), 0, "the customer sits");

  // Shaving: the bar reads the turn in whole percents, then "FINISH !"; a second later the panel.
  const std::regex percent("[0-9]+%");
  bool midway = false;
  for (const auto& s : tl().Seen("shaving")) {
    if (s.value.empty() || s.value == "FINISH !") continue;
    EXPECT_TRUE(std::regex_match(s.value, percent)) << "the bar shows \"" << s.value << "\" at " << s.t;
    midway |= s.value != "0%" && s.value != "100%";
  }
  EXPECT_TRUE(midway) << "the bar never showed a share of the turn";
  ExpectAfter(Trigger("Transition", "Checked1"), tl().FirstShown("shaving", "FINISH !"), 1, "the panel after \"FINISH !\"");

  // The top cut: the camera moves at the second close; the word pops (0.3 + 0.1 s), stays a
  // second and goes, and the panel opens with the camera's move to the colouring.
  const auto closes = Closes();
  ASSERT_GE(closes.size(), 3u);
  ExpectAfter(tl().First("animState", {{"object", "CameraRig"}, {"state", "ToTopHeadHairCut"}}), closes[1], 0,
              "the camera to the top of the head");
  const auto stop = Click("SliderCutTop.StopArrow");
  // The word is the slider's grade (its debug line).
  const auto grades = tl().All("log", {{"level", "debug"}});
  std::string word;
  for (const auto& l : grades)
    if (const std::string text = l.e["text"]; text.rfind("réussie : ", 0) == 0)
      word = std::array{"HO NOOO", "GOOD", "PERFECT !"}.at(static_cast<size_t>(std::stoi(text.substr(text.size() - 1))));
  const auto words = tl().Spans("word", word);
  ASSERT_EQ(words.size(), 1u) << "the stop reads \"" << word << "\" once";
  const double pops = 0.4 + 3 * kDt;  // each pop ends a frame after its last step, the wait a frame later
  ExpectAfter(words[0].first, stop, 0, "the word");
  ExpectAfter(words[0].second, stop, pops + 1, "the word gone");
  ExpectAfter(Trigger("Transition", "Checked2"), stop, pops + 1, "the second panel");
  ExpectAfter(tl().First("animState", {{"object", "CameraRig"}, {"state", "ToColoring"}}), stop, pops + 1,
              "the camera to the colouring");

  // The bottles come with the third close, never under the panel.
  ExpectAfter(Message("ReadyToColoring"), closes[2], 0, "the bottles called");
  ExpectAfter(tl().FirstShown("bottles", "1"), closes[2], 0, "the bottles");
  for (const auto& [from, to] : tl().Spans("bottles", "1"))
    EXPECT_EQ(tl().At("panel", from), "") << "the bottles show under the panel at " << from;

  // The colouring: the hair keeps its material for a second after the tap, then takes the bottle's;
  // half a second later the helmet slides off (0.3 s), and half a second after that the stage ends:
  // the customer stands and walks, the panel shows the third tick.
  const auto bottle = Click("GameManager.Coloring");
  ASSERT_TRUE(bottle);
  const std::string before = tl().At("hair", *bottle);
  EXPECT_EQ(tl().At("hair", *bottle + 1 - kFrame), before) << "the hair changed before its second";
  ExpectAfter(tl().FirstNot("hair", before, *bottle), bottle, 1, "the hair takes the bottle's material");
  const auto end = CustomerTrigger("Stand", *bottle);
  ExpectAfter(end, bottle, 2.3, "the colouring's end", 2);
  ExpectAfter(CustomerTrigger("Walk", *bottle), end, 0, "the customer walks");
  ExpectAfter(Trigger("Transition", "Checked3"), end, 0, "the third panel");

  // The end animation: a second later the rig turns a quarter (1 s) with the customer, then the
  // customer's victory and the end menu.
  const auto victory = CustomerTrigger("Victory");
  ExpectAfter(victory, end, 2, "the victory", 2);
  ExpectAfter(tl().First("animState", {{"object", "Menu Fin"}, {"state", "OpenMenu"}}), victory, 0, "the end menu");
  const float turn = engine::math::Angle(RigAt(*end), RigAt(*victory));
  EXPECT_NEAR(turn, 90, 0.5f) << "the rig's quarter turn";
  const engine::Vec3 before2 = engine::math::ToEuler(RigAt(*end)), after2 = engine::math::ToEuler(RigAt(*victory));
  EXPECT_NEAR(engine::math::DeltaAngle(before2.y, after2.y), 90, 0.5f) << "the rig turns about the vertical by +90";

  // The score bars end on the stages' percentages.
  GameManager& gm = *GM();
  const int scores[] = {gm.pourcentage->score1, gm.pourcentage->score2, gm.pourcentage->score3};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(gm.pourcentage->pourcentage[static_cast<size_t>(i)]->text, std::to_string(scores[i]) + "%") << "bar " << i + 1;
}

TEST_F(DemoTimeline, ADeclinedCustomerWalksOutAndTheNextOneWalksIn) {
  Play(true);
  const auto no = Click("GameManager.DeclineCustomer");
  ASSERT_TRUE(no);
  ExpectAfter(CustomerTrigger("Decline"), no, 0, "the customer declines");
  ExpectAfter(tl().First("animState", {{"state", "walk1"}}), no, 1 + 0.3 + Move(2), "the next customer", 2);
  ExpectAfter(CustomerTrigger("Exiting"), no, 1, "the customer leaves");
  // Nothing moves for a second; then a 0.3 s turn and 20 units out along -z in 2 s.
  ASSERT_FALSE(path.empty());
  const engine::Vec3 start = path.front().second;
  for (const auto& [t, p] : path)
    if (t < *no + 1 - 1e-9) EXPECT_LT(glm::distance(p, start), 1e-4f) << "the customer moved at " << t;
  EXPECT_LT(glm::distance(path.back().second, start - engine::Vec3(0, 0, 20)), 0.05f) << "the way out";
  EXPECT_NEAR(path.back().first - *no, 1 + 0.3 + Move(2), 2 * kFrame) << "the customer gone";
  // The next one walks in (1 s), turns (0.3 s), idles and is asked in turn.
  const auto in = tl().First("animState", {{"state", "walk1"}});
  ExpectAfter(CustomerTrigger("GoToIdle"), in, Move(1) + 0.3, "the next customer idles", 2);
  const auto idle = CustomerTrigger("GoToIdle");
  ASSERT_TRUE(idle);
  ExpectAfter(CustomerTrigger("Conversation", *idle), idle, 0, "the next customer asked");
  ExpectAfter(tl().FirstShown("answers", "1", *idle), idle, kDt, "the answers for the next customer");
  EXPECT_TRUE(CustomerTrigger("Victory")) << "the next customer's visit ends";
}

}  // namespace
