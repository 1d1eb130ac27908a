// The hand of a first visit, in whole salon visits played by the bot
// in-process: it shows on the first visit of each gender only, in every
// stage of that visit, with the stage's gesture; it hides at the player's
// first right action in the stage and never comes back in it; it takes no
// taps and never lies over what the player must see to act.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Layout.h"
#include "engine/world/World.h"
#include "minigames/axe/CutAxe.h"
#include "minigames/brushing/Brush.h"
#include "minigames/coloring/Coloring.h"
#include "minigames/shave/ShaveTopDown.h"
#include "minigames/slingshot/LancePierre.h"
#include "minigames/topcut/ChooseGoodTopCut.h"
#include "minigames/topcut/SliderCutTop.h"
#include "visit/FirstVisitHand.h"

namespace {

using salon::FirstVisitHand;
using Lesson = FirstVisitHand::Lesson;
using Gesture = FirstVisitHand::Gesture;

const char* Name(Lesson l) {
  static const char* names[] = {"none", "shave", "brush", "choice", "slider", "bottle", "axe", "slingshot"};
  return names[static_cast<int>(l)];
}

// The player's first right action in each stage, read from the games themselves.
struct RightActions {
  std::set<Lesson> done;
  bool atTop = false, aimed = false;
  int tufts = -1;

  void Look(engine::Object& stages, engine::Scene& scene) {
    if (auto s = stages.GetComponent<salon::ShaveTopDown>(); s && s->Enabled()) {
      if (s->endHeadShave) atTop = true;
      if (atTop && !engine::Input::GetMouseButton(0)) done.insert(Lesson::shave);
    }
    if (auto b = stages.GetComponent<salon::Brush>(); b && b->Enabled() && b->hairParent) {
      if (tufts < 0) tufts = b->hairParent->ChildCount();
      if (b->hairParent->ChildCount() < tufts) done.insert(Lesson::brush);
    }
    if (auto c = stages.GetComponent<salon::ChooseGoodTopCut>(); c && c->Enabled() && c->cutterTop) {
      if (c->cutterTop->ActiveInHierarchy()) done.insert(Lesson::choice);
      auto slider = c->cutterTop->GetComponent<salon::SliderCutTop>();
      if (done.count(Lesson::choice) && slider && !slider->isPlaying) done.insert(Lesson::slider);
    }
    if (auto c = stages.GetComponent<salon::Coloring>(); c && c->Enabled() && c->Tapped()) done.insert(Lesson::bottle);
    if (auto a = stages.GetComponent<salon::CutAxe>(); a && a->Enabled() && a->instPlanche)
      for (int j = 0; j < salon::CutAxe::kStrands; ++j)
        if (auto v = scene.Find("Planche(Clone)/Verdict" + std::to_string(j) + "/Hit"); v && v->ActiveInHierarchy())
          done.insert(Lesson::axe);
    if (auto l = stages.GetComponent<salon::LancePierre>(); l && l->Enabled()) {
      if (l->isStart) aimed = true;
      else if (aimed) done.insert(Lesson::slingshot);
    }
  }
};

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x) > 0.5f &&
         std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y) > 0.5f;
}

struct Visit {
  std::map<Lesson, Gesture> shown;  // each lesson seen, with its gesture
  std::vector<std::string> faults;
};

// Play one visit with the store starting at `prefs`, looking at the hand every frame.
Visit PlayVisit(const std::map<std::string, int>& prefs, int width, int height) {
  salon::app::SessionOptions o;
  o.screen = std::pair<int, int>{width, height};
  o.seed = 3;
  o.autoplay = true;
  o.prefsInMemory = true;
  o.drawn = false;
  o.startPrefs = prefs;
  std::string error;
  auto session = salon::app::Session::Open(o, error);
  Visit run;
  if (!session) {
    run.faults.push_back(error);
    return run;
  }
  engine::World& world = session->World();
  RightActions right;
  std::set<std::string> once;
  auto fault = [&](const std::string& f) {
    if (once.insert(f).second) run.faults.push_back(f);
  };
  // What the player must see to act: the cut pictures, the timing bar, the bottles, the gauge.
  const char* mustSee[] = {"Canvas/SelectHairCut/Cut1/Icon", "Canvas/SelectHairCut/Cut2/Icon", "Canvas/SelectHairCut/Cut3/Icon",
                           "Canvas/Slider Cut Top/Bar", "Canvas/SelectHairColor/Bottle1", "Canvas/SelectHairColor/Bottle2",
                           "Canvas/SelectHairColor/Bottle3", "Canvas/Jauge LancePierre/Gauge"};
  bool inSalon = false;
  for (int f = 0; f < 200 * 60 && !session->BotDone(); ++f) {
    session->Frame(1.0 / 60);
    engine::Scene& scene = world.ActiveScene();
    auto stages = scene.Find("GameManager");
    auto handObject = scene.Find("Canvas/First Visit Hand");
    if (!stages || !handObject) continue;  // the boot scene, before the salon
    inSalon = true;
    // The hand has the frame after an action to see it (a brushed tuft goes at the frame's end).
    const std::set<Lesson> doneBefore = right.done;
    right.Look(*stages, scene);
    auto hand = handObject->GetComponent<FirstVisitHand>();
    const Lesson l = hand->Showing();
    engine::Object& picture = handObject->GetChild(3);
    if (picture.ActiveInHierarchy() != (l != Lesson::none)) fault("the hand's picture shows without a lesson, or not with one");
    if (l == Lesson::none) continue;
    run.shown.emplace(l, hand->ShowingGesture());
    if (doneBefore.count(l)) fault(std::string("the hand still shows ") + Name(l) + " after the first right action");
    const engine::Rect r = engine::ScreenRect(picture);
    if (r.x < -0.5f || r.y < -0.5f || r.x + r.width > width + 0.5f || r.y + r.height > height + 0.5f)
      fault(std::string("the hand leaves the view in ") + Name(l));
    // Touches pass through it: a tap at its middle meets what lies under it.
    const engine::Vec2 middle{r.x + r.width / 2, r.y + r.height / 2};
    if (auto hit = engine::EventSystem::HitTest(scene, middle))
      for (const engine::Object* o = hit.Get(); o; o = o->Parent())
        if (o == handObject.Get()) fault(std::string("the hand takes a tap in ") + Name(l));
    for (const char* path : mustSee)
      if (auto seen = scene.Find(path); seen && seen->ActiveInHierarchy() && Overlap(r, engine::ScreenRect(*seen)))
        fault(std::string("the hand covers ") + path + " in " + Name(l));
    if (l == Lesson::axe) {
      auto cut = stages->GetComponent<salon::CutAxe>();
      auto mark = scene.Find("LongHairPlank(Clone)/Line" + std::to_string(cut->index));
      if (mark && mark->ActiveInHierarchy()) {
        const engine::Vec3 p = engine::Camera::Main()->WorldToScreenPoint(mark->Position());
        if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height) fault("the hand covers the axe's mark");
      }
    }
  }
  if (!inSalon) fault("no hand or no stages in the salon");
  if (!session->BotDone()) fault("the bot did not finish the visit");
  return run;
}

struct Case {
  const char* what;
  std::map<std::string, int> prefs;
  std::map<Lesson, Gesture> lessons;  // what the hand shows in this visit
};

class FirstVisitHandTest : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(FirstVisitHandTest, ShowsOnTheFirstVisitOfEachGenderOnlyAndHidesAtTheFirstRightAction) {
  const auto [width, height] = GetParam();
  const std::map<Lesson, Gesture> girl = {
      {Lesson::brush, Gesture::drag}, {Lesson::axe, Gesture::tapWhen}, {Lesson::slingshot, Gesture::tapWhen}};
  const std::map<Lesson, Gesture> boy = {{Lesson::shave, Gesture::hold}, {Lesson::choice, Gesture::tap},
                                         {Lesson::slider, Gesture::tapWhen}, {Lesson::bottle, Gesture::tap}};
  // "gender" holds the last customer's; the visit's key is "firstPlay" followed by it.
  const Case cases[] = {
      {"a girl first, on an empty store", {{"gender", 0}}, girl},
      {"a boy first", {{"gender", 1}}, boy},
      {"the first boy after a girl", {{"gender", 1}, {"firstPlay0", 1}}, boy},
      {"a later girl", {{"gender", 0}, {"firstPlay0", 1}, {"firstPlay1", 1}}, {}},
      {"a later boy", {{"gender", 1}, {"firstPlay1", 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Visit run = PlayVisit(c.prefs, width, height);
    for (const auto& f : run.faults) ADD_FAILURE() << f;
    EXPECT_EQ(run.shown.size(), c.lessons.size());
    for (const auto& [lesson, gesture] : c.lessons) {
      auto it = run.shown.find(lesson);
      if (it == run.shown.end()) {
        ADD_FAILURE() << "the hand never shows " << Name(lesson);
        continue;
      }
      EXPECT_EQ(it->second, gesture) << Name(lesson);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, FirstVisitHandTest,
                         ::testing::Values(std::make_tuple(540, 960), std::make_tuple(1080, 2520)),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "x" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
