// Animator update cost: 100 animated figures, each with a looping clip that
// moves, turns and scales the figure and turns a child, plus one event.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

class EventSink : public Behaviour {
 public:
  // The clip's event in kController names its function by the text Step, so the name given here
  // has to stay the same as the one there.
  static void Declare(Describe<EventSink>& d) { d.Name("BenchEventSink").Method("Step", &EventSink::Step); }
  int steps = 0;
  void Step() { ++steps; }
};

// An empty path animates the figure itself, and Arm its child. Each track ends on the pose it
// starts from (360 degrees about y is the same turn as 0), so the loop has no jump at 2 seconds.
// Nothing in the benchmark sets the Go trigger.
const nlohmann::json kController = nlohmann::json::parse(R"({
  "triggers": ["Go"],
  "states": [{"name": "Idle", "clip": "idle"}, {"name": "Go", "clip": "idle"}],
  "transitions": [{"from": "*", "trigger": "Go", "to": "Go"}],
  "clips": [{"name": "idle", "length": 2, "loop": true,
    "tracks": [
      {"path": "", "property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}, {"time": 2, "value": [0, 0, 0]}]},
      {"path": "", "property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 360, 0]}]},
      {"path": "", "property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [1.2, 1.2, 1.2]}, {"time": 2, "value": [1, 1, 1]}]},
      {"path": "Arm", "property": "localEulerAngles", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [45, 0, 0]}, {"time": 2, "value": [0, 0, 0]}]}
    ],
    "events": [{"time": 1, "function": "Step"}]}]
})");

void BM_Animate100Figures(benchmark::State& state) {
  World world;
  const AnimatorController controller = AnimatorController::FromJson(kController);
  for (int i = 0; i < 100; ++i) {
    Object& o = world.ActiveScene().CreateObject("figure");
    // The child has to be called Arm, as the fourth track finds its target by that path.
    world.ActiveScene().CreateObject("Arm", &o);
    o.AddComponent<EventSink>();
    o.AddComponent<Animator>().SetController(controller);
  }
  Animation& animation = world.Service<Animation>();
  // Calling the service directly keeps the rest of a world frame out of the timing. At 1/60 s a
  // call, 120 iterations play the 2-second clip once, passing its event at 1 s once per figure.
  for (auto _ : state) animation.Animate(world, 1.0f / 60);
  state.counters["animators"] = animation.Count();
}
BENCHMARK(BM_Animate100Figures)->Unit(benchmark::kMicrosecond);

}  // namespace
