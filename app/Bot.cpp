#include "app/Bot.h"

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Layout.h"

namespace salon::app {

namespace {
// The interface paths the bot looks at, from the salon's canvas.
constexpr const char* kAnswerButtons = "Canvas/AcceptCustomer";
constexpr const char* kYes = "Yes";
constexpr const char* kNo = "No";
constexpr const char* kTransitionPanel = "Canvas/Transition";
}  // namespace

Bot::Bot(bool decline) : decline_(decline) {
  listener_ = engine::Events::AddListener([this](const nlohmann::json& e) {
    if (e.value("kind", "") == "visit") ++visits_;
  });
}

Bot::~Bot() { engine::Events::RemoveListener(listener_); }

void Bot::Tap(engine::World& world, const engine::Object& element) {
  engine::Rect r = engine::ScreenRect(element);
  world.Service<engine::InputSystem>().TapAt({r.x + r.width / 2, r.y + r.height / 2});
}

void Bot::BeforeFrame(engine::World& world) {
  if (done_) return;
  engine::Scene& scene = world.ActiveScene();
  if (decline_ && answeredVisit_ >= 0 && visits_ > answeredVisit_) {
    done_ = true;  // the next customer has come in
    return;
  }
  if (!decline_ && answeredVisit_ >= 0) {
    auto panel = scene.Find(kTransitionPanel);
    if (panel && panel->ActiveInHierarchy()) done_ = true;
    return;
  }
  auto buttons = scene.Find(kAnswerButtons);
  if (buttons && buttons->ActiveInHierarchy() && answeredVisit_ != visits_) {
    auto target = buttons->FindChild(decline_ ? kNo : kYes);
    if (!target) return;
    Tap(world, *target);
    answeredVisit_ = visits_;
  }
}

}  // namespace salon::app
