// How costs per object grow with the number of objects: tearing a scene
// down, destroying objects within a frame, and placing many new trigger
// colliders in one physics step. Only the measured part is timed (manual
// time); building the scene around it is not.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench/TriggerGrid.h"
#include "engine/physics/Physics.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

// Time one measured part, and report the mean per object over the run.
class PerObject {
 public:
  PerObject(benchmark::State& state, int n) : state_(state), n_(n) {}
  ~PerObject() {
    state_.counters["us/object"] =
        total_ * 1e6 / (static_cast<double>(std::max<benchmark::IterationCount>(1, state_.iterations())) * n_);
  }
  void Start() { t0_ = Clock::now(); }
  void Stop() {
    const double s = std::chrono::duration<double>(Clock::now() - t0_).count();
    total_ += s;
    state_.SetIterationTime(s);
  }

 private:
  benchmark::State& state_;
  int n_;
  Clock::time_point t0_;
  double total_ = 0;
};

// A behaviour with the callbacks destruction runs.
class Tenant : public Behaviour {
 public:
  static void Declare(Describe<Tenant>& d) { d.Name("BenchTenant"); }
  void OnDisable() override { benchmark::DoNotOptimize(this); }
  void OnDestroy() override { benchmark::DoNotOptimize(this); }
};

// A scene of `n` root objects, each with a behaviour.
void Populate(Scene& scene, int n) {
  for (int i = 0; i < n; ++i) scene.CreateObject("o").AddComponent<Tenant>();
}

// Scene teardown (what a scene replacement runs): every object destroyed with its callbacks.
void BM_Teardown(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  PerObject timer(state, n);
  for (auto _ : state) {
    World world;
    Populate(world.ActiveScene(), n);
    timer.Start();
    world.ActiveScene().DestroyAll();
    timer.Stop();
  }
}
BENCHMARK(BM_Teardown)->Arg(1000)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

// One parent with `n` children.
Object& WideParent(Scene& scene, int n) {
  Object& parent = scene.CreateObject("parent");
  for (int i = 0; i < n; ++i) scene.CreateObject("child", &parent).AddComponent<Tenant>();
  return parent;
}

// Time the end of a frame in which `ask(scene, n)` (after the scene is made)
// asked for destructions.
template <class Ask>
void TimeOneFrameOfDestroys(benchmark::State& state, Ask ask) {
  const int n = static_cast<int>(state.range(0));
  PerObject timer(state, n);
  for (auto _ : state) {
    World world;
    Scene& scene = world.ActiveScene();
    ask(scene, n);
    timer.Start();
    scene.ProcessDestroys();
    timer.Stop();
  }
}

// One parent with `n` children, destroyed at the end of a frame.
void BM_DestroyWideParent(benchmark::State& state) {
  TimeOneFrameOfDestroys(state, [](Scene& scene, int n) { scene.Destroy(WideParent(scene, n)); });
}
BENCHMARK(BM_DestroyWideParent)->Arg(1000)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

// `n` root objects, each asked to be destroyed in the same frame, in scene order.
void BM_DestroyEachRoot(benchmark::State& state) {
  TimeOneFrameOfDestroys(state, [](Scene& scene, int n) {
    for (int i = 0; i < n; ++i) scene.CreateObject("o").AddComponent<Tenant>();
    for (const auto& r : scene.Roots()) scene.Destroy(*r);
  });
}
BENCHMARK(BM_DestroyEachRoot)->Arg(1000)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The `n` children of one parent, each asked to be destroyed in the same frame, in scene order.
void BM_DestroyEachChild(benchmark::State& state) {
  TimeOneFrameOfDestroys(state, [](Scene& scene, int n) {
    Object& parent = WideParent(scene, n);
    for (int i = 0; i < n; ++i) scene.Destroy(parent.GetChild(i));
  });
}
BENCHMARK(BM_DestroyEachChild)->Arg(1000)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The `n` children of one parent destroyed one by one, one a frame, first
// child first or last child first (range 1: 0 first, 1 last).
void BM_DestroyChildPerFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const bool lastFirst = state.range(1) != 0;
  PerObject timer(state, n);
  for (auto _ : state) {
    World world;
    Scene& scene = world.ActiveScene();
    Object& parent = WideParent(scene, n);
    timer.Start();
    while (parent.ChildCount() > 0) {
      scene.Destroy(parent.GetChild(lastFirst ? parent.ChildCount() - 1 : 0));
      scene.ProcessDestroys();
    }
    timer.Stop();
  }
}
BENCHMARK(BM_DestroyChildPerFrame)
    ->ArgsProduct({{1000, 10000, 40000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// `n` new trigger boxes on a grid, made and then placed by one physics step
// (us/object: making and placing; step_us/object: the step alone). One
// untimed placement first warms the allocator and the caches.
void BM_BulkPlacement(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  PerObject timer(state, n);
  const int cols = 200;
  double stepSeconds = 0;  // the physics step alone
  auto place = [&](bool timed) {
    World world;
    Scene& scene = world.ActiveScene();
    Physics& physics = world.Service<Physics>();
    physics.Step();
    if (timed) timer.Start();
    for (int i = 0; i < n; ++i) bench::TriggerCell(scene, i, cols);
    const auto s0 = Clock::now();
    physics.Step();
    if (timed) {
      stepSeconds += std::chrono::duration<double>(Clock::now() - s0).count();
      timer.Stop();
    }
    benchmark::DoNotOptimize(physics.ColliderCount());
  };
  place(false);
  for (auto _ : state) place(true);
  state.counters["step_us/object"] = stepSeconds * 1e6 / (static_cast<double>(state.iterations()) * n);
}
BENCHMARK(BM_BulkPlacement)->Arg(1000)->Arg(10000)->Arg(40000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
