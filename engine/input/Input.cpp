#include "engine/input/Input.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "engine/runtime/Services.h"

namespace engine {

void InputSystem::PressAt(Vec2 p) { pending_.push_back({PointerEvent::Kind::Press, p}); }
void InputSystem::MoveTo(Vec2 p) { pending_.push_back({PointerEvent::Kind::Move, p}); }
void InputSystem::Release() { pending_.push_back({PointerEvent::Kind::Release, std::nullopt}); }

void InputSystem::TapAt(Vec2 p) {
  PressAt(p);
  pending_.push_back({PointerEvent::Kind::Release, p});
}

void InputSystem::AddSource(std::unique_ptr<PointerSource> source) { sources_.push_back(std::move(source)); }

std::optional<Vec2> InputSystem::WorldToScreen(Vec3 p) const {
  if (!worldToScreen_) return std::nullopt;
  return worldToScreen_(p);
}

void InputSystem::SampleInput(Services& services) {
  pressed_ = released_ = false;
  std::vector<PointerEvent> incoming;
  for (auto& s : sources_) s->Poll(services, services.TimeNow(), incoming);
  pending_.insert(pending_.end(), incoming.begin(), incoming.end());

  while (!pending_.empty()) {
    const PointerEvent e = pending_.front();
    bool edge = (e.kind == PointerEvent::Kind::Press && !held_) || (e.kind == PointerEvent::Kind::Release && held_);
    pending_.pop_front();
    if (e.position) position_ = *e.position;
    if (!edge) continue;  // a move, a press while down or a release while up only moves the pointer
    held_ = e.kind == PointerEvent::Kind::Press;
    (held_ ? pressed_ : released_) = true;
    Events::Emit("pointer", {{"action", held_ ? "press" : "release"}, {"x", position_.x}, {"y", position_.y}});
    // One press or release a frame; what follows waits for the next one, so
    // the frame's position is where its press or release happened.
    break;
  }
}

// ---- game-facing queries -------------------------------------------------------

namespace {
// No service yet means nothing was ever queued: the pointer is up at the origin.
const InputSystem* Current() { return Services::Exists() ? Services::Current().GetSystem<InputSystem>() : nullptr; }
}  // namespace

bool Input::GetMouseButtonDown(int button) {
  const InputSystem* in = Current();
  return button == 0 && in && in->Pressed();
}

bool Input::GetMouseButton(int button) {
  const InputSystem* in = Current();
  return button == 0 && in && in->Held();
}

bool Input::GetMouseButtonUp(int button) {
  const InputSystem* in = Current();
  return button == 0 && in && in->Released();
}

Vec3 Input::MousePosition() {
  const InputSystem* in = Current();
  Vec2 p = in ? in->Position() : Vec2(0, 0);
  return {p.x, p.y, 0};
}

}  // namespace engine
