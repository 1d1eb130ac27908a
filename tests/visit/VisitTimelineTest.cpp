// A boy's and a girl's visit in the game's own salon, played by the bot, as a
// timeline: for each step the camera state it reaches, the texts the player
// reads and for how long, the customer's animations and the stages' own
// durations, each checked against the visit's numbers within a frame.

#include <array>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "minigames/axe/CutAxe.h"
#include "minigames/shave/ShaveTopDown.h"
#include "minigames/slingshot/LancePierre.h"
#include "minigames/topcut/ChooseGoodTopCut.h"
#include "tests/support/Timeline.h"
#include "visit/CamManager.h"
#include "visit/Manager.h"
#include "visit/UI_Manager.h"

using namespace salon;
using salon::test::BotVisit;
using salon::test::ExpectAfter;
using salon::test::Flag;
using salon::test::kDt;
using salon::test::kFrame;
using salon::test::Near;
using salon::test::Timeline;

namespace {

class VisitTimeline : public ::testing::Test {
 protected:
  // Play one visit with the perfect bot to its filled end menu, watching what the player sees.
  void Play(bool boy) {
    salon::app::SessionOptions o;
    o.seed = 3;
    o.skill = salon::app::Skill::Perfect;
    o.startPrefs = std::map<std::string, int>{{Manager::kGenderKey, boy ? 1 : 0}};
    visit.emplace(o);
    ASSERT_TRUE(visit->session);
    Timeline& tl = *visit->timeline;
    tl.Watch("door", [this] { return Flag(Cam() && Near(Cam()->door->LocalRotation(), {-90, 0, 80})); });
    tl.Watch("rig", [this] {
      if (!Cam()) return std::string();
      for (const auto& [name, rot] : {std::pair{"boy", kBoyEnd}, std::pair{"girl", kGirlEnd}})
        if (Near(Cam()->GetObject().LocalRotation(), rot, 0.05f)) return std::string(name);
      return std::string();
    });
    tl.Watch("shaving", [this] {
      auto* s = Game<ShaveTopDown>();
      return s && s->progressBar && s->progressBar->ActiveInHierarchy() ? s->progressBarText->text : std::string();
    });
    tl.Watch("word", [this] {
      auto* c = Game<ChooseGoodTopCut>();
      if (!c || !c->cutterTop) return std::string();
      engine::Object& word = c->cutterTop->GetChild(1);
      return word.ActiveInHierarchy() ? word.GetComponent<engine::Text>()->text : std::string();
    });
    tl.Watch("hair", [this] {
      Manager* m = M();
      if (!m || !m->Hair || m->Hair->ChildCount() == 0) return std::string();
      const engine::Color c = m->Hair->GetChild(0).GetComponent<engine::Renderer>()->GetSharedMaterial()->color;
      char s[64];
      std::snprintf(s, sizeof s, "%.3f %.3f %.3f", c.r, c.g, c.b);
      return std::string(s);
    });
    tl.Watch("verdict", [this] {
      UI_Manager* ui = UI();
      if (!ui || !ui->textLancePierre || !ui->textLancePierre->GetObject().ActiveInHierarchy()) return std::string();
      const engine::Color c = ui->textLancePierre->color;
      char s[96];
      std::snprintf(s, sizeof s, "%s in %.4f %.4f %.4f", ui->textLancePierre->text.c_str(), c.r, c.g, c.b);
      return std::string(s);
    });
    tl.Watch("carried", [this] {
      auto* a = Game<CutAxe>();
      return Flag(a && a->axe && a->axe->Parent() != nullptr);
    });
    tl.Watch("slingshot", [this] {
      auto* l = Game<LancePierre>();
      return Flag(l && l->lancePierre && l->lancePierre->ActiveSelf());
    });
    tl.Watch("landed", [this] { return Flag(Game<LancePierre>() && Game<LancePierre>()->end); });
    tl.EachFrame([this](double t) {
      if (auto* a = Game<CutAxe>(); a && a->canMove) sweep.push_back({t, a->axe->LocalPosition().x});
      if (auto* l = Game<LancePierre>(); l && l->lancePierre && l->lancePierre->ActiveSelf())
        slingshot.push_back({t, l->lancePierre->LocalPosition(), l->lancePierre->Position()});
    });
    ASSERT_TRUE(visit->Play()) << "the bot never finished the visit";
  }

  Manager* M() { return visit->World().ActiveScene().FindObjectOfType<Manager>().Get(); }
  UI_Manager* UI() { return visit->World().ActiveScene().FindObjectOfType<UI_Manager>().Get(); }
  CamManager* Cam() { return visit->World().ActiveScene().FindObjectOfType<CamManager>().Get(); }
  template <class G>
  G* Game() {
    Manager* m = M();
    return m ? m->GetComponent<G>().Get() : nullptr;
  }
  const Timeline& tl() { return *visit->timeline; }
  // How long a tweened move of `seconds` lasts: it steps by the fixed simulation step once a frame,
  // then snaps in one frame more.
  double Move(double seconds) {
    const double h = visit->World().Settings().fixedStep;
    return (std::ceil(seconds / h - 1e-6) + 1) * kDt;
  }
  std::optional<double> Message(const std::string& name, double from = -1) {
    return tl().First("message", {{"name", name}}, from);
  }
  std::optional<double> Stage(int n) { return tl().First("stage", {{"stage", n}}); }
  std::optional<double> CameraState(const std::string& state) {
    return tl().First("animState", {{"object", "CameraRig"}, {"state", state}});
  }
  std::optional<double> Click(const std::string& call, double from = -1) {
    return tl().First("click", {{"call", call}}, from);
  }
  // The customer's animations: the triggers set on it and the states played on it.
  std::optional<double> CustomerTrigger(const std::string& trigger) {
    for (const auto& l : tl().All("trigger", {{"trigger", trigger}}))
      if (l.e["object"] != "CameraRig" && l.e["object"] != "Transition") return l.t;
    return std::nullopt;
  }

  // The common steps: the door, the answer, the seat, and the end menu with its framing.
  void ExpectArrivalAndEnd(const std::string& who, const std::vector<std::string>& titles) {
    ExpectAfter(tl().FirstShown("door", "1"), Message("OpenDoorAnim"), 0.5, "the door open");
    ExpectAfter(CustomerTrigger("Conversation"), Message("StartCameraEnd"), 0, "the customer talks");
    const auto yes = Click("UI_Manager.AnswerButton");
    ExpectAfter(CustomerTrigger("Accept"), yes, 0, "the customer accepts");
    ExpectAfter(CameraState("ToHairCut"), yes, 1, "the camera to the chair");
    ExpectAfter(CustomerTrigger("Sit"), yes, 1, "the customer sits");
    ExpectAfter(tl().First("animState", {{"state", "victory 0"}}), Stage(3), 0, "the victory");
    const auto ending = Message("Ending");
    ExpectAfter(tl().First("animState", {{"object", "Menu Fin"}, {"state", "OpenMenu"}}), ending, 0, "the end menu");
    // The rig turns to frame the customer in 0.5 s (the stage before may already have it there).
    ASSERT_TRUE(ending);
    EXPECT_EQ(tl().At("rig", *ending + 0.5 + kFrame), who) << "the end framing";
    EXPECT_EQ(tl().Seen("rig").back().value, who) << "the rig stays on the end framing";
    // The end menu reads the titles and each result as a percentage.
    const auto endings = tl().All("ending");
    ASSERT_EQ(endings.size(), 1u);
    EXPECT_EQ(endings[0].e["titles"], titles);
    engine::Object& rows = UI()->menuFin->GetChild(0);
    for (int i = 0; i < 3; ++i) {
      engine::Object& row = rows.GetChild(i + 2);
      EXPECT_EQ(row.GetChild(2).GetComponent<engine::Text>()->text, titles[static_cast<size_t>(i)]);
      const float score = endings[0].e["scores"][i];
      EXPECT_EQ(row.GetChild(1).GetChild(0).GetComponent<engine::Text>()->text,
                std::to_string(std::lround(score * 10)) + "%")
          << titles[static_cast<size_t>(i)];
    }
  }

  static constexpr engine::Vec3 kBoyEnd{24.46f, -90, 0.889f};
  static constexpr engine::Vec3 kGirlEnd{33.637f, 90, 0.932f};
  std::optional<BotVisit> visit;
  std::vector<std::pair<double, float>> sweep;       // the axe's local x while it sweeps
  struct Placed {
    double t;
    engine::Vec3 local, world;
  };
  std::vector<Placed> slingshot;  // where the slingshot is while it shows
};

TEST_F(VisitTimeline, ABoysVisit) {
  Play(true);
  ExpectArrivalAndEnd("boy", {"Shaving", "Cutting", "Coloring"});

  // Shaving: the bar reads the turn in whole percents, then "FINISH !"; a second later the result.
  const std::regex percent("[0-9]+%");
  bool midway = false;
  for (const auto& s : tl().Seen("shaving")) {
    if (s.value.empty() || s.value == "FINISH !") continue;
    EXPECT_TRUE(std::regex_match(s.value, percent)) << "the bar shows \"" << s.value << "\" at " << s.t;
    midway |= s.value != "0%" && s.value != "100%";
  }
  EXPECT_TRUE(midway) << "the bar never showed a share of the turn";
  ExpectAfter(Stage(1), tl().FirstShown("shaving", "FINISH !"), 1, "the shaving result after \"FINISH !\"");
  ExpectAfter(CameraState("ToTopHeadHairCut"), Stage(1), 0, "the camera to the top of the head");

  // The top cut: the word pops (0.3 + 0.1 s), stays a second, goes; the result a second later.
  // Each pop ends a frame after its last step and the wait begins a frame after that.
  const double pops = 0.4 + 3 * kDt;
  const auto stop = Click("SliderCutTop.StopArrow");
  // The word is the slider's grade.
  const int grade = Game<ChooseGoodTopCut>()->resultChoose;
  ASSERT_TRUE(grade >= 0 && grade <= 2);
  const char* word = std::array{"HO NOOO", "GOOD", "PERFECT !"}[static_cast<size_t>(grade)];
  const auto words = tl().Spans("word", word);
  ASSERT_EQ(words.size(), 1u) << "the stop reads \"" << word << "\" once";
  ExpectAfter(words[0].first, stop, 0, "the word");
  ExpectAfter(words[0].second, stop, pops + 1, "the word gone");
  ExpectAfter(Stage(2), stop, pops + 2, "the top-cut result");

  // The colouring: the camera moves, the hair keeps its colour for a second after the tap, then
  // takes the bottle's; the stage reports 2.3 s after the tap.
  const auto closed3 = Message("Transition3Closed");
  ExpectAfter(CameraState("ToColoring"), closed3, 0, "the camera to the colouring");
  const auto bottle = Click("Coloring.Clic");
  ASSERT_TRUE(bottle);
  const std::string before = tl().At("hair", *bottle);
  EXPECT_EQ(tl().At("hair", *bottle + 1 - kFrame), before) << "the hair changed colour before its second";
  ExpectAfter(tl().FirstNot("hair", before, *bottle), bottle, 1, "the hair takes the bottle's colour");
  ExpectAfter(Stage(3), bottle, 2.3, "the colouring result", 2);

  // A boy's visit never shows the plank, the slingshot or the verdict.
  EXPECT_FALSE(CameraState("ToCutOnPlanche"));
  EXPECT_FALSE(CameraState("ToAccessory"));
}

TEST_F(VisitTimeline, AGirlsVisit) {
  Play(false);
  ExpectArrivalAndEnd("girl", {"Brushing", "Cutting", "Accessory"});
  ExpectAfter(CameraState("ToCutOnPlanche"), Stage(1), 0, "the camera to the plank");

  // The axe: each cut is carried away in one second, four times.
  const auto carried = tl().Spans("carried", "1");
  ASSERT_EQ(carried.size(), 4u);
  for (const auto& [from, to] : carried) EXPECT_NEAR(to - from, Move(1), kFrame) << "the carry-away from " << from;
  // Every sweep, the first after the hair shows and each after a carry-away, starts towards -x
  // at 2 units a second.
  int sweeps = 0;
  for (size_t i = 0; i < sweep.size();) {
    size_t end = i + 1;  // one run of sweeping frames: [i, end)
    while (end < sweep.size() && sweep[end].first - sweep[end - 1].first < 1.5 * kFrame) ++end;
    if (end - i >= 2) {
      ++sweeps;
      EXPECT_NEAR(sweep[i + 1].second - sweep[i].second, -2.0 / 60, 1e-3) << "the sweep from " << sweep[i].first;
    }
    i = end;
  }
  EXPECT_GE(sweeps, 3) << "the bot let too few sweeps run";

  // The slingshot: it rises for 0.5 s and aims; the verdict; after the landing it sinks 3 in 0.5 s
  // and goes, and the result comes a second after the landing.
  const auto closed3 = Message("Transition3Closed");
  ExpectAfter(CameraState("ToAccessory"), closed3, 0, "the camera to the accessory");
  ExpectAfter(tl().First("animState", {{"object", "LancePierre"}, {"state", "extend"}}), closed3, Move(0.5),
              "the slingshot up");
  // The verdict, in its colour, is the result's: green "Good !" 10, yellow "Not bad !" 5, red "Ho noo !" 0.
  const auto shot = tl().First("animState", {{"object", "LancePierre"}, {"state", "shoot"}});
  const auto reported = tl().All("stage", {{"stage", 3}});
  ASSERT_EQ(reported.size(), 1u);
  const float result = reported[0].e["success"];
  const char* verdict = result == 10  ? "Good ! in 0.0000 1.0000 0.0000"
                        : result == 5 ? "Not bad ! in 0.9528 0.9210 0.0584"
                                      : "Ho noo ! in 1.0000 0.0000 0.0000";
  ExpectAfter(tl().FirstShown("verdict", verdict), shot, 0, verdict);
  const auto landed = tl().FirstShown("landed", "1");
  ASSERT_TRUE(landed);
  const auto shown = tl().Spans("slingshot", "1");
  ASSERT_FALSE(shown.empty());
  ExpectAfter(shown.back().second, landed, Move(0.5), "the slingshot gone");
  // It sinks to 3 below where it was when the accessory landed (its world position, taken as its
  // local target; the sink's first step comes in the landing's frame).
  ASSERT_FALSE(slingshot.empty());
  engine::Vec3 atLanding = slingshot.front().world;
  for (const auto& s : slingshot)
    if (s.t < *landed - 1e-9) atLanding = s.world;
  EXPECT_LT(glm::distance(slingshot.back().local, atLanding - engine::Vec3(0, 3, 0)), 1e-3f) << "the slingshot sinks by 3";
  ExpectAfter(Stage(3), landed, 1, "the slingshot result");
}

}  // namespace
