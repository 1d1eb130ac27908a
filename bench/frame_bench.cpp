// The cost of the frame loop per object-frame: (a) a per-frame callback that
// turns each object a little about y, (b) one frame task per object moving it
// toward a target one frame at a time, (c) the floor: the same per-object
// work as a flat loop over plain arrays.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

constexpr double kDt = 1.0 / 60;

// Report the cost per object-frame.
void PerObjectFrame(benchmark::State& state, size_t n) {
  state.counters["ns/object-frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The turn of half a degree about y that both the behaviour and the floor apply.
const Quat kStep = math::AngleAxis(0.5f, {0, 1, 0});

class Turner : public Behaviour {
 public:
  void Update() override {
    Object& o = GetObject();
    o.SetLocalRotation(o.LocalRotation() * kStep);
  }
};

class Mover : public Behaviour {
 public:
  Vec3 target{1000, 0, 0};
  void Start() override { StartTask(Move()); }
  Task Move() {
    Object& o = GetObject();
    for (;;) {
      o.SetLocalPosition(math::MoveTowards(o.LocalPosition(), target, 0.01f));
      co_await NextFrame();
    }
  }
};

void BM_Update(benchmark::State& state) {
  World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.ActiveScene().CreateObject("o").AddComponent<Turner>();
  world.Frame(kDt);
  for (auto _ : state) world.Frame(kDt);
  PerObjectFrame(state, static_cast<size_t>(n));
}

void BM_Tasks(benchmark::State& state) {
  World world;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) world.ActiveScene().CreateObject("o").AddComponent<Mover>();
  world.Frame(kDt);
  for (auto _ : state) world.Frame(kDt);
  PerObjectFrame(state, static_cast<size_t>(n));
}

void BM_FloorTurn(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<Quat> rot(n, math::Identity());
  for (auto _ : state) {
    for (auto& r : rot) r = r * kStep;
    benchmark::DoNotOptimize(rot.data());
    benchmark::ClobberMemory();
  }
  PerObjectFrame(state, static_cast<size_t>(n));
}

void BM_FloorMove(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<Vec3> pos(n, Vec3(0));
  const Vec3 target(1000, 0, 0);
  for (auto _ : state) {
    for (auto& p : pos) p = math::MoveTowards(p, target, 0.01f);
    benchmark::DoNotOptimize(pos.data());
    benchmark::ClobberMemory();
  }
  PerObjectFrame(state, static_cast<size_t>(n));
}

// The same floors with the compiler's loop vectorisation off: one object at a
// time, as the engine necessarily works.
__attribute__((optimize("no-tree-vectorize"))) void BM_FloorTurnScalar(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<Quat> rot(n, math::Identity());
  for (auto _ : state) {
    for (auto& r : rot) r = r * kStep;
    benchmark::DoNotOptimize(rot.data());
    benchmark::ClobberMemory();
  }
  PerObjectFrame(state, static_cast<size_t>(n));
}

__attribute__((optimize("no-tree-vectorize"))) void BM_FloorMoveScalar(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<Vec3> pos(n, Vec3(0));
  const Vec3 target(1000, 0, 0);
  for (auto _ : state) {
    for (auto& p : pos) p = math::MoveTowards(p, target, 0.01f);
    benchmark::DoNotOptimize(pos.data());
    benchmark::ClobberMemory();
  }
  PerObjectFrame(state, static_cast<size_t>(n));
}

}  // namespace

BENCHMARK(BM_FloorTurnScalar)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FloorMoveScalar)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_Update)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_Tasks)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FloorTurn)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_FloorMove)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
