#pragma once
// A scene: the objects of one level, their lifecycle and their frame tasks.
//
// A scene is built first (objects made while it is not live get no
// callbacks), then goes live: awake and enable run for every active object in
// tree order. Destruction is deferred to the end of the frame, children first.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/tasks/Scheduler.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name = "", int buildIndex = -1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Return the scene's name.
  const std::string& Name() const { return name_; }
  // Return the build index (-1 when the scene is not in the build list).
  int BuildIndex() const { return buildIndex_; }
  // Return the active scene of the running world, or nullptr: folders below
  // the world reach it here (the world keeps it in its Services part).
  static Scene* Active();

  // Return whether the scene runs callbacks.
  bool Live() const { return live_; }
  // Run awake and enable for every active object, in tree order.
  void GoLive();

  // Make an object at the root, or under `parent` (local placement zero).
  Object& CreateObject(std::string name, Object* parent = nullptr);
  // Copy a live tree or a template into this scene (see engine/scene/Clone.cpp).
  Object& Instantiate(const Object& original, Object* parent = nullptr);
  // Return the root objects in order.
  const ObjectList& Roots() const { return roots_; }
  // Take a root out of a scene that is not live: the tree then belongs to no
  // scene and never runs callbacks (object templates held by the asset cache).
  std::unique_ptr<Object> Release(Object& root);
  // Return the object along a slash-separated path from a root, or absent.
  Handle<Object> Find(std::string_view path) const;
  // Return the first active object with the tag, or absent.
  Handle<Object> FindWithTag(std::string_view tag) const;
  // Return every active object with the tag, in tree order.
  std::vector<Object*> FindAllWithTag(std::string_view tag) const;
  // Return the first T on an active object, in tree order.
  template <class T>
  Handle<T> FindObjectOfType() const;

  // Ask for the object's destruction at the end of the frame.
  void Destroy(Object& o);
  // Return the miss of a type looked for in the whole scene.
  std::unique_ptr<Missing> MissType(const std::string& (*typeName)()) const;
  // Ask for the component's destruction at the end of the frame.
  void Destroy(Component& c);
  // Carry out the destructions asked for (step 9 of the frame).
  void ProcessDestroys();
  // Destroy every object with its callbacks, and drop tasks and delayed calls.
  void DestroyAll();

  // Run Start of behaviours that are enabled, active and not started (step 5).
  void RunStarts();
  // Run Update of enabled behaviours on active objects, in scene order (step 6).
  void RunUpdates();

  // Return the scheduler of this scene's tasks and delayed calls.
  Scheduler& Tasks() { return scheduler_; }

 private:
  friend class Object;
  friend class Behaviour;
  void OnActivated(Object& o);
  void OnDeactivated(Object& o);
  void OnComponentAdded(Component& c);
  void AddPendingStart(Behaviour& b);
  // Run Awake (once) and OnEnable of a behaviour on an active object, and queue its Start.
  void Wake(Behaviour& b);
  void DestroyNow(Object& o);
  void DestroyComponentNow(Component& c);
  void Unregister(Component& c);
  void DisableAndDestroyCallbacks(Component& c);
  // Refresh whether the behaviour is due an Update (its enabled, started or active flag changed).
  void SyncUpdater(const Behaviour& b);

  // An entry of the update list: the behaviour, and whether it is due an
  // Update (enabled, started, on an active object), so that the walk reads
  // only this list for the ones it passes over.
  struct Updater {
    Behaviour* behaviour;
    bool due;
  };

  std::string name_;
  int buildIndex_;
  bool live_ = false;
  ObjectList roots_;
  std::vector<Updater> updaters_;  // scene order; holes compacted at end of frame
  size_t updaterHoles_ = 0;
  std::vector<Handle<Behaviour>> pendingStart_;
  std::vector<Handle<Object>> destroyObjects_;
  std::vector<Handle<Component>> destroyComponents_;
  Scheduler scheduler_;
};

template <class T>
Handle<T> Scene::FindObjectOfType() const {
  std::vector<T*> out;
  for (const auto& r : roots_) {
    r->CollectInChildren(out, false, true);
    if (!out.empty()) return Handle<T>(out.front());
  }
  return Handle<T>::Missed(MissType(&detail::TypeNameOf<T>));
}

}  // namespace engine
