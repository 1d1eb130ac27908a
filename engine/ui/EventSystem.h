#pragma once
// Interface events, frame step 4: a press and a release on the same button
// click it, and its bound calls run.
//
// The pointer hits the top-most element under it (the last drawn, see
// engine/ui/Layout.h) among those that take the pointer: clickable buttons
// (their rectangle), and images or texts with raycastTarget set. Hidden
// elements, disabled canvases and disabled images or texts take nothing; a
// disabled or non-interactable button takes nothing by itself, though an image
// on it still blocks what lies below. A hit on an element inside a button
// (its label, its icon) presses that button. The pointer is not consumed:
// game code still sees the press through engine::Input.
//
// Every canvas starts this service; it does work only in frames with a press
// or a release.

#include "engine/runtime/System.h"
#include "engine/scene/Object.h"

namespace engine {

class Button;
class Scene;

class EventSystem : public System {
 public:
  // Hit-test this frame's press or release and click the button under both.
  void InterfaceEvents(Services& services) override;
  // Forget the held button of the old scene.
  void SceneReplaced(Services& services) override;

  // Return the top-most element that takes the pointer at a screen point (pixels), or absent.
  static Handle<Object> HitTest(const Scene& scene, Vec2 screenPoint);
  // Return the clickable button a hit on `element` presses (itself or its nearest button ancestor), or absent.
  static Handle<Button> ButtonFor(const Object& element);
  // Return the button held under the pointer since the press, or absent.
  Handle<Button> PressedButton() const { return pressed_; }

 private:
  Handle<Button> pressed_;
};

}  // namespace engine
