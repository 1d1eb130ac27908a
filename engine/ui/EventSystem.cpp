/*
 * Turns the pointer's press and release into button clicks. A hit test walks the canvases in draw
 * order, and the element it ends on is resolved to its nearest button. The button found at the
 * press stays in pressed_ until the release, which clicks it if the pointer is then over that same
 * button.
 */
#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"
#include "engine/runtime/Services.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Return whether the element itself stops the pointer.
bool TakesPointer(const Object& o) {
  for (const auto& c : o.Components()) {
    if (auto* b = ComponentAs<const Button>(c.get()); b && b->IsClickable()) return true;
    if (auto* i = ComponentAs<const Image>(c.get()); i && i->Enabled() && i->raycastTarget) return true;
    if (auto* t = ComponentAs<const Text>(c.get()); t && t->Enabled() && t->raycastTarget) return true;
  }
  return false;
}

}  // namespace

Handle<Object> EventSystem::HitTest(const Scene& scene, Vec2 screenPoint) {
  Object* top = nullptr;
  for (Canvas* canvas : CanvasesInDrawOrder(scene)) {
    // Frames are in canvas units, so the pixel point is divided by the scale: at factor 2, pixel
    // (200, 100) tests as (100, 50).
    Vec2 p = screenPoint / canvas->ScaleFactor();
    ForEachElement(*canvas, [&](Object& o, const ElementFrame& f) {
      if (TakesPointer(o) && f.InCanvas().Contains(p)) top = &o;  // later ones lie on top
    });
  }
  return Handle<Object>(top);
}

Handle<Button> EventSystem::ButtonFor(const Object& element) {
  // The nearest button decides, clickable or not: a tap on the label of a
  // disabled button does not reach a button further up.
  for (const Object* o = &element; o; o = o->Parent())
    if (auto b = o->GetComponent<Button>()) return b->IsClickable() ? b : Handle<Button>();
  return {};
}

void EventSystem::InterfaceEvents(Services& services) {
  const InputSystem* in = services.GetSystem<InputSystem>();
  if (!in || (!in->Pressed() && !in->Released())) return;
  Scene* active = Scene::Active();
  if (!active) return;
  Scene& scene = *active;
  auto buttonAt = [&](Vec2 p) {
    Handle<Object> hit = HitTest(scene, p);
    return hit ? ButtonFor(*hit) : Handle<Button>();
  };
  const double now = Time::Now();
  if (in->Pressed()) {
    // A second press with no release between lets go of the button still held.
    if (pressed_) pressed_->OnRelease(now);
    pressed_ = buttonAt(in->Position());
    if (pressed_) pressed_->OnPress(now);
  }
  // Not an else: a press and a release in one frame both run, press first, and can click.
  if (in->Released()) {
    Handle<Button> pressed = pressed_;
    // Cleared before Click() runs the bound calls, so PressedButton() is already absent for them.
    pressed_ = {};
    if (pressed) pressed->OnRelease(now);
    if (pressed && buttonAt(in->Position()) == pressed) pressed->Click();
  }
}

void EventSystem::SceneReplaced(Services&) { pressed_ = {}; }

}  // namespace engine
