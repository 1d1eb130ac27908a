#pragma once
// The running engine as its services see it: the project settings, the clock
// and the services themselves (Systems, one per type, made on first use).
//
// The world (engine/world/World.h) is the one kind of Services: it adds the
// scene and the frame loop that advances the clock and calls each service at
// its steps. Folders below the world reach the running engine through here,
// never through the world.

#include <memory>
#include <typeindex>
#include <vector>

#include "engine/runtime/Project.h"
#include "engine/runtime/System.h"

namespace engine {

class Services {
 public:
  explicit Services(ProjectSettings settings = {});
  virtual ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // Return the running engine; raises the engine error when there is none.
  static Services& Current();
  // Return whether an engine is running.
  static bool Exists();

  // Return the project settings.
  const ProjectSettings& Settings() const { return settings_; }
  ProjectSettings& MutableSettings() { return settings_; }

  // -- time ---------------------------------------------------------------
  float DeltaTime() const { return deltaTime_; }
  double TimeNow() const { return time_; }
  long long FrameCount() const { return frameCount_; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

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

 private:
  Services* previous_;
};

}  // namespace engine
