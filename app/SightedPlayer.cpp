#include "app/SightedPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/assets/Material.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace salon::app {

namespace {
// The interface a player reads, from the canvas (both salons name their panels alike).
constexpr const char* kSliderPanels[] = {"Canvas/Slider Cut Top", "Canvas/CutterTop"};
constexpr const char* kSliderArrow = "Bar/Arrow";
constexpr const char* kSliderPerfect = "Bar/Good/Perfect";
constexpr const char* kCutChoices = "Canvas/SelectHairCut";
constexpr const char* kBottles = "Canvas/SelectHairColor";
constexpr const char* kSwatch = "Swatch";
constexpr const char* kGauge = "Canvas/Jauge LancePierre";
constexpr const char* kGaugeFill = "Canvas/Jauge LancePierre/Gauge/Slider/Fill";
constexpr const char* kGaugeBest = "Canvas/Jauge LancePierre/Gauge/Zones/Best";
constexpr const char* kGaugeVerdict = "Canvas/Jauge LancePierre/Verdict";
constexpr const char* kBubble = "Canvas/Bulle";
constexpr const char* kBrushHint = "Canvas/Hint Brush/Pill";
// The drawn things of the stages.
constexpr const char* kAxe = "Axe";
constexpr const char* kAxeEdge = "Edge";
constexpr const char* kMarkPrefix = "Line";
constexpr int kStrands = 4;
constexpr const char* kClipper = "Tondeuse";
constexpr const char* kHead = "Skull";
constexpr const char* kBrush = "Brosse(Clone)";
constexpr const char* kBristles = "Bristles";
constexpr const char* kTufts = "Brush(Clone)";

// A tap on a button acts when the finger comes up, a frame after it went down;
// a press anywhere acts on the frame it lands in.
constexpr int kButtonTapFrames = 2;
constexpr int kPressFrames = 1;
// A tap that changed nothing is seen as missed after this long.
constexpr double kMissedAfterSeconds = 0.4;
// A mark that moves less than this share of its drawn size in a frame stands still: the
// same at every screen size and distance (a fiftieth of a pixel on a clipper 200 pixels long).
constexpr float kStillShare = 0.0001f;
// Frames a mark has to keep still, or keep its speed, to be seen doing so.
constexpr int kStillFrames = 2;
constexpr int kSteadyFrames = 3;
// The axe: a cut shows (its mark goes) within this long of the tap, or the tap missed.
constexpr double kAxeCutSeconds = 2.0;
// A sweep goes at the pace of the last one, within this factor (the perspective changes it a little).
constexpr float kSweepPaceRange = 1.6f;
// The shave: a hold that moves nothing for this long did not start the stage.
constexpr double kShaveStartSeconds = 0.5;
// A press on the clipper at rest moves it on the next frame; one that moves nothing in this
// long came while it was still settling, too little to see.
constexpr double kShaveAnswerSeconds = 0.05;
// The brush: how much a new look at it changes what the player expects of it.
constexpr float kBrushLearning = 0.5f;
constexpr int kFramesPerTuft = 12;

std::string Squeezed(const std::string& s) {
  std::string out;
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Walk the active objects under `o` (itself included).
void ForEachShown(engine::Object& o, const std::function<void(engine::Object&)>& fn) {
  if (!o.ActiveSelf()) return;
  fn(o);
  for (int i = 0; i < o.ChildCount(); ++i) ForEachShown(o.GetChild(i), fn);
}

// Return the colour a renderer draws with (its first slot's), if any.
std::optional<engine::Color> DrawnColor(const engine::Object& o) {
  for (engine::Renderer* r : o.GetComponentsInChildren<engine::Renderer>()) {
    if (!r->enabled || r->MaterialCount() == 0) continue;
    if (auto m = r->GetSharedMaterial(0)) return m->color;
  }
  return std::nullopt;
}

// What a player knows of the cuts' looks: the pieces each is drawn with, and the label it goes by.
struct CutLook {
  const char* piece;  // the start of its pieces' names
  const char* label;
};
constexpr CutLook kCutLooks[] = {{"Tuft", "Crew cut"}, {"Spike", "Spikes"}, {"Crest", "Mohawk"}};
// The bubble's figure stands this close to its camera (scene units).
constexpr float kBubbleDepth = 10;

// Return the label of the cut a hair piece is drawn for, or none for another piece.
const char* CutOfPiece(const std::string& name) {
  for (const CutLook& c : kCutLooks)
    if (name.rfind(c.piece, 0) == 0) return c.label;
  return nullptr;
}

// Return the larger side of a box.
float Size(const engine::ScreenBox& b) { return std::max(b.max.x - b.min.x, b.max.y - b.min.y); }

// Return whether a point lies on the screen.
bool OnScreen(engine::Vec2 p) {
  return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(engine::Screen::Width()) &&
         p.y <= static_cast<float>(engine::Screen::Height());
}

// Return whether any of a box lies on the screen.
bool OnScreen(const engine::ScreenBox& b) {
  return b.max.x >= 0 && b.max.y >= 0 && b.min.x <= static_cast<float>(engine::Screen::Width()) &&
         b.min.y <= static_cast<float>(engine::Screen::Height());
}

float ColorDistance(engine::Color a, engine::Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}
}  // namespace

// ---- the view ------------------------------------------------------------------------

std::optional<engine::Rect> SightedView::Element(const engine::Object& o) {
  if (!o.ActiveInHierarchy()) return std::nullopt;
  const engine::Rect r = engine::ScreenRect(o);
  if (r.width <= 0 || r.height <= 0) return std::nullopt;
  return r;
}

std::optional<engine::Rect> SightedView::Element(const std::string& path) const {
  auto o = world_.ActiveScene().Find(path);
  if (!o) return std::nullopt;
  return Element(*o);
}

std::optional<std::string> SightedView::Text(const engine::Object& o) {
  if (!Element(o)) return std::nullopt;
  auto t = o.GetComponent<engine::Text>();
  if (!t || !t->Enabled()) return std::nullopt;
  return t->text;
}

std::optional<engine::ScreenBox> SightedView::Mesh(const engine::Object& o) {
  auto camera = engine::Camera::Main();
  if (!camera || !o.ActiveInHierarchy()) return std::nullopt;
  return engine::DrawnScreenBounds(o, *camera);
}

std::vector<engine::Handle<engine::Object>> SightedView::Named(const std::string& name) const {
  std::vector<engine::Handle<engine::Object>> out;
  for (const auto& root : world_.ActiveScene().Roots())
    ForEachShown(*root, [&](engine::Object& o) {
      if (o.Name() == name) out.emplace_back(o);
    });
  return out;
}

// ---- following a mark ------------------------------------------------------------------

void SightedPlayer::Watch::See(engine::Vec2 p, float size, double dt) {
  if (last && dt > 0) {
    const float still = kStillShare * size;
    const engine::Vec2 v = (p - *last) / static_cast<float>(dt);
    const float moved = glm::length(p - *last);
    stillFrames = moved < still ? stillFrames + 1 : 0;
    // Steady: the same speed and direction as a frame ago, within a tenth.
    const bool same = glm::length(v - speed) < 0.1f * glm::length(v) + 1e-3f;
    steadyFrames = moved >= still && same ? steadyFrames + 1 : 0;
    speed = v;
  }
  last = p;
}

// ---- the stages --------------------------------------------------------------------------

void SightedPlayer::NewVisit() {
  Finger& f = *finger_;
  const int looks = looks_, attempts = stopAttempt_;
  *this = SightedPlayer(f);
  // The finger's looks and stops are new ones in every visit.
  looks_ = looks;
  stopAttempt_ = attempts + 1;
}

int SightedPlayer::Look(const std::string& what) {
  if (what != lookAt_) {
    lookAt_ = what;
    look_ = NewLook();
  }
  return look_;
}

engine::Vec2 SightedPlayer::AnyPoint() {
  return {static_cast<float>(engine::Screen::Width()) * 0.5f, static_cast<float>(engine::Screen::Height()) * 0.12f};
}

bool SightedPlayer::PlayStage(engine::World& world) {
  const SightedView view(world);
  if (PlaySlider(world, view) || PlayChoice(world, view) || PlayBottles(world, view) || PlayGauge(world, view) ||
      PlayAxe(world, view) || PlayBrush(world, view) || PlayShave(world, view))
    return true;
  lookAt_.clear();
  return false;
}

// The top cut's timing bar: stop the drawn arrow on the middle of the drawn perfect zone.
bool SightedPlayer::PlaySlider(engine::World& world, const SightedView& view) {
  for (const char* panelPath : kSliderPanels) {
    auto panel = world.ActiveScene().Find(panelPath);
    if (!panel || !view.Element(*panel)) continue;
    auto arrow = panel->Find(kSliderArrow);
    auto perfect = panel->Find(kSliderPerfect);
    if (!arrow || !perfect) continue;
    auto a = view.Element(*arrow);
    auto p = view.Element(*perfect);
    if (!a || !p) continue;
    finger_->Lift(world);
    const double now = world.TimeNow(), dt = world.DeltaTime();
    mark_.See(a->Center(), std::max(a->width, a->height), dt);
    if (stopTapAt_) {
      // The arrow stopped: the tap took. Still moving a while after it: look again.
      if (mark_.stillFrames >= kStillFrames || now - *stopTapAt_ < kMissedAfterSeconds) return true;
      stopTapAt_.reset();
      ++stopAttempt_;
    }
    if (!finger_->Reacted(Look("slider"), now)) return true;
    if (finger_->TrackStop(kLookBase - 1 - stopAttempt_, now, a->Center().x, p->Center().x,
                       kButtonTapFrames * dt)) {
      finger_->Tap(world, *panel);
      stopTapAt_ = now;
    }
    return true;
  }
  return false;
}

// The cut choice: the button labelled with the cut the bubble shows.
bool SightedPlayer::PlayChoice(engine::World& world, const SightedView& view) {
  auto panel = world.ActiveScene().Find(kCutChoices);
  if (!panel || !view.Element(*panel)) return false;
  std::vector<std::pair<engine::Object*, std::string>> shown;
  for (int i = 0; i < panel->ChildCount(); ++i) {
    engine::Object& button = panel->GetChild(i);
    auto label = button.Find("Text");
    if (!view.Element(button) || !label) continue;
    if (auto text = view.Text(*label)) shown.emplace_back(&button, *text);
  }
  // Once the choice took, only the chosen one stays: nothing to tap.
  if (shown.size() < 3) return false;
  finger_->Lift(world);
  if (!cutChoice_) {
    int wanted = 0;
    if (auto hair = WishedHair(world)) {
      const std::string label = Squeezed(CutOfPiece(hair->Name()));
      for (size_t i = 0; i < shown.size(); ++i)
        if (Squeezed(shown[i].second) == label) wanted = static_cast<int>(i);
    }
    cutChoice_ = finger_->Choose(wanted, static_cast<int>(shown.size()));
  }
  if (finger_->Reacted(Look("choice"), world.TimeNow())) finger_->Tap(world, *shown[static_cast<size_t>(*cutChoice_)].first);
  return true;
}

// The bottles: the one whose drawn swatch is nearest the colour of the hair in the bubble.
bool SightedPlayer::PlayBottles(engine::World& world, const SightedView& view) {
  auto panel = world.ActiveScene().Find(kBottles);
  if (!panel || !view.Element(*panel)) return false;
  std::vector<std::pair<engine::Object*, engine::Color>> bottles;
  for (int i = 0; i < panel->ChildCount(); ++i) {
    engine::Object& bottle = panel->GetChild(i);
    if (!view.Element(bottle)) continue;
    engine::Handle<engine::Object> swatch;
    ForEachShown(bottle, [&](engine::Object& o) {
      if (!swatch && o.Name() == kSwatch) swatch = engine::Handle<engine::Object>(o);
    });
    auto image = swatch ? swatch->GetComponent<engine::Image>() : engine::Handle<engine::Image>();
    if (image && image->Enabled()) bottles.emplace_back(&bottle, image->color);
  }
  if (bottles.empty()) return false;
  // Once the choice took, only the chosen bottle stays: nothing to tap.
  if (bottleChoice_ && static_cast<int>(bottles.size()) < bottlesSeen_) return false;
  finger_->Lift(world);
  if (!bottleChoice_) {
    bottlesSeen_ = static_cast<int>(bottles.size());
    int wanted = 0;
    auto hair = WishedHair(world);
    if (auto colour = hair ? DrawnColor(*hair) : std::nullopt) {
      float best = std::numeric_limits<float>::max();
      for (size_t i = 0; i < bottles.size(); ++i)
        if (const float d = ColorDistance(bottles[i].second, *colour); d < best) {
          best = d;
          wanted = static_cast<int>(i);
        }
    }
    bottleChoice_ = finger_->Choose(wanted, static_cast<int>(bottles.size()));
  }
  if (static_cast<size_t>(*bottleChoice_) >= bottles.size()) return true;
  if (finger_->Reacted(Look("bottles"), world.TimeNow()))
    finger_->Tap(world, *bottles[static_cast<size_t>(*bottleChoice_)].first);
  return true;
}

// The slingshot's gauge: shoot when the drawn fill's end reaches the middle of the drawn green.
bool SightedPlayer::PlayGauge(engine::World& world, const SightedView& view) {
  if (!view.Element(kGauge)) return false;
  auto fill = view.Element(kGaugeFill);
  auto best = view.Element(kGaugeBest);
  if (!fill || !best) return false;
  finger_->Lift(world);
  if (view.Element(kGaugeVerdict)) return true;  // shot
  const double now = world.TimeNow(), dt = world.DeltaTime();
  const engine::Vec2 end{fill->x + fill->width, fill->y};
  mark_.See(end, std::max(best->width, best->height), dt);
  if (stopTapAt_) {
    if (now - *stopTapAt_ < kMissedAfterSeconds) return true;
    stopTapAt_.reset();
    ++stopAttempt_;
  }
  if (!finger_->Reacted(Look("gauge"), now)) return true;
  if (finger_->TrackStop(kLookBase - 1 - stopAttempt_, now, end.x, best->Center().x, kPressFrames * dt)) {
    finger_->TapAt(world, AnyPoint());
    stopTapAt_ = now;
  }
  return true;
}

// The axe: tap when the drawn edge will be over the drawn mark of the strand under it.
bool SightedPlayer::PlayAxe(engine::World& world, const SightedView& view) {
  if (!axeEdge_) {
    auto axe = world.ActiveScene().Find(kAxe);
    if (!axe || !axe->ActiveInHierarchy()) return false;
    axeEdge_ = axe->FindChild(kAxeEdge);
    if (!axeEdge_) return false;
  }
  auto edge = view.Mesh(*axeEdge_);
  if (!edge) {
    if (!axeEdge_->ActiveInHierarchy()) axeEdge_ = {};
    return false;
  }
  if (marks_.empty()) {
    for (int j = 0; j < kStrands; ++j)
      for (auto& m : view.Named(kMarkPrefix + std::to_string(j))) marks_.push_back(m);
    if (marks_.empty()) return false;
  }
  // The marks drawn now, and of them the one on the strand under the axe.
  std::vector<engine::ScreenBox> drawn;
  for (auto& m : marks_)
    if (m)
      if (auto b = view.Mesh(*m)) drawn.push_back(*b);
  finger_->Lift(world);
  if (drawn.empty()) return true;  // all cut: the axe goes away
  const double now = world.TimeNow(), dt = world.DeltaTime();
  const engine::Vec2 at = edge->Center();
  mark_.See(at, Size(*edge), dt);
  if (stopTapAt_) {
    const int count = static_cast<int>(drawn.size());
    // The strand's mark goes once it is cut; then the axe comes back for the next one.
    if (count < marksAtTap_) {
      stopTapAt_.reset();
      ++stopAttempt_;
      mark_.Reset();
    } else if (now - *stopTapAt_ > kAxeCutSeconds) {
      stopTapAt_.reset();
      ++stopAttempt_;
    }
    return true;
  }
  // Only a sweeping axe is aimed at: at a steady speed, and after a cut at the pace
  // of its last sweep (it comes back faster).
  if (mark_.steadyFrames < kSteadyFrames) return true;
  const float pace = glm::length(mark_.speed);
  if (sweepSpeed_ > 0 && (pace > sweepSpeed_ * kSweepPaceRange || pace < sweepSpeed_ / kSweepPaceRange)) return true;
  const bool alongX = std::abs(mark_.speed.x) >= std::abs(mark_.speed.y);
  const auto along = [&](engine::Vec2 p) { return alongX ? p.x : p.y; };
  const auto across = [&](engine::Vec2 p) { return alongX ? p.y : p.x; };
  const engine::ScreenBox* target = nullptr;
  for (const auto& b : drawn)
    if (!target || std::abs(across(b.Center()) - across(at)) < std::abs(across(target->Center()) - across(at))) target = &b;
  if (!finger_->Reacted(Look("axe" + std::to_string(stopAttempt_)), now)) return true;
  if (finger_->TrackStop(kLookBase - 1 - stopAttempt_, now, along(at), along(target->Center()), kPressFrames * dt)) {
    finger_->TapAt(world, AnyPoint());
    stopTapAt_ = now;
    marksAtTap_ = static_cast<int>(drawn.size());
    sweepSpeed_ = pace;
  }
  return true;
}

// The clipper: tap the head to start; hold on it while the drawn clipper moves in
// and climbs; let go once it stops at the top; press again once it is back at rest.
bool SightedPlayer::PlayShave(engine::World& world, const SightedView& view) {
  if (!clipper_ || !clipper_->ActiveInHierarchy()) {
    clipper_ = {};
    // Looked for while no other stage shows, a few times a second.
    if (world.FrameCount() % 15 != 0) return false;
    auto found = view.Named(kClipper);
    if (found.empty()) return false;
    clipper_ = found.front();
  }
  auto clipper = view.Mesh(*clipper_);
  if (!clipper) return false;
  if (!head_ || !head_->ActiveInHierarchy()) {
    // The head nearest the clipper on the screen: the customer's.
    head_ = {};
    float best = std::numeric_limits<float>::max();
    for (auto& h : view.Named(kHead))
      if (auto b = view.Mesh(*h))
        if (const float d = glm::distance(b->Center(), clipper->Center()); d < best) {
          best = d;
          head_ = h;
        }
    if (!head_) return false;
  }
  auto head = view.Mesh(*head_);
  if (!head) return false;
  const double now = world.TimeNow(), dt = world.DeltaTime();
  clipperWatch_.See(clipper->Center(), Size(*clipper), dt);
  const engine::Vec2 onHead = head->Center();
  switch (shavePhase_) {
    case ShavePhase::Start:
      finger_->Lift(world);
      // A finger goes only where the head is seen (the view may still be coming round).
      if (OnScreen(onHead) && finger_->Reacted(Look("shave start" + std::to_string(pass_)), now)) {
        // The tap starts the stage; the finger goes down again at once and holds.
        finger_->TapAt(world, onHead);
        pressedAtRest_ = false;
        shavePhase_ = ShavePhase::Hold;
        phaseSince_ = now;
        clipperMoved_ = false;
        ++pass_;
      }
      return true;
    case ShavePhase::Hold:
      if (clipperWatch_.stillFrames == 0) clipperMoved_ = true;
      if (!clipperMoved_ && now - phaseSince_ > (pressedAtRest_ ? kShaveAnswerSeconds : kShaveStartSeconds)) {
        // Nothing moved: the stage has not started (touch the head again), or the clipper
        // was not quite at rest yet (let go, and press again once it is).
        shavePhase_ = pressedAtRest_ ? ShavePhase::Return : ShavePhase::Start;
        phaseSince_ = now;
        finger_->Lift(world);
        return true;
      }
      // Let go at the top, where the clipper stops; and when it has gone out of sight, off
      // the head (the pass went wrong: it comes back to rest once the finger is up).
      if (finger_->LetsGo(dt) ||
          (clipperMoved_ && clipperWatch_.stillFrames >= kStillFrames && finger_->Reacted(Look("shave top" + std::to_string(pass_)), now)) ||
          (clipperMoved_ && !OnScreen(*clipper) && finger_->Reacted(Look("shave lost" + std::to_string(pass_)), now))) {
        finger_->Lift(world);
        shavePhase_ = ShavePhase::Return;
        phaseSince_ = now;
        ++pass_;
        return true;
      }
      finger_->HoldAt(world, onHead, dt);
      return true;
    case ShavePhase::Return:
      finger_->Lift(world);
      if (now - phaseSince_ > dt * 1.5 && clipperWatch_.stillFrames >= kStillFrames &&
          finger_->Reacted(Look("shave rest" + std::to_string(pass_)), now)) {
        finger_->HoldAt(world, onHead, dt);
        pressedAtRest_ = true;
        shavePhase_ = ShavePhase::Hold;
        phaseSince_ = now;
        clipperMoved_ = false;
      }
      return true;
  }
  return true;
}

// The brush: hold the finger so that the drawn brush lies on a tuft, from tuft to tuft.
bool SightedPlayer::PlayBrush(engine::World& world, const SightedView& view) {
  if (!view.Element(kBrushHint)) return false;
  if (tufts_.empty() || !brush_ || !brush_->ActiveInHierarchy()) {
    if (world.FrameCount() % 15 != 0) return true;
    auto found = view.Named(kBrush);
    if (found.empty()) return true;
    // The bristles are what sweeps the hair: the brush is aimed by them, not by its handle.
    brush_ = found.front();
    if (auto bristles = brush_->FindChild(kBristles)) brush_ = bristles;
    tufts_.clear();
    for (auto& parent : view.Named(kTufts))
      for (int i = 0; i < parent->ChildCount(); ++i) tufts_.emplace_back(parent->GetChild(i));
    if (tufts_.empty()) return true;
  }
  const double dt = world.DeltaTime();
  std::vector<engine::ScreenBox> shown;
  for (auto& t : tufts_)
    if (t)
      if (auto b = view.Mesh(*t)) shown.push_back(*b);
  auto brush = view.Mesh(*brush_);
  if (shown.empty() || !brush) return true;
  if (tuft_ >= static_cast<int>(shown.size()) || ++tuftFrames_ > kFramesPerTuft) {
    tuft_ = (tuft_ + 1) % static_cast<int>(shown.size());
    tuftFrames_ = 0;
  }
  const engine::Vec2 target = shown[static_cast<size_t>(tuft_)].Center();
  if (finger_->Down() && finger_->LetsGo(dt)) {
    finger_->Lift(world);
    return true;
  }
  if (!finger_->Down() && !finger_->Reacted(Look("brush" + std::to_string(static_cast<int>(shown.size()))), world.TimeNow()))
    return true;
  // Where the brush goes from the finger is learnt by watching it while held; the
  // finger then goes so that the brush lies on the tuft.
  if (finger_->Down()) {
    const engine::Vec2 seen = brush->Center() - finger_->At();
    brushOffset_ = brushOffset_ ? *brushOffset_ + (seen - *brushOffset_) * kBrushLearning : seen;
  }
  finger_->HoldAt(world, target - brushOffset_.value_or(engine::Vec2(0, 0)), dt);
  return true;
}

engine::Handle<engine::Object> SightedPlayer::WishedHair(engine::World& world) const {
  // The bubble's picture is the drawn image of it that a camera draws into: the wanted cut, opaque.
  auto bubble = world.ActiveScene().Find(kBubble);
  if (!bubble) return {};
  engine::Handle<engine::Camera> camera;
  ForEachShown(*bubble, [&](engine::Object& o) {
    auto image = o.GetComponent<engine::Image>();
    if (camera || !image || !image->Enabled() || !image->texture || !SightedView::Element(o)) return;
    auto cameras = engine::Camera::DrawingInto(*image->texture);
    if (!cameras.empty()) camera = cameras.front();
  });
  if (!camera) return {};
  engine::Handle<engine::Object> hair;
  for (const auto& root : world.ActiveScene().Roots())
    ForEachShown(*root, [&](engine::Object& o) {
      if (hair || !o.GetComponent<engine::Renderer>() || !CutOfPiece(o.Name())) return;
      const engine::Vec3 p = camera->WorldToScreenPoint(o.Position());
      if (p.z > camera->nearClipPlane && p.z < kBubbleDepth && p.x >= 0 && p.y >= 0 && p.x <= camera->PixelWidth() &&
          p.y <= camera->PixelHeight())
        hair = engine::Handle<engine::Object>(o);
    });
  return hair;
}

}  // namespace salon::app
