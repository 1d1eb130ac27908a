#include "visit/FirstVisitHand.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "minigames/axe/CutAxe.h"
#include "minigames/brushing/Brush.h"
#include "minigames/coloring/Coloring.h"
#include "minigames/shave/ShaveTopDown.h"
#include "minigames/slingshot/LancePierre.h"
#include "minigames/topcut/ChooseGoodTopCut.h"
#include "minigames/topcut/SliderCutTop.h"
#include "visit/Manager.h"
#include "visit/UI_Manager.h"

namespace salon {

namespace {

constexpr int kOffset = 0, kBrushPoint = 1, kTouch = 2, kHand = 3;
constexpr float kTwoPi = 6.2831853f;
// A tap: the hand comes down onto its point and lifts off again, once a period.
constexpr float kTapPeriod = 1.2f;
// How far the hand lifts off its point (down and right, canvas units): little, as the cuts and
// the bottles stand near the bottom edge.
const engine::Vec2 kLift{14, -8};
// How far the hand lifts off the head when it is time to let go.
const engine::Vec2 kLetGo{24, -44};
// The brush's drag: up and down through the tuft, this far, once a period.
constexpr float kDragReach = 90, kDragPeriod = 1.6f;
// The axe's blade counts as over the mark this close to it (scene units along the sweep).
constexpr float kOverMark = 0.25f;
// The gauge's green zone.
constexpr float kGreenLow = 0.4f, kGreenHigh = 0.6f;

template <class T>
T* Playing(engine::Object& stages) {
  auto game = stages.GetComponent<T>();
  return game && game->Enabled() ? game.Get() : nullptr;
}

bool Shown(const engine::Handle<engine::Object>& o) { return o && o->ActiveInHierarchy(); }
// Return whether a panel is shown at its full size (it pops in from smaller).
bool AtRest(const engine::Handle<engine::Object>& o) { return Shown(o) && o->LocalScale().x > 0.999f; }

// The rectangle of an element in pixels: its point at fractions (fx, fy) of it.
engine::Vec3 PointOf(const engine::Object& element, float fx, float fy) {
  const engine::Rect r = engine::ScreenRect(element);
  return {r.x + r.width * fx, r.y + r.height * fy, 0};
}

}  // namespace

void FirstVisitHand::Declare(engine::Describe<FirstVisitHand>& d) {
  d.Name("FirstVisitHand")
      .Field("stages", &FirstVisitHand::stages)
      .Field("unless", &FirstVisitHand::unless)
      .Field("sliderSpot", &FirstVisitHand::sliderSpot)
      .Field("axeSpot", &FirstVisitHand::axeSpot)
      .Field("slingshotSpot", &FirstVisitHand::slingshotSpot);
}

void FirstVisitHand::Update() {
  if (!decided_) {
    // The visit controller's start (before any per-frame call) has read the key by now.
    decided_ = true;
    auto manager = stages ? stages->GetComponent<Manager>() : engine::Handle<Manager>();
    if (!manager || !manager->firstVisit()) {
      Apply({});
      SetEnabled(false);  // a later visit: only the hint lines speak
      return;
    }
  }
  Pose p = Current();
  for (const auto& o : unless)
    if (Shown(o)) p = {};
  if (p.lesson != showing_) since_ = engine::Time::Now();
  showing_ = p.lesson;
  gesture_ = p.gesture;
  Apply(p);
}

FirstVisitHand::Pose FirstVisitHand::Current() {
  if (!stages) return {};
  if (Playing<ShaveTopDown>(*stages)) return Shave();
  if (Playing<salon::Brush>(*stages)) return Brush();
  if (Playing<ChooseGoodTopCut>(*stages)) return TopCut();
  if (Playing<Coloring>(*stages)) return Bottle();
  if (Playing<CutAxe>(*stages)) return Axe();
  if (Playing<LancePierre>(*stages)) return Slingshot();
  return {};
}

// Press on the head and hold while the clipper climbs; at the top, let go.
FirstVisitHand::Pose FirstVisitHand::Shave() {
  auto* game = Playing<ShaveTopDown>(*stages);
  auto manager = stages->GetComponent<Manager>();
  if (!game->shaving || Learnt(Lesson::shave) || !manager || !manager->HairRepository) return {};
  if (game->endHeadShave) atTop_ = true;
  if (atTop_ && !engine::Input::GetMouseButton(0)) {
    learnt_[static_cast<size_t>(Lesson::shave)] = true;
    return {};
  }
  Pose p{Lesson::shave, Gesture::hold};
  p.tip = ToCanvas(engine::Camera::Main()->WorldToScreenPoint(manager->HairRepository->Position()));
  if (game->endHeadShave) {
    // The clipper is at the top: the hand lifts off.
    p.tip += kLetGo * (1 + 0.15f * std::sin(kTwoPi * Clock()));
  } else {
    p.pressed = true;  // holding
  }
  return p;
}

// Drag beside the hair: the finger left of a tuft, the brush's point on it.
FirstVisitHand::Pose FirstVisitHand::Brush() {
  auto* game = Playing<salon::Brush>(*stages);
  if (!game->hairParent || Learnt(Lesson::brush)) return {};
  const int n = game->hairParent->ChildCount();
  if (tufts_ < 0) tufts_ = n;
  if (n < tufts_ || n == 0) {
    learnt_[static_cast<size_t>(Lesson::brush)] = true;
    return {};
  }
  engine::Handle<engine::Camera> camera = engine::Camera::Main();
  if (!tuft_) {
    // The tuft nearest the middle of the head on the screen, so the drag stays in the view.
    auto manager = stages->GetComponent<Manager>();
    const engine::Vec3 head = manager && manager->HairRepository
                                  ? camera->WorldToScreenPoint(manager->HairRepository->Position())
                                  : engine::Vec3(0, 0, 0);
    float best = 1e30f;
    for (int i = 0; i < n; ++i) {
      engine::Object& t = game->hairParent->GetChild(i);
      const engine::Vec3 s = camera->WorldToScreenPoint(t.Position());
      const float d = std::hypot(s.x - head.x, s.y - head.y);
      if (d < best) best = d, tuft_ = engine::Handle<engine::Object>(t);
    }
  }
  Pose p{Lesson::brush, Gesture::drag};
  p.pressed = true;
  p.brush = true;
  const engine::Vec3 at = camera->WorldToScreenPoint(tuft_->Position());
  p.tip = ToCanvas({at.x - salon::Brush::GoalOffsetPixels(), at.y, 0}) +
          engine::Vec2(0, kDragReach * std::sin(kTwoPi * Clock() / kDragPeriod));
  return p;
}

// Tap the wanted cut; then tap while the arrow is in the zone.
FirstVisitHand::Pose FirstVisitHand::TopCut() {
  auto* game = Playing<ChooseGoodTopCut>(*stages);
  auto ui = UI_Manager::Instance();
  const bool chose = Shown(game->cutterTop);
  if (!chose) {
    if (Learnt(Lesson::choice) || !ui || !AtRest(ui->selectHairCut) || ui->selectHairCut->ChildCount() < 3) return {};
    const int choice = game->goodCut % 3 + 1;
    engine::Object& button = ui->selectHairCut->GetChild(choice - 1);
    if (!button.ActiveInHierarchy()) return {};
    Pose p{Lesson::choice, Gesture::tap};
    // On the cut's name, under its picture.
    p.tip = ToCanvas(PointOf(button, 0.5f, 0.3f));
    const float phase = std::fmod(Clock(), kTapPeriod) / kTapPeriod;
    p.tip += kLift * (0.5f + 0.5f * std::cos(kTwoPi * phase));
    p.pressed = phase > 0.4f && phase < 0.6f;
    return p;
  }
  learnt_[static_cast<size_t>(Lesson::choice)] = true;
  auto slider = game->cutterTop->GetComponent<SliderCutTop>();
  if (!slider || !slider->isPlaying || !slider->arrow || !slider->goodPart) {
    if (slider && !slider->isPlaying) learnt_[static_cast<size_t>(Lesson::slider)] = true;
    return {};
  }
  if (Learnt(Lesson::slider)) return {};
  const float a = slider->arrow->GetObject().GetComponent<engine::RectTransform>()->AnchoredPosition().x;
  const float g = slider->goodPart->GetObject().GetComponent<engine::RectTransform>()->AnchoredPosition().x;
  Pose p{Lesson::slider, Gesture::tapWhen};
  p.tip = {CanvasSize().x / 2 + sliderSpot.x, sliderSpot.y};
  p.pressed = slider->Grade(a, g) > 0;
  return p;
}

// Tap the bottle: the hand at its foot, below the glass.
FirstVisitHand::Pose FirstVisitHand::Bottle() {
  auto* game = Playing<Coloring>(*stages);
  auto ui = UI_Manager::Instance();
  if (game->Tapped()) learnt_[static_cast<size_t>(Lesson::bottle)] = true;
  if (Learnt(Lesson::bottle) || !ui || !AtRest(ui->coloring) || game->goodColorNbr >= ui->coloring->ChildCount()) return {};
  Pose p{Lesson::bottle, Gesture::tap};
  p.tip = ToCanvas(PointOf(ui->coloring->GetChild(game->goodColorNbr), 0.5f, 0)) + engine::Vec2(0, -8);
  const float phase = std::fmod(Clock(), kTapPeriod) / kTapPeriod;
  p.tip += kLift * (0.5f + 0.5f * std::cos(kTwoPi * phase));
  p.pressed = phase > 0.4f && phase < 0.6f;
  return p;
}

// Tap (anywhere) when the blade is over the strand's mark; learnt at the first cut on a mark.
FirstVisitHand::Pose FirstVisitHand::Axe() {
  auto* game = Playing<CutAxe>(*stages);
  if (game->instPlanche)
    for (int j = 0; j < CutAxe::kStrands; ++j) {
      auto verdict = game->instPlanche->FindChild(CutAxe::kVerdictPrefix + std::to_string(j));
      if (verdict && verdict->ChildCount() > CutAxe::kHitChild && verdict->GetChild(CutAxe::kHitChild).ActiveInHierarchy())
        learnt_[static_cast<size_t>(Lesson::axe)] = true;
    }
  if (Learnt(Lesson::axe) || !game->canMove || !game->axe || game->index >= CutAxe::kStrands) return {};
  const auto& strand = game->hairArray[static_cast<size_t>(game->index)];
  const int k = std::clamp(game->tabLines[static_cast<size_t>(game->index)], 1, CutAxe::kSegments) - 1;
  if (static_cast<size_t>(k) >= strand.size() || !strand[static_cast<size_t>(k)]) return {};
  auto volume = game->axe->GetComponent<engine::Collider>();
  const float x = volume ? volume->WorldBounds().center.x : game->axe->Position().x;
  Pose p{Lesson::axe, Gesture::tapWhen};
  p.tip = {CanvasSize().x / 2 + axeSpot.x, CanvasSize().y - axeSpot.y};
  p.pressed = std::abs(x - strand[static_cast<size_t>(k)]->Position().x) < kOverMark;
  return p;
}

// Tap (anywhere) while the gauge is in the green.
FirstVisitHand::Pose FirstVisitHand::Slingshot() {
  auto* game = Playing<LancePierre>(*stages);
  auto ui = UI_Manager::Instance();
  if (!game->isStart) {
    if (aimed_) learnt_[static_cast<size_t>(Lesson::slingshot)] = true;  // the shot has gone
    return {};
  }
  aimed_ = true;
  if (Learnt(Lesson::slingshot) || !ui || !ui->jaugeLancePierre) return {};
  const float v = ui->jaugeLancePierre->Value();
  Pose p{Lesson::slingshot, Gesture::tapWhen};
  p.tip = {CanvasSize().x / 2 + slingshotSpot.x, slingshotSpot.y};
  p.pressed = v >= kGreenLow && v <= kGreenHigh;
  return p;
}

void FirstVisitHand::Apply(const Pose& p) {
  engine::Object& self = GetObject();
  auto show = [&](int child, bool on) -> engine::Object* {
    if (child >= self.ChildCount()) return nullptr;
    engine::Object& o = self.GetChild(child);
    if (o.ActiveSelf() != on) o.SetActive(on);
    return on ? &o : nullptr;
  };
  const bool on = p.lesson != Lesson::none;
  const float t = Clock();
  if (engine::Object* hand = show(kHand, on)) {
    engine::Vec2 tip = p.tip;
    // A hand waiting for the moment sways a little, so it reads as alive and not as a panel.
    if (p.gesture == Gesture::tapWhen && !p.pressed) tip += kLift * (0.8f + 0.3f * std::sin(kTwoPi * t / 0.9f));
    // A finger held down trembles a little, as a real one does.
    if (p.pressed) tip += engine::Vec2(3 * std::sin(kTwoPi * t / 0.7f), 3 * std::cos(kTwoPi * t / 0.9f));
    const float s = p.pressed ? 0.9f : 1.0f;
    // Never past the edges: the cuts pop in from below, the bottles stand low.
    if (auto rt = hand->GetComponent<engine::RectTransform>()) {
      const engine::Vec2 size = rt->sizeDelta * s, canvas = CanvasSize();
      tip.x = std::clamp(tip.x, rt->pivot.x * size.x, std::max(rt->pivot.x * size.x, canvas.x - (1 - rt->pivot.x) * size.x));
      tip.y = std::clamp(tip.y, rt->pivot.y * size.y, std::max(rt->pivot.y * size.y, canvas.y - (1 - rt->pivot.y) * size.y));
    }
    hand->SetLocalPosition({tip.x, tip.y, 0});
    hand->SetLocalScale({s, s, 1});
  }
  if (engine::Object* touch = show(kTouch, on && p.pressed)) {
    touch->SetLocalPosition({p.tip.x, p.tip.y, 0});
    const float s = 0.75f + 0.35f * (0.5f + 0.5f * std::sin(kTwoPi * t / 0.6f));
    touch->SetLocalScale({s, s, 1});
  }
  const engine::Vec2 goal = p.tip + engine::Vec2(salon::Brush::kGoalOffsetX, 0);  // canvas units are reference pixels
  if (engine::Object* point = show(kBrushPoint, on && p.brush)) point->SetLocalPosition({goal.x, goal.y, 0});
  if (engine::Object* line = show(kOffset, on && p.brush)) line->SetLocalPosition({p.tip.x, p.tip.y, 0});
}

engine::Vec2 FirstVisitHand::ToCanvas(engine::Vec3 pixels) const {
  auto canvas = engine::CanvasOf(GetObject());
  const float k = canvas ? canvas->ScaleFactor() : 1;
  return {pixels.x / k, pixels.y / k};
}

engine::Vec2 FirstVisitHand::CanvasSize() const {
  return ToCanvas({static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()), 0});
}

float FirstVisitHand::Clock() const { return static_cast<float>(engine::Time::Now() - since_); }

}  // namespace salon
