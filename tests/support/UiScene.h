#pragma once
// A small interface to test against: a world with a 1080x1920 reference
// resolution on a 540x960 screen (scale 0.5), one canvas, and helpers to add
// elements, buttons and taps. ClickProbe records what buttons call on it.

#include <string>
#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"

namespace salon::test {

// Records the bound calls it receives, with the frame they came in.
class ClickProbe : public engine::Behaviour {
 public:
  std::vector<std::string> calls;
  std::vector<long long> frames;
  bool sawPressInUpdate = false;

  static void Declare(engine::Describe<ClickProbe>& d) {
    d.Name("ClickProbe")
        .Method("Count", &ClickProbe::Count)
        .Method("Say", &ClickProbe::Say)
        .Method("Add", &ClickProbe::Add)
        .Method("Fail", &ClickProbe::Fail);
  }
  void Count() { Record("Count"); }
  void Say(std::string s) { Record("Say " + s); }
  void Add(int n) { Record("Add " + std::to_string(n)); }
  void Fail() { throw engine::Error("the probe refuses"); }
  void Update() override {
    if (engine::Input::GetMouseButtonDown(0)) sawPressInUpdate = true;
  }

 private:
  void Record(std::string s) {
    calls.push_back(std::move(s));
    frames.push_back(engine::Time::FrameCount());
  }
};

inline engine::ProjectSettings PhoneSettings() {
  engine::ProjectSettings s;
  s.referenceWidth = 1080;
  s.referenceHeight = 1920;
  s.screenWidth = 540;
  s.screenHeight = 960;
  return s;
}

struct UiScene {
  engine::World world{PhoneSettings()};
  engine::Object& canvas = world.ActiveScene().CreateObject("Canvas");
  engine::Object& probeObject = world.ActiveScene().CreateObject("Probe");
  ClickProbe& probe = probeObject.AddComponent<ClickProbe>();

  UiScene() { canvas.AddComponent<engine::Canvas>(); }

  // Add an element with a rectangle centred on its anchor point (anchors and pivot at the middle).
  engine::Object& Element(const std::string& name, engine::Vec2 pos, engine::Vec2 size, engine::Object* parent = nullptr) {
    engine::Object& o = world.ActiveScene().CreateObject(name, parent ? parent : &canvas);
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.SetAnchoredPosition(pos);
    rt.sizeDelta = size;
    return o;
  }

  // Add a button bound to probe.Count (canvas units, centred on the canvas middle plus pos).
  engine::Button& AddButton(const std::string& name, engine::Vec2 pos, engine::Vec2 size, engine::Object* parent = nullptr) {
    engine::Button& b = Element(name, pos, size, parent).AddComponent<engine::Button>();
    b.onClick.push_back({engine::Handle<engine::Object>(probeObject), "ClickProbe", "Count", {}});
    return b;
  }

  engine::InputSystem& Pointer() { return world.Service<engine::InputSystem>(); }
  void Frame() { world.Frame(1.0 / 60); }

  // Press at `down`, release at `up` (screen pixels), a frame each.
  void Tap(engine::Vec2 down, engine::Vec2 up) {
    Pointer().PressAt(down);
    Frame();
    Pointer().MoveTo(up);
    Pointer().Release();
    Frame();
  }
  void Tap(engine::Vec2 at) { Tap(at, at); }
};

// The screen point of the canvas middle: (270, 480) on the 540x960 screen.
inline engine::Vec2 Middle() { return {270, 480}; }

}  // namespace salon::test
