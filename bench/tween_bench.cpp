// Cost of many concurrent tweens through the real frame loop.
//
// Each of N objects carries a component that runs one long Moving on its own
// object, so every frame resumes N tasks that each step and write a position.
// The empty variant runs the same objects and components without tasks, to
// separate the frame loop's own cost.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/TransChange.h"
#include "engine/behaviour/Behaviour.h"
#include "engine/ui/Image.h"
#include "engine/world/World.h"

namespace {

class Mover : public engine::Behaviour {};

void Populate(engine::World& world, int count, bool withTasks) {
  for (int i = 0; i < count; ++i) {
    engine::Object& o = world.ActiveScene().CreateObject("Moved" + std::to_string(i));
    auto& mover = o.AddComponent<Mover>();
    // Long enough that no task ends during the run.
    if (withTasks) mover.StartTask(salon::TransChange::Moving(o, {1000, 0, 0}, 1e6f));
  }
}

void RunFrames(benchmark::State& state, bool withTasks) {
  const int count = static_cast<int>(state.range(0));
  engine::World world;
  Populate(world, count, withTasks);
  world.Frame(1.0 / 60);
  for (auto _ : state) world.Frame(1.0 / 60);
  // Per task-frame (per object-frame without tasks): the frame's time shared among them.
  state.counters[withTasks ? "per_task_frame" : "per_object_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameWithMovingTasks(benchmark::State& state) { RunFrames(state, true); }
void BM_FrameWithoutTasks(benchmark::State& state) { RunFrames(state, false); }

// A component lookup that misses, the handle dropped at once (what code asking
// "is there an image?" each frame did), against the plain pointer lookup.
void BM_MissedGetComponent(benchmark::State& state) {
  engine::World world;
  engine::Object& o = world.ActiveScene().CreateObject("Looked");
  o.AddComponent<Mover>();
  for (auto _ : state) benchmark::DoNotOptimize(static_cast<bool>(o.GetComponent<engine::Image>()));
}
void BM_MissedFindComponent(benchmark::State& state) {
  engine::World world;
  engine::Object& o = world.ActiveScene().CreateObject("Looked");
  o.AddComponent<Mover>();
  for (auto _ : state) benchmark::DoNotOptimize(o.FindComponent<engine::Image>());
}
BENCHMARK(BM_MissedGetComponent);
BENCHMARK(BM_MissedFindComponent);

BENCHMARK(BM_FrameWithMovingTasks)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutTasks)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
