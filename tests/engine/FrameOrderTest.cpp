// The frame's order across the services: in one frame, game code runs in the
// order the frame loop promises (physics, interface, start, update, delayed
// calls, frame tasks, animation, end-of-frame destruction).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/behaviour/Behaviour.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/world/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/UiScene.h"

namespace {

using engine::Object;

// What ran, with the frame it ran in.
std::vector<std::pair<long long, std::string>>& Journal() {
  static std::vector<std::pair<long long, std::string>> j;
  return j;
}
void Note(const std::string& what) { Journal().emplace_back(engine::Time::FrameCount(), what); }

// Records its trigger callbacks, its update, the calls by name it receives
// (click, delayed call, animation event) and the step of its frame task.
class OrderProbe : public engine::Behaviour {
 public:
  engine::Handle<Object> doomed;  // destroyed by the next update when set

  static void Declare(engine::Describe<OrderProbe>& d) {
    d.Name("FrameOrderProbe")
        .Method("Clicked", &OrderProbe::Clicked)
        .Method("Delayed", &OrderProbe::Delayed)
        .Method("AnimationEvent", &OrderProbe::AnimationEvent);
  }
  void OnTriggerEnter(engine::Collider&) override { Note("trigger"); }
  void Update() override {
    Note("update");
    if (doomed) engine::Destroy(doomed);
  }
  void Clicked() { Note("click"); }
  void Delayed() { Note("delayed call"); }
  void AnimationEvent() { Note("animation event"); }
};

// Records its start, made just before the frame under test.
class StartProbe : public engine::Behaviour {
 public:
  static void Declare(engine::Describe<StartProbe>& d) { d.Name("FrameOrderStartProbe"); }
  void Start() override { Note("start"); }
};

// Records its destruction.
class DestroyProbe : public engine::Behaviour {
 public:
  static void Declare(engine::Describe<DestroyProbe>& d) { d.Name("FrameOrderDestroyProbe"); }
  void OnDestroy() override { Note("destroy"); }
};

engine::Task NextFrameNote() {
  co_await engine::NextFrame();
  Note("frame task");
}

// One clip whose only event comes 0.01 s in, within the first frame it plays.
const nlohmann::json kController = nlohmann::json::parse(R"({
  "defaultState": "Idle",
  "states": [{"name": "Idle", "clip": "idle"}],
  "clips": [{"name": "idle", "length": 1, "events": [{"time": 0.01, "function": "AnimationEvent"}]}]
})");

TEST(FrameOrder, GameCodeRunsInTheFrameLoopsOrderAcrossTheServices) {
  engine::LogCapture log;
  engine::World world(salon::test::PhoneSettings());
  engine::Scene& scene = world.ActiveScene();
  const double dt = world.Settings().fixedStep;  // one physics step a frame
  Journal().clear();

  // The probe sits in a trigger sphere; a box comes into it for the frame under test.
  Object& probeObject = scene.CreateObject("Probe");
  auto& sensor = probeObject.AddComponent<engine::SphereCollider>();
  sensor.SetTrigger(true);
  auto& probe = probeObject.AddComponent<OrderProbe>();
  Object& visitor = scene.CreateObject("Visitor");
  visitor.SetPosition({100, 0, 0});
  visitor.AddComponent<engine::BoxCollider>();
  Object& doomed = scene.CreateObject("Doomed");
  doomed.AddComponent<DestroyProbe>();

  // A button over the screen's middle, bound to the probe.
  Object& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  Object& buttonObject = scene.CreateObject("Button", &canvas);
  buttonObject.AddComponent<engine::RectTransform>().sizeDelta = {200, 100};
  buttonObject.AddComponent<engine::Button>().onClick.push_back(
      {engine::Handle<Object>(probeObject), "FrameOrderProbe", "Clicked", {}});

  // The frame before: the finger goes down on the button.
  auto& pointer = world.Service<engine::InputSystem>();
  pointer.PressAt(salon::test::Middle());
  world.Frame(dt);

  // Between the frames, arm each kind of game code for the next frame.
  pointer.Release();                                        // a click
  visitor.SetPosition({0, 0, 0});                           // a trigger enter
  scene.CreateObject("Late").AddComponent<StartProbe>();    // a start
  probe.Invoke("Delayed", 0.5f * static_cast<float>(dt));   // a delayed call
  probe.StartTask(NextFrameNote());                         // a frame task waiting one frame
  probe.doomed = doomed;                                    // destroyed by the update, carried out at the end
  probeObject.AddComponent<engine::Animator>().SetController(engine::AnimatorController::FromJson(kController));
  const long long frame = engine::Time::FrameCount() + 1;
  world.Frame(dt);

  std::vector<std::string> inFrame;
  for (const auto& [f, what] : Journal())
    if (f == frame) inFrame.push_back(what);
  EXPECT_EQ(inFrame, (std::vector<std::string>{"trigger", "click", "start", "update", "delayed call", "frame task",
                                               "animation event", "destroy"}));
  EXPECT_EQ(log.ErrorCount(), 0);
}

}  // namespace
