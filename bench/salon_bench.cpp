// The busiest frame of the salon: a boy's shaving stage in the game's own
// content, mid-shave, with the clipper going in and up over the full side
// hair, the chair turning, the hair particles playing and the bar filling.
// Each timed iteration is one headless frame; every 120 frames (2 s of the
// stage, about a third of the hair gone) the visit starts again, untimed.
// Counters: the median, the 90th and 99th percentiles and the worst single frame (us).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/GameTypes.h"
#include "engine/world/Content.h"
#include "engine/content/ProjectFile.h"
#include "engine/world/RegisterEngineTypes.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Random.h"
#include "engine/world/World.h"
#include "minigames/shave/ShaveTopDown.h"
#include "visit/Manager.h"
#include "visit/UI_Manager.h"

namespace {

constexpr double kDt = 1.0 / 60;
constexpr int kWindow = 120;

engine::ProjectSettings Settings() {
  engine::RegisterEngineTypes();
  salon::RegisterGameTypes();
  return engine::LoadProject(SALON_CONTENT_DIR);
}

class MidShave {
 public:
  MidShave() : world_(Settings()) { engine::UseContent(world_, SALON_CONTENT_DIR); }

  // Seat a boy with the first transition panel open, the camera in place.
  void Seat() {
    engine::Random::Seed(3);
    world_.LoadSceneNow("Salon");
    Manager().forceMale = true;
    world_.Frame(kDt);
    Manager().ReturnButton(true);
    for (int i = 0; i < 70; ++i) world_.Frame(kDt);
  }
  void Idle() { world_.Frame(kDt); }
  // Seat a boy, start the shaving stage and put the finger down on the customer.
  void Restart() {
    Seat();
    Ui().CloseTransitionPanel();
    shave_ = Manager().GetComponent<salon::ShaveTopDown>().Get();
    world_.Frame(kDt);  // the clipper at rest: it moves in from now on
    world_.Service<engine::InputSystem>().PressAt({270, 480});
  }
  // One frame, the finger held until the end of the head and lifted until the clipper is back.
  void Frame() {
    auto& pointer = world_.Service<engine::InputSystem>();
    const bool held = engine::Input::GetMouseButton(0);
    if (!held && shave_->ShavePosOK) pointer.PressAt({270, 480});
    else if (held && shave_->endHeadShave) pointer.Release();
    world_.Frame(kDt);
  }
  int HairLeft() { return Manager().hairSide->ChildCount(); }
  int Contacts() { return world_.Service<engine::Physics>().ContactCount(); }

 private:
  salon::Manager& Manager() { return *world_.ActiveScene().FindObjectOfType<salon::Manager>(); }
  salon::UI_Manager& Ui() { return *world_.ActiveScene().FindObjectOfType<salon::UI_Manager>(); }

  engine::World world_;
  salon::ShaveTopDown* shave_ = nullptr;
};

void BM_SalonMidShaveFrame(benchmark::State& state) {
  MidShave salon;
  salon.Restart();
  const int full = salon.HairLeft();
  int frame = 0;
  long long removed = 0, contacts = 0, episodes = 1;
  std::vector<double> frameUs;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    salon.Frame();
    frameUs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    contacts += salon.Contacts();
    if (++frame == kWindow) {
      state.PauseTiming();
      removed += full - salon.HairLeft();
      salon.Restart();
      ++episodes;
      frame = 0;
      state.ResumeTiming();
    }
  }
  std::sort(frameUs.begin(), frameUs.end());
  state.counters["p90_us"] = frameUs[frameUs.size() * 9 / 10];
  state.counters["p99_us"] = frameUs[frameUs.size() * 99 / 100];
  state.counters["median_us"] = frameUs[frameUs.size() / 2];
  state.counters["worst_us"] = frameUs.back();
  state.counters["side_hair"] = full;
  state.counters["removed_per_window"] = static_cast<double>(removed) / static_cast<double>(std::max(1LL, episodes - 1));
  state.counters["contacts_per_frame"] = static_cast<double>(contacts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SalonMidShaveFrame)->Unit(benchmark::kMicrosecond);

// For comparison: the same salon a frame before the stage, seated with the panel open
// (nothing turns, the hair colliders stay put).
void BM_SalonSeatedFrame(benchmark::State& state) {
  MidShave salon;
  salon.Seat();
  for (auto _ : state) salon.Idle();
}
BENCHMARK(BM_SalonSeatedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
