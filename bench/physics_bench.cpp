// Physics step costs: a room of static colliders with one moving trigger, the
// sweep scene (a slab sweeping over a grid of trigger boxes), the same grid
// with nothing moving, and the grid with a tenth of its boxes moving each
// step. All warm up before they time.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/TriggerGrid.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

class ContactCounter : public Behaviour {
 public:
  static void Declare(Describe<ContactCounter>& d) { d.Name("BenchContactCounter"); }
  long long enters = 0, exits = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
  void OnTriggerExit(Collider&) override { ++exits; }
};

// 300 static boxes on a 20 x 15 floor; one trigger sphere circles over them.
void BM_StaticRoomOneMovingTrigger(benchmark::State& state) {
  World world;
  Scene& scene = world.ActiveScene();
  for (int i = 0; i < 300; ++i) {
    Object& o = scene.CreateObject("static");
    o.SetPosition({(i % 20) * 1.5f, 0, (i / 20) * 1.5f});
    o.AddComponent<BoxCollider>();
  }
  Object& mover = scene.CreateObject("mover");
  auto& s = mover.AddComponent<SphereCollider>();
  s.SetTrigger(true);
  s.SetRadius(0.6f);
  auto& counter = mover.AddComponent<ContactCounter>();
  Physics& physics = world.Service<Physics>();
  float t = 0;
  // Warm up over one lap of the circle before timing.
  for (int i = 0; i < 315; ++i) {
    t += 0.02f;
    mover.SetPosition({14 + 10 * std::cos(t), 0.5f, 10 + 8 * std::sin(t)});
    physics.Step();
  }
  counter.enters = 0;
  for (auto _ : state) {
    t += 0.02f;
    mover.SetPosition({14 + 10 * std::cos(t), 0.5f, 10 + 8 * std::sin(t)});
    physics.Step();
  }
  state.counters["enters/step"] = benchmark::Counter(static_cast<double>(counter.enters) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StaticRoomOneMovingTrigger)->Unit(benchmark::kMicrosecond);

// A grid of n trigger boxes as the sweep scene has them (half-size 0.4 on a unit grid).
std::vector<Object*> TriggerGrid(Scene& scene, int n, int cols) {
  std::vector<Object*> cells;
  for (int i = 0; i < n; ++i) cells.push_back(&bench::TriggerCell(scene, i, cols));
  return cells;
}

// N trigger boxes of half-size 0.4 on a unit grid; a solid slab as wide as a
// tenth of the columns and as deep as all rows sweeps across and back in about
// 2 s of fixed steps (0.02 s).
void BM_SweepOverTriggerGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int cols = n >= 10000 ? 100 : n >= 1000 ? 40 : 10;
  const int rows = n / cols;
  World world;
  Scene& scene = world.ActiveScene();
  TriggerGrid(scene, cols * rows, cols);
  const float width = 0.1f * static_cast<float>(cols);
  Object& slab = scene.CreateObject("slab");
  auto& box = slab.AddComponent<BoxCollider>();
  box.SetSize({width, 1, static_cast<float>(rows) + 1});
  auto& counter = slab.AddComponent<ContactCounter>();
  Physics& physics = world.Service<Physics>();
  const float from = -width, to = static_cast<float>(cols) + width;
  const int stepsPerCrossing = 100;  // 2 s at 0.02 s
  int step = 0;
  auto sweep = [&] {
    int phase = step % (2 * stepsPerCrossing);
    float f = static_cast<float>(phase < stepsPerCrossing ? phase : 2 * stepsPerCrossing - phase) / stepsPerCrossing;
    slab.SetPosition({from + (to - from) * f, 0, (static_cast<float>(rows) - 1) * 0.5f});
    physics.Step();
    ++step;
  };
  // Warm up over one crossing there and back: every pair and cache has been made once.
  while (step < 2 * stepsPerCrossing) sweep();
  counter.enters = counter.exits = 0;
  long long contacts = 0;
  for (auto _ : state) {
    sweep();
    contacts += physics.ContactCount();
  }
  const double it = static_cast<double>(state.iterations());
  state.counters["enters"] = static_cast<double>(counter.enters);
  state.counters["exits"] = static_cast<double>(counter.exits);
  state.counters["contacts/step"] = static_cast<double>(contacts) / it;
}
BENCHMARK(BM_SweepOverTriggerGrid)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The grid with nothing moving: what a step costs when every pair keeps its result.
void BM_StillTriggerGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  TriggerGrid(world.ActiveScene(), n, 100);
  Physics& physics = world.Service<Physics>();
  for (int i = 0; i < 10; ++i) physics.Step();
  for (auto _ : state) physics.Step();
}
BENCHMARK(BM_StillTriggerGrid)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The grid with every tenth box rocking along x by up to 0.3 each step, so
// that it meets and leaves its neighbours (the trigger pairs of moved boxes
// are searched again every step).
void BM_TenthOfTriggerGridMoving(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  std::vector<Object*> cells = TriggerGrid(world.ActiveScene(), n, 100);
  Physics& physics = world.Service<Physics>();
  int step = 0;
  auto rock = [&] {
    const float dx = 0.3f * std::sin(0.2f * static_cast<float>(step));
    for (size_t i = 0; i < cells.size(); i += 10) {
      Vec3 p = cells[i]->Position();
      cells[i]->SetPosition({static_cast<float>(i % 100) + dx, p.y, p.z});
    }
    physics.Step();
    ++step;
  };
  // Warm up over one period of the rocking.
  while (step < 32) rock();
  long long contacts = 0;
  for (auto _ : state) {
    rock();
    contacts += physics.ContactCount();
  }
  state.counters["contacts/step"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TenthOfTriggerGridMoving)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A boy's side hair as the salon has it: n small turned boxes (solid) in rings
// of 30 around a head, and the clipper (a small trigger sphere).
constexpr int kPerRing = 30;
Object& SideHair(Scene& scene, int n) {
  Object& head = scene.CreateObject("head");
  for (int i = 0; i < n; ++i) {
    Object& piece = scene.CreateObject("piece", &head);
    const float angle = 6.2831853f * static_cast<float>(i % kPerRing) / kPerRing;
    piece.SetLocalPosition({0.2f * std::cos(angle), 0.012f * static_cast<float>(i / kPerRing), 0.2f * std::sin(angle)});
    piece.SetLocalRotation(Quat(Vec3(0, -angle, 0)));
    piece.SetLocalScale({0.024f, 0.05f, 0.026f});
    piece.AddComponent<BoxCollider>().SetSize({0.8f, 0.4f, 0.8f});
  }
  return head;
}

Object& Clipper(Scene& scene) {
  Object& clipper = scene.CreateObject("clipper");
  auto& blade = clipper.AddComponent<SphereCollider>();
  blade.SetRadius(0.03f);
  blade.SetTrigger(true);
  return clipper;
}

// The side hair turning with the chair every step, and the clipper going up
// and down over it.
void BM_TurningSideHairMovingClipper(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  Scene& scene = world.ActiveScene();
  Object& head = SideHair(scene, n);
  Object& clipper = Clipper(scene);
  auto& counter = clipper.AddComponent<ContactCounter>();
  Physics& physics = world.Service<Physics>();
  const float top = 0.012f * static_cast<float>(n / kPerRing);
  int step = 0;
  auto shave = [&] {
    const float t = 0.02f * static_cast<float>(step);
    head.SetLocalRotation(Quat(Vec3(0, 0.5f * std::sin(t), 0)));
    clipper.SetPosition({0.21f, top * 0.5f * (1 + std::sin(3 * t)), 0});
    physics.Step();
    ++step;
  };
  // Warm up over one turn of the head.
  while (step < 315) shave();
  counter.enters = 0;
  for (auto _ : state) shave();
  state.counters["enters/step"] = static_cast<double>(counter.enters) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TurningSideHairMovingClipper)->Arg(150)->Arg(300)->Unit(benchmark::kMicrosecond);

// The same turning head with the clipper out of reach, circling half a metre
// away (most of a visit): the hair rests as a group. The second argument 0
// places every piece at every step instead, for comparison.
void BM_TurningSideHairFarClipper(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world;
  Scene& scene = world.ActiveScene();
  Object& head = SideHair(scene, n);
  Object& clipper = Clipper(scene);
  Physics& physics = world.Service<Physics>();
  physics.SetRestingGroups(state.range(1) != 0);
  int step = 0;
  auto turn = [&] {
    const float t = 0.02f * static_cast<float>(step);
    head.SetLocalRotation(Quat(Vec3(0, 0.5f * std::sin(t), 0)));
    clipper.SetPosition({0.7f * std::cos(t), 0.1f, 0.7f * std::sin(t)});
    physics.Step();
    ++step;
  };
  while (step < 315) turn();
  for (auto _ : state) turn();
  state.counters["resting"] = physics.RestingCount();
}
BENCHMARK(BM_TurningSideHairFarClipper)->Args({300, 1})->Args({300, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
