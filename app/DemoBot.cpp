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
// Frames of a press before the bot lets go on its own, and after a slider run without a perfect stop.
constexpr int kLongestHold = 40;
constexpr int kPatience = 360;

bool Shown(const engine::Handle<engine::Object>& o) { return o && o->ActiveInHierarchy(); }
float X(const engine::Object& o) { return o.GetComponent<engine::RectTransform>()->AnchoredPosition3D().x; }
float Width(const engine::Object& o) { return o.GetComponent<engine::RectTransform>()->rect().width; }
}  // namespace

void DemoBot::Tap(engine::World& world, const engine::Object& element) {
  engine::Rect r = engine::ScreenRect(element);
  world.Service<engine::InputSystem>().TapAt({r.x + r.width / 2, r.y + r.height / 2});
  wait_ = 3;  // a tap takes two frames; one more for its effect to show
}

bool DemoBot::BarsFilled(const GameManager& gm) {
  if (!Shown(gm.menuFin) || !gm.pourcentage) return false;
  const fill_pourcent& bars = *gm.pourcentage;
  const int scores[] = {bars.score1, bars.score2, bars.score3};
  for (size_t i = 0; i < 3; ++i)
    if (i >= bars.pourcentage.size() || !bars.pourcentage[i] ||
        bars.pourcentage[i]->text != std::to_string(scores[i]) + "%")
      return false;
  return true;
}

void DemoBot::BeforeFrame(engine::World& world) {
  if (done_) return;
  auto gm = world.ActiveScene().FindObjectOfType<GameManager>();
  if (!gm) return;
  if (BarsFilled(*gm)) {
    done_ = true;
    return;
  }
  if (wait_ > 0) {
    --wait_;
    return;
  }
  auto& pointer = world.Service<engine::InputSystem>();

  // The bubble: answer each customer once.
  if (Shown(gm->acceptButtons) && answered_ != gm->actualCustomer.Get()) {
    const bool no = decline_ && !declined_;
    if (auto b = gm->acceptButtons->FindChild(no ? "No" : "Yes")) {
      Tap(world, *b);
      answered_ = gm->actualCustomer.Get();
      declined_ = declined_ || no;
    }
    return;
  }
  // The transition panel: read it a moment, then go on.
  if (Shown(gm->transitionCam) && !Shown(gm->menuFin)) {
    if (++panelFrames_ < 30) return;
    panelFrames_ = 0;
    if (auto close = gm->transitionCam->FindChild("Close")) Tap(world, *close);
    return;
  }
  panelFrames_ = 0;
  if (gm->Shaving()) {
    Shave(world, *gm);
    return;
  }
  if (pressed_) {
    pointer.Release();
    pressed_ = false;
    return;
  }
  // The cut choice: the button that stands for the wanted cut (buttons 1, 2, 3 are cuts 3, 1, 2).
  if (Shown(gm->selectHairCut) && gm->selectHairCut->ChildCount() >= 3 && gm->selectHairCut->GetChild(0).ActiveSelf() &&
      gm->selectHairCut->GetChild(1).ActiveSelf()) {
    const int wanted = gm->actualCustomer->GetComponent<People>()->goodCut;
    const int button = wanted == 3 ? 1 : wanted == 1 ? 2 : 3;
    Tap(world, gm->selectHairCut->GetChild(button - 1));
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
    for (size_t i = 0; i < gm->materialsColoring.size() && static_cast<int>(i) < gm->colorBottles->ChildCount(); ++i) {
      if (gm->matPreview && gm->materialsColoring[i] && gm->materialsColoring[i]->Name() == gm->matPreview->Name()) {
        Tap(world, gm->colorBottles->GetChild(static_cast<int>(i)));
        return;
      }
    }
    Tap(world, gm->colorBottles->GetChild(0));
  }
}

void DemoBot::Shave(engine::World& world, GameManager& gm) {
  auto& pointer = world.Service<engine::InputSystem>();
  auto camera = engine::Camera::Main();
  if (!camera || !gm.head) return;
  const engine::Vec3 p = camera->WorldToScreenPoint(gm.head->Position());
  const engine::Vec2 onHead{p.x, p.y};
  if (!pressed_) {
    // Point at the head first (the stage starts there), then press once the clipper is back at rest.
    pointer.MoveTo(onHead);
    if (gm.ShavePosOK || gm.tondeuse->LocalPosition() == engine::Vec3(0, 0, 0)) {
      pointer.PressAt(onHead);
      pressed_ = true;
      heldFrames_ = 0;
    }
    return;
  }
  pointer.MoveTo(onHead);
  // Let go at the end of each pass over the head.
  if (gm.endHeadShave || ++heldFrames_ > kLongestHold) {
    pointer.Release();
    pressed_ = false;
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
  const float step = lastArrow_ < 0 ? 0 : a - lastArrow_;
  lastArrow_ = a;
  ++sliderFrames_;
  // The click lands on the release, two frames on: aim where the arrow will be then.
  const float then = a + 2 * step;
  const bool inPerfect = then > g + perfect * 1.2f && then < g + perfect * 1.8f;
  const bool inGood = then > g + perfect * 0.3f && then < g + Width(*good) - perfect * 0.3f;
  if (step != 0 && (inPerfect || (sliderFrames_ > kPatience && inGood))) Tap(world, *gm.cutterTop);
}

}  // namespace salon::app
