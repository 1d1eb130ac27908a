#include "app/DemoBot.h"

#include <cmath>
#include <string>

#include "customers/People.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "singlecontroller/GameManager.h"
#include "singlecontroller/fill_pourcent.h"

namespace salon::app {

namespace {
// The slider panel's bar and its zones (child 0 of the panel).
constexpr const char* kArrow = "Arrow";
constexpr const char* kGood = "Good";
// Frames of a press before the bot lets go on its own.
constexpr int kLongestHold = 40;
// The end menu's three bars fill in about 0.45 s each after a 0.45 s pause.
constexpr double kEndMenuFillSeconds = 2.2;
// The end menu's "Next" loads the next visit 0.6 s after the tap, behind a curtain.
constexpr double kLeaveSeconds = 1.5;

bool Shown(const engine::Handle<engine::Object>& o) { return o && o->ActiveInHierarchy(); }
float X(const engine::Object& o) { return o.GetComponent<engine::RectTransform>()->AnchoredPosition3D().x; }
float Width(const engine::Object& o) { return o.GetComponent<engine::RectTransform>()->rect().width; }
}  // namespace

void DemoBot::Tap(engine::World& world, const engine::Object& element) {
  finger_.Tap(world, element);
  ++taps_;
  wait_ = 3;  // a tap takes two frames; one more for its effect to show
}

bool DemoBot::BarsFilled(const GameManager& gm, double now) {
  if (options_.sighted) {
    if (!Shown(gm.menuFin)) return false;
    if (!menuSeenAt_) menuSeenAt_ = now;
    return now - *menuSeenAt_ >= kEndMenuFillSeconds;
  }
  if (!Shown(gm.menuFin) || !gm.pourcentage) return false;
  return gm.pourcentage->ShowsFinalScores();
}

void DemoBot::NewVisit(const GameManager* gm) {
  visitOf_ = gm;
  counted_ = false;
  sayNo_.reset();
  cutButton_.reset();
  bottle_.reset();
  answered_ = nullptr;
  wait_ = 0;
  panelFrames_ = 0;
  pressed_ = false;
  heldFrames_ = 0;
  lastArrow_ = -1;
  sliderFrames_ = 0;
  menuSeenAt_.reset();
  leftAt_.reset();
  sighted_.NewVisit();
}

void DemoBot::LeaveEndMenu(engine::World& world, GameManager& gm) {
  if (finger_.Down()) finger_.Lift(world);
  const double now = world.TimeNow();
  // "Next" draws a curtain before the next customer: a tap that took is given the time to act.
  if (leftAt_ && now - *leftAt_ < kLeaveSeconds) return;
  auto button = gm.menuFin->Find(options_.backToSalon ? "Panel/Salon" : "Panel/Next");
  if (button && finger_.Reacted(taps_ * 8 + 5, now)) {
    Tap(world, *button);
    leftAt_ = now;
  }
}

void DemoBot::BeforeFrame(engine::World& world) {
  if (done_) return;
  auto gm = world.ActiveScene().FindObjectOfType<GameManager>();
  if (!gm) return;
  if (gm.Get() != visitOf_) NewVisit(gm.Get());
  if (counted_ || BarsFilled(*gm, world.TimeNow())) {
    if (!counted_) {
      counted_ = true;
      if (++visitsEnded_ >= options_.visits && !options_.backToSalon) {
        done_ = true;
        return;
      }
      // A look at the filled bars first (and a salon bot that landed here may stop at them).
      wait_ = 1;
      return;
    }
    if (wait_ > 0) {
      --wait_;
      return;
    }
    LeaveEndMenu(world, *gm);
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  const double now = world.TimeNow();
  // Each new look (after a tap, in a new phase) waits for the finger's reaction.
  enum Phase { kAnswer, kPanel, kCut, kArrow, kBottle };
  auto reacted = [&](Phase phase) { return finger_.Reacted(taps_ * 8 + phase, now); };

  // The bubble: answer each customer once (again after a tap that missed).
  if (Shown(gm->acceptButtons) && answered_ != gm->actualCustomer.Get()) {
    if (!sayNo_) sayNo_ = (options_.decline && !declined_) || finger_.AnswersNo();
    if (auto b = gm->acceptButtons->FindChild(*sayNo_ ? "No" : "Yes"); b && reacted(kAnswer)) Tap(world, *b);
    return;
  }
  if (sayNo_ && !Shown(gm->acceptButtons)) {
    answered_ = gm->actualCustomer.Get();
    declined_ = declined_ || *sayNo_;
    sayNo_.reset();
  }
  // The transition panel: read it a moment, then go on.
  if (Shown(gm->transitionCam) && !Shown(gm->menuFin)) {
    if (finger_.Down()) finger_.Lift(world);
    if (++panelFrames_ < 30) return;
    if (!reacted(kPanel)) return;
    panelFrames_ = 0;
    if (auto close = gm->transitionCam->FindChild("Close")) Tap(world, *close);
    return;
  }
  panelFrames_ = 0;
  if (options_.sighted) {
    if (!sighted_.PlayStage(world)) finger_.Lift(world);
    return;
  }
  if (gm->Shaving()) {
    Shave(world, *gm);
    return;
  }
  if (pressed_ || finger_.Down()) {
    finger_.Lift(world);
    pressed_ = false;
    return;
  }
  // The cut choice: the button that stands for the wanted cut (buttons 1, 2, 3 are cuts 3, 1, 2).
  if (Shown(gm->selectHairCut) && gm->selectHairCut->ChildCount() >= 3 && gm->selectHairCut->GetChild(0).ActiveSelf() &&
      gm->selectHairCut->GetChild(1).ActiveSelf()) {
    const int wanted = gm->actualCustomer->GetComponent<People>()->goodCut;
    const int button = wanted == 3 ? 1 : wanted == 1 ? 2 : 3;
    if (!cutButton_) cutButton_ = finger_.Choose(button - 1, 3) + 1;
    if (reacted(kCut)) Tap(world, gm->selectHairCut->GetChild(*cutButton_ - 1));
    return;
  }
  if (Shown(gm->cutterTop) && gm->cutterTop->GetComponent<engine::Button>()->Enabled()) {
    StopArrow(world, *gm);
    return;
  }
  sliderFrames_ = 0;
  lastArrow_ = -1;
  // The bottles: the one whose material is the wanted colour.
  if (Shown(gm->colorBottles)) {
    if (!bottle_) {
      int right = 0;
      for (size_t i = 0; i < gm->materialsColoring.size() && static_cast<int>(i) < gm->colorBottles->ChildCount(); ++i)
        if (gm->matPreview && gm->materialsColoring[i] && gm->materialsColoring[i]->Name() == gm->matPreview->Name())
          right = static_cast<int>(i);
      bottle_ = finger_.Choose(right, gm->colorBottles->ChildCount());
    }
    if (reacted(kBottle)) Tap(world, gm->colorBottles->GetChild(*bottle_));
  }
}

void DemoBot::Shave(engine::World& world, GameManager& gm) {
  auto camera = engine::Camera::Main();
  if (!camera || !gm.head) return;
  const engine::Vec3 p = camera->WorldToScreenPoint(gm.head->Position());
  const engine::Vec2 onHead{p.x, p.y};
  const double now = world.TimeNow();
  const double dt = world.DeltaTime();
  if (!pressed_) {
    // Point at the head first (the stage starts there), then press once the clipper is back at rest.
    if (!finger_.Down()) finger_.MoveTo(world, onHead);
    if ((gm.ShavePosOK || gm.tondeuse->LocalPosition() == engine::Vec3(0, 0, 0)) && finger_.Reacted(1000 + pass_ * 2, now)) {
      finger_.HoldAt(world, onHead, dt);
      pressed_ = true;
      heldFrames_ = 0;
    }
    return;
  }
  finger_.HoldAt(world, onHead, dt);
  // Let go at the end of each pass over the head (or, by the level, too early).
  if ((gm.endHeadShave && finger_.Reacted(1001 + pass_ * 2, now)) || ++heldFrames_ > kLongestHold || finger_.LetsGo(dt)) {
    finger_.Lift(world);
    pressed_ = false;
    ++pass_;
    wait_ = 1;
  }
}

void DemoBot::StopArrow(engine::World& world, GameManager& gm) {
  engine::Object& bar = gm.cutterTop->GetChild(0);
  auto arrow = bar.FindChild(kArrow);
  auto good = bar.FindChild(kGood);
  if (!arrow || !good || good->ChildCount() == 0) return;
  const float a = X(*arrow);
  const float g = X(*good);
  const float perfect = Width(good->GetChild(0));
  lastArrow_ = a;
  ++sliderFrames_;
  if (!finger_.Reacted(taps_ * 8 + 3, world.TimeNow())) return;
  // The click lands on the release, two frames on: aim so that the arrow is mid-perfect then.
  if (finger_.StopAt(taps_, world.TimeNow(), a, g + perfect * 1.5f, 2 * world.DeltaTime())) {
    Tap(world, *gm.cutterTop);
    lastArrow_ = -1;
  }
}

}  // namespace salon::app
