#pragma once
// An interface button: a tap on it (press and release on the same button)
// runs its bound calls, in order. Content binds each call to an object, a
// component type on it, an operation of that type and the operation's
// optional argument. A button takes taps in its rectangle while it is enabled,
// interactable and on an active object; see engine/ui/EventSystem.h.

#include <string>
#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/scene/ObjectFields.h"

namespace engine {

// One bound call: operation `operation` of the `component` on `target`.
struct ButtonCall {
  Handle<Object> target;
  std::string component;  // registered type name
  std::string operation;  // an operation declared by that type
  Arg argument;           // none, bool, int, float or string

  // Return "Component.Operation", for logs and events.
  std::string Name() const { return component + "." + operation; }
  // Run the call; a missing target, component or operation raises the engine error.
  void Invoke() const;
};

// How a touch shows: while the pointer holds the button its image and label
// are drawn with `pressedColor` multiplied in and a little smaller; on the
// release they spring back with a small bounce. Only the drawing changes
// (UiDraw.h): the rectangle that takes taps stays as laid out.
class Button : public Behaviour {
 public:
  // The sound cue of every tap.
  static constexpr const char* kTapCue = "tap";
  bool interactable = true;
  std::vector<ButtonCall> onClick;
  Color pressedColor{0.72f, 0.72f, 0.72f, 1};

  static void Declare(Describe<Button>& d);

  // Return whether the pointer holds the button down now.
  bool Held() const { return held_; }
  // Return the drawn colour of something on the button whose own colour is `c`.
  Color Tint(Color c) const;
  // Return the drawn scale of the button and its children at game time `now` (1 at rest).
  float PressScale(double now) const;
  // Record that the pointer went down on the button / came up after that, at game time `now` (EventSystem).
  void OnPress(double now);
  void OnRelease(double now);

  // Return whether a tap clicks it: enabled, interactable and on an active object.
  bool IsClickable() const;
  // Run the bound calls, each at its own error boundary, with one "click" event per call.
  void Click();

 private:
  bool held_ = false;
  double pressedAt_ = -1, releasedAt_ = -1;
};

// A bound call in content:
//   {"target": <object reference>, "component": "Manager", "operation": "AnswerButton", "argument": true}
// The type must be registered and declare the operation; the argument (a
// boolean, number or string, or absent) must suit the operation.
template <>
struct FieldTraits<ButtonCall> {
  static std::string Kind() { return "buttonCall"; }
  static void Copy(ButtonCall& d, const ButtonCall& s, const Remap& r);
  static nlohmann::json Save(const ButtonCall& v);
  static void Load(ButtonCall& v, JsonValue j, LoadContext& c);
};

}  // namespace engine
