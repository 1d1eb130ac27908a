#include "app/Bot.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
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
#include "singlecontroller/GameManager.h"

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

// A panel is read before it is closed, as a player would (at every level: it is the game's pace, not a skill).
constexpr double kPanelReadSeconds = 0.6;
// The end menu fills in about 0.45 s per row after a 0.45 s pause.
constexpr double kEndMenuFillSeconds = 2.2;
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

Bot::Bot(Options options) : options_(options), finger_(options.skill, options.seed) {
  // The game's clock, not the event's "t": a session with no event log open
  // (the viewer, a test, a benchmark) stamps its events with no time.
  listener_ = engine::Events::AddListener([this](const nlohmann::json& e) {
    const std::string kind = e.value("kind", "");
    if (kind == "visit") ++visitsDrawn_;
    if (kind == "scene") ++sceneLoads_;
    if (kind == "ending") lastEnding_ = engine::Time::Now();
    if (kind == "visit" || kind == "click" || kind == "stage" || kind == "ending" || kind == "scene")
      lastProgress_ = engine::Time::Now();
  });
}

Bot::~Bot() { engine::Events::RemoveListener(listener_); }

engine::Vec2 Bot::AnyPoint() {
  // Low on the screen, clear of the stages' panels.
  return {static_cast<float>(engine::Screen::Width()) * 0.5f, static_cast<float>(engine::Screen::Height()) * 0.12f};
}

template <class T>
engine::Handle<T> Bot::FindKept(engine::World& world, Kept<T>& kept) {
  // Walking the whole salon for these several times a frame cost more than the frame's game code.
  const engine::Scene& scene = world.ActiveScene();
  if (!kept.handle || kept.scene != &scene || !kept.handle->GetObject().ActiveInHierarchy()) {
    kept.handle = scene.FindObjectOfType<T>();
    kept.scene = &scene;
  }
  return kept.handle;
}

template <class T>
engine::Handle<T> Bot::PlayingGame(engine::World& world) {
  auto manager = FindManager(world);
  if (!manager) return {};
  auto game = manager->GetObject().GetComponent<T>();
  return game && game->Enabled() ? game : engine::Handle<T>();
}

void Bot::BeforeFrame(engine::World& world) {
  if (done_) return;
  if (visitsDrawn_ != visit_.index) {
    visit_ = Visit{};
    visit_.index = visitsDrawn_;
    sighted_.NewVisit();
  }
  if (declinedVisit_ >= 0 && visitsDrawn_ > declinedVisit_) {
    // The next customer has come in after a no: that visit is over.
    declinedVisit_ = -1;
    ++visitsDeclined_;
    if (Played()) {
      done_ = true;
      return;
    }
  }
  if (world.TimeNow() - lastProgress_ > options_.stallSeconds) {
    std::string waiting;
    if (!visit_.answered && !world.ActiveScene().Find(kAnswerButtons))
      waiting = "; waiting for the answer buttons " + std::string(kAnswerButtons) + ", which the scene does not have";
    engine::Log::Error("Bot: the visit has made no progress for " + std::to_string(static_cast<int>(options_.stallSeconds)) +
                       " s (no tap reached a button and no stage ended)" + waiting + "; the run stops");
    done_ = true;
    return;
  }
  // The bot reads the scene as game code does, inside the engine's error
  // boundary: what is missing there is one error line, and the run ends
  // rather than tapping blind.
  if (!engine::RunGameCode("the bot", "a frame", [&] { InDemo(world) ? PlayDemo(world) : PlaySalon(world); })) done_ = true;
}

bool Bot::InDemo(engine::World& world) {
  if (sceneLooked_ != sceneLoads_) {
    sceneLooked_ = sceneLoads_;
    inDemo_ = static_cast<bool>(world.ActiveScene().FindObjectOfType<GameManager>());
  }
  return inDemo_;
}

void Bot::PlayDemo(engine::World& world) {
  // The same hand plays on: the demo's finger goes on from this one's draws.
  if (!demo_) demo_ = std::make_unique<DemoBot>(DemoBot::Options{false, 1, true, options_.sighted}, finger_);
  demo_->BeforeFrame(world);
  if (Played()) done_ = true;
}

void Bot::PlaySalon(engine::World& world) {
  engine::Scene& scene = world.ActiveScene();
  const double now = world.TimeNow();

  // The answer: tapped again after a miss, while the buttons stay up.
  auto buttons = scene.Find(kAnswerButtons);
  if (Shown(buttons) && declinedVisit_ < 0) {
    if (!visit_.sayNo) visit_.sayNo = options_.decline || finger_.AnswersNo();
    // A button the bot must tap and cannot find is its error line (the lookup names it).
    auto target = buttons->FindChild(*visit_.sayNo ? kNo : kYes);
    if (!finger_.Reacted(Moment(kAnswer), now)) return;
    finger_.Tap(world, *target);
    visit_.answered = true;
    return;
  }
  if (!visit_.answered) return;
  if (*visit_.sayNo) {
    // The buttons are gone: the no reached them; the visit ends with the next customer.
    finger_.Lift(world);
    declinedVisit_ = visitsDrawn_;
    return;
  }

  // The end menu, once filled: the next visit, or the end of the run.
  auto menu = scene.Find(kEndMenu);
  if (Shown(menu) && (lastEnding_ >= 0 || options_.sighted)) {
    finger_.Lift(world);
    // The sighted player counts the bars' filling from when it first sees the menu.
    if (!visit_.endingAt) visit_.endingAt = options_.sighted ? now : lastEnding_;
    if (now - *visit_.endingAt < kEndMenuFillSeconds) return;
    if (!visit_.tappedNext) {
      visit_.tappedNext = true;
      ++visitsEnded_;
      if (Played()) {
        done_ = true;
        return;
      }
    }
    if (finger_.Reacted(Moment(kNext), now)) finger_.Tap(world, *scene.Find(kNextCustomer));
    return;
  }

  // A transition panel: read it, then close it.
  auto panel = scene.Find(kTransitionPanel);
  if (Shown(panel)) {
    finger_.Lift(world);
    if (!visit_.panelSince) {
      visit_.panelSince = now;
      ++visit_.panels;
    }
    if (now - *visit_.panelSince >= kPanelReadSeconds && finger_.Reacted(Moment(kPanel, visit_.panels), now))
      finger_.Tap(world, *scene.Find(kTransitionClose));
    return;
  }
  visit_.panelSince.reset();

  if (options_.sighted) {
    if (!sighted_.PlayStage(world)) finger_.Lift(world);
    return;
  }
  if (PlayShave(world) || PlayTopCut(world) || PlayColoring(world) || PlayBrush(world) || PlayAxe(world) ||
      PlaySlingshot(world))
    return;
  finger_.Lift(world);
}

// The clipper: tap the customer to start, hold while the clipper moves in and
// climbs over the head, let go at the end of the head until it is back at
// rest, then hold again.
bool Bot::PlayShave(engine::World& world) {
  auto shave = PlayingGame<ShaveTopDown>(world);
  if (!shave || !shave->shaving) return false;
  const double now = world.TimeNow();
  const double dt = world.DeltaTime();
  auto head = world.Service<engine::InputSystem>().WorldToScreen(FindManager(world)->HairRepository->Position());
  if (!head) return true;
  if (!shave->startShaving) {
    // The stage starts at a release on the customer.
    finger_.Lift(world);
    if (finger_.Reacted(Moment(kShaveStart), now)) finger_.TapAt(world, *head);
    return true;
  }
  if (shave->endHeadShave && !visit_.atHeadEnd) ++visit_.shavePass;
  visit_.atHeadEnd = shave->endHeadShave;
  if (finger_.Down()) {
    if (shave->endHeadShave ? finger_.Reacted(Moment(kShaveLift, visit_.shavePass), now) : finger_.LetsGo(dt))
      finger_.Lift(world);
    else
      finger_.HoldAt(world, *head, dt);
    return true;
  }
  // Pressing again once the clipper is back at rest; a new pass is a new moment to react to.
  if (!shave->endHeadShave && shave->ShavePosOK && shave->avanceClipper &&
      finger_.Reacted(Moment(kShavePress, visit_.shavePass), now)) {
    finger_.HoldAt(world, *head, dt);
    if (visit_.atHeadEnd) ++visit_.shavePass;
  } else if (!shave->ShavePosOK) {
    // An early lift: the next press reacts to the clipper's return, not to the lift.
    finger_.Reacted(Moment(kShavePress, ++visit_.shavePass % 64), now);
  }
  return true;
}

// The top cut: pick the asked-for cut, then stop the arrow in the perfect zone.
bool Bot::PlayTopCut(engine::World& world) {
  engine::Scene& scene = world.ActiveScene();
  auto cut = PlayingGame<ChooseGoodTopCut>(world);
  if (!cut) return false;
  finger_.Lift(world);
  const double now = world.TimeNow();
  auto choices = scene.Find(kCutChoices);
  if (Shown(cut->cutterTop)) visit_.choseCut = true;  // the choice took: the slider runs, and then the cut
  if (!visit_.choseCut) {
    if (!Shown(choices) || choices->ChildCount() < 3) return true;
    if (!visit_.cutChoice) visit_.cutChoice = finger_.Choose(ChoiceForCut(cut->goodCut) - 1, 3) + 1;
    if (finger_.Reacted(Moment(kCutChoice), now)) finger_.Tap(world, choices->GetChild(*visit_.cutChoice - 1));
    return true;
  }
  if (!Shown(cut->cutterTop)) return true;
  auto slider = cut->cutterTop->GetComponent<SliderCutTop>();
  if (!slider || !slider->isPlaying || !slider->arrow || !slider->goodPart) return true;
  if (visit_.stopTapAt) {
    // A tap that missed the panel: look again.
    if (now - *visit_.stopTapAt < 0.3) return true;
    visit_.stopTapAt.reset();
    ++visit_.arrowTries;
  }
  if (!finger_.Reacted(Moment(kArrow), now)) return true;
  // The click comes with the tap's release and reads the arrow the press frame placed: one frame of motion on.
  const float a = slider->arrow->GetObject().GetComponent<engine::RectTransform>()->AnchoredPosition().x;
  const float g = slider->goodPart->GetObject().GetComponent<engine::RectTransform>()->AnchoredPosition().x;
  if (finger_.StopAt(Moment(kArrow, visit_.arrowTries % 64), now, a, g + slider->widthPerfect * 1.5f, world.DeltaTime())) {
    finger_.Tap(world, *cut->cutterTop);
    visit_.stopTapAt = now;
  }
  return true;
}

// The colouring: tap the bottle that holds the wanted colour.
bool Bot::PlayColoring(engine::World& world) {
  engine::Scene& scene = world.ActiveScene();
  auto coloring = PlayingGame<Coloring>(world);
  if (!coloring) return false;
  finger_.Lift(world);
  auto bottles = scene.Find(kBottles);
  if (coloring->Tapped() || !Shown(bottles) || coloring->goodColorNbr >= bottles->ChildCount()) return true;
  if (!visit_.bottleChoice) visit_.bottleChoice = finger_.Choose(coloring->goodColorNbr, bottles->ChildCount());
  if (finger_.Reacted(Moment(kBottle), world.TimeNow())) finger_.Tap(world, bottles->GetChild(*visit_.bottleChoice));
  return true;
}

// The brush: hold the finger the brush's offset (400 reference pixels, scaled
// to the screen) left of a tuft, so that the brush's goal point lies on it,
// and move on from tuft to tuft.
bool Bot::PlayBrush(engine::World& world) {
  auto brush = PlayingGame<Brush>(world);
  if (!brush || !brush->hairParent) return false;
  const int n = brush->hairParent->ChildCount();
  if (n == 0) return true;
  const double dt = world.DeltaTime();
  if (visit_.tuft >= n || ++visit_.tuftFrames > kFramesPerTuft) {
    visit_.tuft = (visit_.tuft + 1) % n;
    visit_.tuftFrames = 0;
  }
  auto at = world.Service<engine::InputSystem>().WorldToScreen(brush->hairParent->GetChild(visit_.tuft).Position());
  if (!at) return true;
  if (finger_.Down() && finger_.LetsGo(dt)) {
    finger_.Lift(world);
    return true;
  }
  if (!finger_.Down() && !finger_.Reacted(Moment(kBrush, visitsDrawn_ % 64 + (n % 64)), world.TimeNow())) return true;
  finger_.HoldAt(world, {at->x - Brush::GoalOffsetPixels(), at->y}, dt);
  return true;
}

// The axe: tap so that the axe stops over the strand's marked segment.
bool Bot::PlayAxe(engine::World& world) {
  auto cut = PlayingGame<CutAxe>(world);
  if (!cut) return false;
  finger_.Lift(world);
  if (!cut->canMove || cut->index > 3 || !cut->axe) return true;
  const int line = cut->tabLines[static_cast<size_t>(cut->index)];
  const int k = std::clamp(line, 1, 6) - 1;
  auto segment = cut->hairArray[static_cast<size_t>(cut->index)][static_cast<size_t>(k)];
  if (!segment) return true;
  const double now = world.TimeNow();
  if (!finger_.Reacted(Moment(kAxe, cut->index), now)) return true;
  // The axe's volume lands on what lies under it; the press frame moves it once more before it stops.
  auto volume = cut->axe->GetComponent<engine::Collider>();
  const float x = volume ? volume->WorldBounds().center.x : cut->axe->Position().x;
  if (finger_.StopAt(Moment(kAxe, cut->index), now, x, segment->Position().x, world.DeltaTime())) finger_.TapAt(world, AnyPoint());
  return true;
}

// The slingshot: shoot when the gauge is in its middle.
bool Bot::PlaySlingshot(engine::World& world) {
  auto sling = PlayingGame<LancePierre>(world);
  if (!sling) return false;
  finger_.Lift(world);
  if (!sling->isStart) return true;
  auto ui = FindKept(world, ui_);
  if (!ui || !ui->jaugeLancePierre) return true;
  const double now = world.TimeNow();
  if (!finger_.Reacted(Moment(kSling), now)) return true;
  if (finger_.StopAt(Moment(kSling), now, ui->jaugeLancePierre->Value(), 0.5, world.DeltaTime())) finger_.TapAt(world, AnyPoint());
  return true;
}

}  // namespace salon::app
