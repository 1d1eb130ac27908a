/*
 * Builds a floor and three walkers, each carrying both behaviours defined here. A walker's Start
 * launches one long task that picks a random ground point per leg and awaits a nested task, which
 * moves the object a little each frame until it arrives. The spin runs beside it from Update and
 * touches only the rotation, so the two don't disturb each other.
 */
#include "app/DemoScene.h"

#include <fmt/format.h>

#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"

namespace salon::app {

namespace {

// Walks its object between waypoints with a frame task, one leg per second.
class DemoWalker : public engine::Behaviour {
 public:
  // Distance per second, so a leg's duration follows its length: 3 units at speed 1.5 take about 2
  // seconds.
  float speed = 2;
  static void Declare(engine::Describe<DemoWalker>& d) { d.Name("DemoWalker").Field("speed", &DemoWalker::speed); }

  void Start() override { StartTask(Walk()); }

 private:
  engine::Task Walk() {
    for (int leg = 0; leg < 4; ++leg) {
      engine::Vec3 target(engine::Random::Range(-3.0f, 3.0f), 0, engine::Random::Range(-3.0f, 3.0f));
      co_await Leg(target);
      engine::Log::Debug(fmt::format("{} reached leg {} at ({:.2f}, {:.2f})", GetObject().Name(), leg, target.x, target.z));
      co_await engine::WaitSeconds(0.25f);
    }
    engine::Log::Debug(GetObject().Name() + " is done walking");
  }

  engine::Task Leg(engine::Vec3 target) {
    engine::Object& o = GetObject();
    // When the object already stands at the target, the task ends without waiting for a frame.
    while (!engine::math::Approximately(o.LocalPosition(), target)) {
      o.SetLocalPosition(engine::math::MoveTowards(o.LocalPosition(), target, speed * engine::Time::DeltaTime()));
      co_await engine::NextFrame();
    }
  }
};

// Turns its object about y.
class DemoSpin : public engine::Behaviour {
 public:
  float degreesPerSecond = 90;
  static void Declare(engine::Describe<DemoSpin>& d) {
    d.Name("DemoSpin").Field("degreesPerSecond", &DemoSpin::degreesPerSecond);
  }
  void Update() override {
    GetObject().Rotate({0, 1, 0}, degreesPerSecond * engine::Time::DeltaTime(), engine::Space::Self);
  }
};

}  // namespace

void BuildDemoScene(engine::Scene& scene) {
  engine::Object& floor = scene.CreateObject("Floor");
  floor.SetLocalScale({8, 0.1f, 8});
  for (int i = 0; i < 3; ++i) {
    engine::Object& w = scene.CreateObject(fmt::format("Walker{}", i));
    // The speeds come out as 1.5, 2.5 and 3.5, replacing the field's default of 2.
    w.AddComponent<DemoWalker>().speed = 1.5f + static_cast<float>(i);
    w.AddComponent<DemoSpin>();
  }
}

}  // namespace salon::app
