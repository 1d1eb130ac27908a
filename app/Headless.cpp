#include "app/Headless.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/DemoScene.h"
#include "core/GameTypes.h"
#include "engine/content/Content.h"
#include "engine/content/ProjectFile.h"
#include "engine/content/RegisterEngineTypes.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/World.h"

namespace salon::app {

namespace {

// The scene built in code; reachable by this name unless a content scene takes it.
constexpr const char* kDemoScene = "Demo";

bool IsIndex(const std::string& s) {
  return !s.empty() && s.size() < 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int RunSim(const SimOptions& o) {
  if (o.fps <= 0) {
    std::cerr << "salon sim: --fps must be positive\n";
    return 2;
  }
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

  engine::RegisterEngineTypes();
  salon::RegisterGameTypes();
  engine::Random::Seed(o.seed);

  const std::string root = o.content.empty() ? std::string(SALON_CONTENT_DIR) : o.content;
  engine::ProjectSettings settings;
  try {
    settings = engine::LoadProject(root);
  } catch (const engine::Error& e) {
    std::cerr << "salon sim: " << e.what() << "\n";
    return 1;
  }
  engine::World world(settings);
  try {
    engine::UseContent(world, root);
  } catch (const engine::Error& e) {
    std::cerr << "salon sim: " << e.what() << "\n";
    return 1;
  }
  int demo = settings.SceneIndex(kDemoScene);
  if (demo < 0 || settings.buildList[static_cast<size_t>(demo)].file.empty())
    world.RegisterScene(kDemoScene, BuildDemoScene);

  engine::Events::Open(out, [&world] { return std::pair<long long, double>{world.FrameCount(), world.TimeNow()}; });
  engine::PlayerPrefs::Open(o.prefs.empty() ? engine::DefaultPrefsPath() : std::filesystem::path(o.prefs));

  bool loaded;
  std::vector<std::string> errors;
  {
    engine::LogCapture capture;
    if (o.scene.empty()) loaded = settings.buildList.empty() ? world.LoadSceneNow(kDemoScene) : world.LoadSceneNow(0);
    else if (IsIndex(o.scene)) loaded = world.LoadSceneNow(std::stoi(o.scene));
    else loaded = world.LoadSceneNow(o.scene);
    errors = capture.Texts(engine::LogLevel::Error);
  }
  if (!loaded) {
    engine::Events::Close();
    for (const auto& e : errors) std::cerr << "salon sim: " << e << "\n";
    if (errors.empty()) std::cerr << "salon sim: the scene " << o.scene << " could not be loaded\n";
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
