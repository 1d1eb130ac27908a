#include "app/Bot.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/runtime/Log.h"
#include "engine/scene/ErrorBoundary.h"
#include "engine/ui/Image.h"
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

namespace salon::app {

namespace {
// The interface paths the bot looks at, from the salon's canvas.
constexpr const char* kAnswerButtons = "Canvas/AcceptCustomer";
constexpr const char* kYes = "Yes";
constexpr const char* kNo = "No";
constexpr const char* kTransitionPanel = "Canvas/Transition";
constexpr const char* kTransitionClose = "Canvas/Transition/Close";
constexpr const char* kCutChoices = "Canvas/SelectHairCut";
constexpr const char* kBottles = "Canvas/SelectHairColor";
constexpr const char* kEndMenu = "Canvas/Menu Fin";
constexpr const char* kNextCustomer = "Canvas/Menu Fin/Panel/Next";

// A panel is read before it is closed, as a player would.
constexpr double kPanelReadSeconds = 0.6;
// The end menu fills in about 0.45 s per row after a 0.45 s pause.
constexpr double kEndMenuFillSeconds = 2.2;
// The brush's goal point lies this far right of the finger.
constexpr float kBrushOffsetPixels = 400;
// Frames spent on one tuft before the finger moves on to the next.
constexpr int kFramesPerTuft = 12;

// The choice button (1 to 3) that holds the cut the customer asked for.
int ChoiceForCut(int goodCut) {
  switch (goodCut) {
    case 3: return 1;
    case 1: return 2;
    case 2: return 3;
    default: return 1;
  }
}

bool Shown(const engine::Handle<engine::Object>& o) { return o && o->ActiveInHierarchy(); }
}  // namespace

Bot::Bot(Options options) : options_(options) {
  listener_ = engine::Events::AddListener([this](const nlohmann::json& e) {
    const std::string kind = e.value("kind", "");
    if (kind == "visit") ++visitsDrawn_;
    if (kind == "ending") lastEnding_ = e.value("t", 0.0);
    if (kind == "visit" || kind == "click" || kind == "stage" || kind == "ending" || kind == "scene")
      lastProgress_ = e.value("t", lastProgress_);
  });
}

Bot::~Bot() { engine::Events::RemoveListener(listener_); }

void Bot::TapAt(engine::World& world, engine::Vec2 p) {
  auto& in = world.Service<engine::InputSystem>();
  if (held_) in.Release();
  in.TapAt(p);
  held_ = false;
}

void Bot::Tap(engine::World& world, const engine::Object& element) {
  engine::Rect r = engine::ScreenRect(element);
  TapAt(world, {r.x + r.width / 2, r.y + r.height / 2});
}

void Bot::HoldAt(engine::World& world, engine::Vec2 p) {
  auto& in = world.Service<engine::InputSystem>();
  if (held_) {
    in.MoveTo(p);
  } else {
    in.PressAt(p);
    held_ = true;
  }
}

void Bot::Lift(engine::World& world) {
  if (!held_) return;
  world.Service<engine::InputSystem>().Release();
  held_ = false;
}

void Bot::BeforeFrame(engine::World& world) {
  if (done_) return;
  if (visitsDrawn_ != visit_.index) {
    visit_ = Visit{};
    visit_.index = visitsDrawn_;
  }
  if (options_.decline && declinedVisit_ >= 0 && visitsDrawn_ > declinedVisit_) {
    done_ = true;  // the next customer has come in
    return;
  }
  if (world.TimeNow() - lastProgress_ > kStallSeconds) {
    std::string waiting;
    if (!visit_.answered && !world.ActiveScene().Find(kAnswerButtons))
      waiting = "; waiting for the answer buttons " + std::string(kAnswerButtons) + ", which the scene does not have";
    engine::Log::Error("Bot: the visit has made no progress for " + std::to_string(static_cast<int>(kStallSeconds)) +
                       " s (no tap reached a button and no stage ended)" + waiting + "; the run stops");
    done_ = true;
    return;
  }
  // The bot reads the scene as game code does, inside the engine's error
  // boundary: what is missing there is one error line, and the run ends
  // rather than tapping blind.
  if (!engine::RunGameCode("the bot", "a frame", [&] { PlaySalon(world); })) done_ = true;
}

void Bot::PlaySalon(engine::World& world) {
  engine::Scene& scene = world.ActiveScene();
  const double now = world.TimeNow();

  // The answer.
  auto buttons = scene.Find(kAnswerButtons);
  if (!visit_.answered && Shown(buttons)) {
    // A button the bot must tap and cannot find is its error line (the lookup names it).
    Tap(world, *buttons->FindChild(options_.decline ? kNo : kYes));
    visit_.answered = true;
    if (options_.decline) declinedVisit_ = visitsDrawn_;
    return;
  }
  if (!visit_.answered) return;

  // The end menu, once filled: the next visit, or the end of the run.
  auto menu = scene.Find(kEndMenu);
  if (Shown(menu) && lastEnding_ >= 0) {
    if (!visit_.endingAt) visit_.endingAt = lastEnding_;
    if (now - *visit_.endingAt < kEndMenuFillSeconds || visit_.tappedNext) return;
    ++visitsEnded_;
    visit_.tappedNext = true;
    if (visitsEnded_ >= options_.visits) {
      done_ = true;
      return;
    }
    Tap(world, *scene.Find(kNextCustomer));
    return;
  }

  // A transition panel: read it, then close it.
  auto panel = scene.Find(kTransitionPanel);
  if (Shown(panel)) {
    Lift(world);
    if (!visit_.panelSince) visit_.panelSince = now;
    if (now - *visit_.panelSince >= kPanelReadSeconds) {
      Tap(world, *scene.Find(kTransitionClose));
      visit_.panelSince.reset();
    }
    return;
  }
  visit_.panelSince.reset();

  if (PlayShave(world) || PlayTopCut(world) || PlayColoring(world) || PlayBrush(world) || PlayAxe(world) ||
      PlaySlingshot(world))
    return;
  Lift(world);
}

// The clipper: point at the customer to start, hold while the clipper moves
// in and climbs over the head, let go at the end of the head until it is back
// at rest, then hold again.
bool Bot::PlayShave(engine::World& world) {
  auto manager = world.ActiveScene().FindObjectOfType<Manager>();
  if (!manager) return false;
  auto shave = manager->GetObject().GetComponent<ShaveTopDown>();
  if (!shave || !shave->Enabled() || !shave->shaving) return false;
  auto& in = world.Service<engine::InputSystem>();
  if (!shave->verifClic) {
    // The stage waits for a first release before it looks for the customer.
    if (held_) Lift(world);
    else TapAt(world, {0, 0});
    return true;
  }
  auto head = in.WorldToScreen(manager->HairRepository->Position());
  if (!head) return true;
  if (!shave->startShaving) {
    // Pointing at the customer starts the stage; the clipper then settles at rest.
    Lift(world);
    in.MoveTo(*head);
    return true;
  }
  if (shave->endHeadShave) Lift(world);
  else if (!held_ && shave->ShavePosOK && shave->avanceClipper) HoldAt(world, *head);
  return true;
}

// The top cut: pick the asked-for cut, then stop the arrow inside the perfect zone.
bool Bot::PlayTopCut(engine::World& world) {
  engine::Scene& scene = world.ActiveScene();
  auto manager = scene.FindObjectOfType<Manager>();
  if (!manager) return false;
  auto cut = manager->GetObject().GetComponent<ChooseGoodTopCut>();
  if (!cut || !cut->Enabled()) return false;
  Lift(world);
  auto choices = scene.Find(kCutChoices);
  if (!visit_.choseCut) {
    if (!Shown(choices)) return true;
    const int choose = ChoiceForCut(cut->goodCut);
    if (choices->ChildCount() < choose) return true;
    Tap(world, choices->GetChild(choose - 1));
    visit_.choseCut = true;
    return true;
  }
  if (visit_.stoppedArrow || !Shown(cut->cutterTop)) return true;
  auto slider = cut->cutterTop->GetComponent<SliderCutTop>();
  if (!slider || !slider->isPlaying || !slider->arrow || !slider->goodPart) return true;
  // The arrow's place when the tap's release reaches the button: the one the
  // next sweep step writes.
  const float t = std::clamp(SliderCutTop::time, 0.0f, 1.0f);
  const float a = slider->min + (slider->target - slider->min) * t;
  auto zone = slider->goodPart->GetObject().GetComponent<engine::RectTransform>();
  const float g = zone->AnchoredPosition().x;
  const float w = slider->widthPerfect;
  if (a > g + w * 1.2f && a < g + w * 1.8f) {
    Tap(world, *cut->cutterTop);
    visit_.stoppedArrow = true;
  }
  return true;
}

// The colouring: tap the bottle that holds the wanted colour.
bool Bot::PlayColoring(engine::World& world) {
  engine::Scene& scene = world.ActiveScene();
  auto manager = scene.FindObjectOfType<Manager>();
  if (!manager) return false;
  auto coloring = manager->GetObject().GetComponent<Coloring>();
  if (!coloring || !coloring->Enabled()) return false;
  Lift(world);
  auto bottles = scene.Find(kBottles);
  if (visit_.tappedBottle || !Shown(bottles) || coloring->goodColorNbr >= bottles->ChildCount()) return true;
  Tap(world, bottles->GetChild(coloring->goodColorNbr));
  visit_.tappedBottle = true;
  return true;
}

// The brush: hold the finger 400 pixels left of a tuft, so that the brush's
// goal point lies on it, and move on from tuft to tuft.
bool Bot::PlayBrush(engine::World& world) {
  auto manager = world.ActiveScene().FindObjectOfType<Manager>();
  if (!manager) return false;
  auto brush = manager->GetObject().GetComponent<Brush>();
  if (!brush || !brush->Enabled() || !brush->hairParent) return false;
  const int n = brush->hairParent->ChildCount();
  if (n == 0) return true;
  if (visit_.tuft >= n || ++visit_.tuftFrames > kFramesPerTuft) {
    visit_.tuft = (visit_.tuft + 1) % n;
    visit_.tuftFrames = 0;
  }
  auto at = world.Service<engine::InputSystem>().WorldToScreen(brush->hairParent->GetChild(visit_.tuft).Position());
  if (!at) return true;
  HoldAt(world, {at->x - kBrushOffsetPixels, at->y});
  return true;
}

// The axe: tap when the axe's next step brings it over the strand's marked segment.
bool Bot::PlayAxe(engine::World& world) {
  auto manager = world.ActiveScene().FindObjectOfType<Manager>();
  if (!manager) return false;
  auto cut = manager->GetObject().GetComponent<CutAxe>();
  if (!cut || !cut->Enabled()) return false;
  Lift(world);
  if (!cut->canMove || cut->index > 3 || visit_.axeStrand == cut->index) return true;
  const int line = cut->tabLines[static_cast<size_t>(cut->index)];
  const int k = std::clamp(line, 1, 6) - 1;
  auto segment = cut->hairArray[static_cast<size_t>(cut->index)][static_cast<size_t>(k)];
  if (!segment || !cut->axe) return true;
  const float step = 2 * world.DeltaTime();
  const float next = cut->axe->Position().x + (cut->toRight ? step : -step);
  if (std::fabs(next - segment->Position().x) <= step * 0.5f + 1e-4f) {
    TapAt(world, {1, 1});
    visit_.axeStrand = cut->index;
  }
  return true;
}

// The slingshot: shoot when the gauge is in its middle.
bool Bot::PlaySlingshot(engine::World& world) {
  auto manager = world.ActiveScene().FindObjectOfType<Manager>();
  if (!manager) return false;
  auto sling = manager->GetObject().GetComponent<LancePierre>();
  if (!sling || !sling->Enabled()) return false;
  Lift(world);
  if (visit_.shot || !sling->isStart) return true;
  auto ui = world.ActiveScene().FindObjectOfType<UI_Manager>();
  if (!ui || !ui->jaugeLancePierre) return true;
  const float v = ui->jaugeLancePierre->Value();
  if (v > 0.45f && v < 0.55f) {
    TapAt(world, {1, 1});
    visit_.shot = true;
  }
  return true;
}

}  // namespace salon::app
