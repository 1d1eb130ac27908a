#include "app/Headless.h"

#include <fstream>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/DemoScene.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/World.h"

namespace salon::app {

int RunSim(const SimOptions& o) {
  std::ofstream file;
  std::ostream* out = &std::cout;
  if (o.events != "-") {
    file.open(o.events, std::ios::out | std::ios::trunc);
    if (!file) {
      std::cerr << "salon sim: cannot write the event log " << o.events << "\n";
      return 2;
    }
    out = &file;
  }
  if (o.fps <= 0) {
    std::cerr << "salon sim: --fps must be positive\n";
    return 2;
  }

  engine::Random::Seed(o.seed);
  engine::ProjectSettings settings;
  settings.buildList = {{"Demo", ""}};
  engine::World world(settings);
  engine::Events::Open(out, [&world] { return std::pair<long long, double>{world.FrameCount(), world.TimeNow()}; });
  world.RegisterScene("Demo", BuildDemoScene);

  const std::string start = o.scene.empty() ? "Demo" : o.scene;
  if (!world.LoadSceneNow(start)) {
    engine::Events::Close();
    std::cerr << "salon sim: the scene " << start << " could not be loaded\n";
    return 1;
  }

  const double dt = 1.0 / o.fps;
  long long frames = o.frames >= 0 ? o.frames : static_cast<long long>((o.seconds >= 0 ? o.seconds : 10.0) * o.fps + 0.5);
  for (long long i = 0; i < frames; ++i) world.Frame(dt);
  engine::Events::Emit("end", {{"frames", world.FrameCount()}});
  engine::Events::Close();
  return 0;
}

}  // namespace salon::app
