#pragma once
// The running engine as its services see it: everything of one run. The
// project settings, the clock and its time scale, the screen size, the random
// generator, the active scene and the services themselves (Systems, one per
// type, made on first use). The Time, Screen and Random facades and
// Scene::Active() read the current one; nothing of a run lives elsewhere, so
// a run that ends leaves nothing behind for the next.
//
// The world (engine/world/World.h) is the one kind of Services: it adds the
// scene and the frame loop that advances the clock and calls each service at
// its steps. Folders below the world reach the running engine through here,
// never through the world.

#include <cstdint>
#include <memory>
#include <random>
#include <typeindex>
#include <vector>

#include "engine/runtime/Project.h"
#include "engine/runtime/System.h"

namespace engine {

class Scene;

class Services {
 public:
  // The generator's seed of a run that is given none.
  static constexpr uint64_t kDefaultSeed = 0x5A10u;

  virtual ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // Return the running engine (the newest one alive); raises the engine error when there is none.
  static Services& Current();
  // Return whether an engine is running.
  static bool Exists();
  // Return the running engine, or nullptr.
  static Services* CurrentOrNull() { return current_; }

  // Return the project settings.
  const ProjectSettings& Settings() const { return settings_; }
  ProjectSettings& MutableSettings() { return settings_; }

  // -- time ---------------------------------------------------------------
  float DeltaTime() const { return deltaTime_; }
  double TimeNow() const { return time_; }
  long long FrameCount() const { return frameCount_; }
  float TimeScale() const { return timeScale_; }
  // Set the factor of every later frame's delta; negative and non-finite factors count as 0.
  void SetTimeScale(float s) { timeScale_ = s > 0 && s < 1e30f ? s : 0; }

  // -- screen ---------------------------------------------------------------
  // Return the size in pixels: the one a front end set, else the project's
  // screen size (that of headless runs).
  int ScreenWidth() const { return screenWidth_ > 0 ? screenWidth_ : settings_.screenWidth; }
  int ScreenHeight() const { return screenHeight_ > 0 ? screenHeight_ : settings_.screenHeight; }
  // Set the size the front end draws at; non-positive sizes raise the engine error.
  void SetScreenSize(int width, int height);
  // Drop the size set: the project settings count again.
  void ResetScreenSize() { screenWidth_ = screenHeight_ = 0; }

  // -- random numbers -----------------------------------------------------------
  // Return the run's one generator (engine/runtime/Random.h maps its numbers).
  std::mt19937_64& RandomGenerator() { return random_; }
  // Reseed the generator.
  void SeedRandom(uint64_t seed) { random_.seed(seed); }

  // -- the active scene --------------------------------------------------------
  // Return the scene that runs, or nullptr (the world keeps it up to date).
  Scene* ActiveSceneOrNull() const { return activeScene_; }

  // -- services ------------------------------------------------------------
  // Add an engine service; it is called at its steps of every frame.
  template <class S>
  S& AddSystem(std::unique_ptr<S> s) {
    S& ref = *s;
    systemTypes_.emplace_back(typeid(S));
    systems_.push_back(std::move(s));
    return ref;
  }
  // Return the service of type S, made on first use (services need no central list).
  template <class S>
  S& Service() {
    if (S* s = GetSystem<S>()) return *s;
    return AddSystem(std::make_unique<S>());
  }
  // Return the service of type S, or nullptr.
  template <class S>
  S* GetSystem() const {
    for (size_t i = 0; i < systems_.size(); ++i)
      if (systemTypes_[i] == typeid(S)) return static_cast<S*>(systems_[i].get());
    return nullptr;
  }

 protected:
  // Make the running engine, current until it ends (or a newer one starts); its generator starts at `seed`.
  explicit Services(ProjectSettings settings = {}, uint64_t seed = kDefaultSeed);
  // Drop every service (the world does it after its scene is gone).
  void ClearSystems();

  ProjectSettings settings_;
  // The services in the order they were made; the frame calls them by index,
  // so one made during a step (on first use) joins at the end.
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<std::type_index> systemTypes_;
  float deltaTime_ = 0;
  double time_ = 0;
  long long frameCount_ = 0;
  float timeScale_ = 1;
  Scene* activeScene_ = nullptr;

 private:
  static Services* current_;
  Services* previous_;
  int screenWidth_ = 0, screenHeight_ = 0;  // 0: not set by a front end
  std::mt19937_64 random_;
};

}  // namespace engine
