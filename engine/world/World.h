#pragma once
// The running engine: time, the active scene, the scene build list, the
// engine services and the frame loop.
//
// One frame, in this order:
//  1. time   2. input   3. fixed physics steps   4. interface events
//  5. Start  6. Update  7. delayed calls, then frame tasks   8. animation
//  9. destructions, then a pending scene load    10. the front end draws
//
// A pending load of a build-list scene first prepares what it will need (the
// scene preparer, set by the content loader), a share each frame at step 9;
// it replaces the scene at the end of the frame whose share leaves nothing
// to do. A scene of little content, or whose content is loaded already,
// replaces the old one in the frame that asked, as any other load does.
//
// Exactly one World is current at a time (the newest alive); game code
// reaches it through the free functions below (CreateObject, Instantiate,
// Destroy, LoadScene, ...). The world sits above every engine folder: the
// settings, the clock, the screen size, the random generator, the active
// scene and the services it runs are its Services part
// (engine/runtime/Services.h), which is what the folders below reach. A
// world that ends takes all of it along: the next one starts afresh.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/Services.h"
#include "engine/scene/Scene.h"

namespace engine {

// Builds a scene's objects into an empty scene that is not live yet; raise an
// engine error to refuse the load (the running scene then stays).
using SceneBuilder = std::function<void(Scene&)>;

class World : public Services {
 public:
  // Make the current world; its random generator starts at `seed` (the run's seed).
  explicit World(ProjectSettings settings = {}, uint64_t seed = kDefaultSeed);
  ~World() override;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Return the current world; raises the engine error when there is none.
  static World& Current();
  // Return whether a world exists.
  static bool Exists();

  // Return the active scene.
  Scene& ActiveScene() { return *scene_; }

  // Run one frame with a delta of `dt` seconds (before the time scale).
  void Frame(double dt);

  // -- scenes --------------------------------------------------------------
  // Provide the builder of scenes that are not files (demos, tests).
  void RegisterScene(const std::string& name, SceneBuilder builder);
  // Set what builds a scene of the build list from its entry (the content loader).
  void SetSceneSource(std::function<SceneBuilder(const SceneEntry&)> source) { source_ = std::move(source); }
  // One frame's share of preparing a scene: returns true when the scene may be built now.
  using ScenePrepStep = std::function<bool()>;
  // Set what prepares a scene of the build list before it is built (none: built at once).
  void SetScenePreparer(std::function<ScenePrepStep(const SceneEntry&)> preparer) { preparer_ = std::move(preparer); }
  // Ask for the scene at a build index to replace the current one at the end of the frame.
  void LoadScene(int buildIndex);
  // Ask for the scene of that name to replace the current one at the end of the frame.
  void LoadScene(const std::string& name);
  // Return whether a scene load is asked for and not done yet (being prepared).
  bool LoadPending() const { return pending_.has_value(); }
  // Replace the scene now (start-up); returns false and logs when it fails to build.
  bool LoadSceneNow(const std::string& name);
  bool LoadSceneNow(int buildIndex);
  // Replace the scene now with one built by `builder`.
  bool LoadSceneNow(const std::string& name, int index, const SceneBuilder& builder);

 private:
  struct Pending {
    std::string name;
    int index;
    ScenePrepStep prepare;  // empty: nothing to prepare
  };
  // Make a pending load of a build-list scene with its preparation.
  Pending MakePending(std::string name, int index);
  // Return whether a scene of that name is built in code (RegisterScene).
  bool Registered(const std::string& name) const;
  bool Replace(const std::string& name, int index);

  std::unique_ptr<Scene> scene_;
  std::vector<std::pair<std::string, SceneBuilder>> builders_;
  std::function<SceneBuilder(const SceneEntry&)> source_;
  std::function<ScenePrepStep(const SceneEntry&)> preparer_;
  std::optional<Pending> pending_;
  double fixedAccumulator_ = 0;
};

// ---- free functions of the current world, for game code ----------------------

// Make an object in the active scene, at the root or under `parent`.
Object& CreateObject(std::string name, Object* parent = nullptr);
// Copy `original` (a live object or a template) at the root with its placement.
Object& Instantiate(const Object& original);
// Copy `original` under `parent`, taking its placement as local values.
Object& Instantiate(const Object& original, Object& parent);
// Copy the object of a component and return the copy's matching component.
template <class T>
T& Instantiate(const T& component, Object* parent = nullptr);
// Ask for destruction at the end of the frame; absent handles are ignored.
void Destroy(Object* o);
void Destroy(Component* c);
inline void Destroy(Object& o) { Destroy(&o); }
template <class T>
void Destroy(const Handle<T>& h) {
  if constexpr (std::is_same_v<T, Object>) Destroy(h.Get());
  else Destroy(static_cast<Component*>(h.Get()));
}
// Return the object along a path from a root of the active scene, or absent.
Handle<Object> FindObject(std::string_view path);
// Return the first active object with the tag, or absent.
Handle<Object> FindWithTag(std::string_view tag);
// Ask for a scene load at the end of the frame.
void LoadScene(int buildIndex);
void LoadScene(const std::string& name);

template <class T>
T& Instantiate(const T& component, Object* parent) {
  const Object& src = component.GetObject();
  Object& copy = parent ? Instantiate(src, *parent) : Instantiate(src);
  // The matching component sits at the same index on the copy's root.
  const auto& comps = src.Components();
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i].get() == &component) return static_cast<T&>(*copy.Components()[i]);
  throw Error("component not found on its object");
}

}  // namespace engine
