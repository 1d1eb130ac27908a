/*
 * Drives behaviours from creation to deletion while owning the object trees through the root list.
 * Waking a behaviour runs Awake, then OnEnable, and queues it for RunStarts, which marks it
 * started and thereby due for RunUpdates. Destruction requests are only queued; ProcessDestroys
 * carries them out, and updater slots emptied there are compacted at its end. Game callbacks can
 * add or remove objects at nearly any point, so the code holds handles, walks snapshots or
 * indices, and checks again after callbacks.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstddef>

#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Services.h"
#include "engine/scene/ErrorBoundary.h"

namespace engine {

namespace {
// The component as a behaviour, or nullptr: its type says which (as Object's activity walk reads it).
Behaviour* AsBehaviour(Component& c) { return c.Type().isBehaviour ? static_cast<Behaviour*>(&c) : nullptr; }
}  // namespace

Scene* Scene::Active() {
  const Services* s = Services::CurrentOrNull();
  return s ? s->ActiveSceneOrNull() : nullptr;
}

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // No callbacks here: DestroyAll runs them when a scene is replaced.
  scheduler_.Clear();
  roots_.clear();
}

void Scene::GoLive() {
  if (live_) return;
  live_ = true;
  // Roots may be added by callbacks: walk by index over what exists now.
  std::vector<Handle<Object>> roots;
  // Handles rather than pointers: a root destroyed by an earlier root's callback reads as null
  // below and is skipped.
  for (auto& r : roots_) roots.emplace_back(r.get());
  for (auto& r : roots)
    if (Object* o = r.Get()) o->UpdateActivity(true);
}

Object& Scene::CreateObject(std::string name, Object* parent) {
  auto obj = std::unique_ptr<Object>(new Object(this, std::move(name)));
  // Taken before the move below, which leaves `obj` empty.
  Object& ref = *obj;
  obj->parent_ = parent;
  if (parent) parent->children_.push_back(std::move(obj));
  else roots_.push_back(std::move(obj));
  // A root has no parent to inherit from, so it counts as being under an active one.
  ref.UpdateActivity(parent ? parent->activeInHierarchy_ : true);
  return ref;
}

std::unique_ptr<Object> Scene::Release(Object& root) {
  if (live_) throw Error("cannot release " + root.Name() + " from a live scene");
  std::unique_ptr<Object> out = roots_.Take(root);
  if (!out) throw Error(root.Name() + " is not a root of this scene");
  // Nothing may keep pointing at the tree from here: forget its behaviours.
  std::vector<Object*> stack{out.get()};
  // The update list holds raw pointers, so each behaviour in the tree must leave it before the
  // caller owns the tree; otherwise the list would outlive its claim on them.
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    for (auto& c : o->components_) Unregister(*c);
    for (auto& ch : o->children_) stack.push_back(ch.get());
  }
  out->SetSceneRecursive(nullptr);
  return out;
}

// For "a/b/c" the head is "a" and "b/c" is looked up below that root. Root names may repeat: a
// failure under one root moves on to the next of the same name, and the first recorded miss is
// returned if none succeeds.
Handle<Object> Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  Handle<Object> missed;  // the deepest miss under a root of the right name
  for (const auto& r : roots_) {
    if (r->Name() != head) continue;
    if (slash == std::string_view::npos) return Handle<Object>(r.get());
    if (auto h = r->Find(path.substr(slash + 1))) return h;
    else if (!missed.Miss()) missed = h;
  }
  if (missed.Miss()) return missed;
  return Handle<Object>::Missed("the scene " + name_ + " has no root object named " + std::string(head));
}

// The type's name is fetched through the function pointer only when Describe is called, so a miss
// nobody prints costs no name lookup.
std::unique_ptr<Missing> Scene::MissType(const std::string& (*typeName)()) const {
  // The scene's name is copied: the handle may outlive the scene.
  class TypeMiss final : public Missing {
   public:
    TypeMiss(std::string scene, const std::string& (*typeName)()) : scene_(std::move(scene)), typeName_(typeName) {}
    std::string Describe() const override { return "the scene " + scene_ + " has no active " + typeName_(); }

   private:
    std::string scene_;
    const std::string& (*typeName_)();
  };
  return std::make_unique<TypeMiss>(name_, typeName);
}

namespace {
// Walks parent before children and skips the whole subtree of an inactive object. With
// `firstOnly`, `out` must be empty on entry, because any content is taken as a hit and ends the
// walk.
void CollectTagged(Object& o, std::string_view tag, std::vector<Object*>& out, bool firstOnly) {
  if (!o.ActiveInHierarchy()) return;
  if (o.CompareTag(tag)) {
    out.push_back(&o);
    if (firstOnly) return;
  }
  for (int i = 0; i < o.ChildCount(); ++i) {
    CollectTagged(o.GetChild(i), tag, out, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}
}  // namespace

Handle<Object> Scene::FindWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (const auto& r : roots_) {
    CollectTagged(*r, tag, out, true);
    if (!out.empty()) return Handle<Object>(out.front());
  }
  return Handle<Object>::Missed("the scene " + name_ + " has no active object tagged " + std::string(tag));
}

std::vector<Object*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (const auto& r : roots_) CollectTagged(*r, tag, out, false);
  return out;
}

// ---- lifecycle --------------------------------------------------------------

void Scene::OnComponentAdded(Component& c) {
  auto* b = AsBehaviour(c);
  if (!b) return;
  if (c.Type().hasUpdate) {
    // The slot is the behaviour's index in the update list. It starts as not due; SyncUpdater
    // turns it on once the behaviour has started.
    b->updateSlot_ = static_cast<int>(updaters_.size());
    updaters_.push_back({b, false});
  }
  if (c.GetObject().ActiveInHierarchy()) Wake(*b);
}

void Scene::Wake(Behaviour& behaviour) {
  Handle<Behaviour> h(&behaviour);
  Behaviour* b = &behaviour;
  const Object& o = b->GetObject();
  // Each flag is set before its callback runs, so a callback that leads back here does not run the
  // same one twice.
  if (!b->awoken_) {
    b->awoken_ = true;
    RunGameCode(*b, "Awake", [&] { b->Awake(); });
    if (!h || !o.activeInHierarchy_) return;  // Awake may destroy or hide it
  }
  if (b->enabled_ && !b->enableCalled_) {
    b->enableCalled_ = true;
    RunGameCode(*b, "OnEnable", [&] { b->OnEnable(); });
  }
  // A behaviour disabled and enabled again before its Start can be queued twice; RunStarts skips
  // the second entry because it is already started.
  if (h && !b->started_) AddPendingStart(*b);
}

void Scene::AddPendingStart(Behaviour& b) { pendingStart_.emplace_back(&b); }

void Scene::OnActivated(Object& o) {
  // Callbacks may add components to this object, which could reallocate the list being walked,
  // hence the copy into handles.
  std::vector<Handle<Behaviour>> bs;
  for (auto& c : o.components_)
    if (auto* b = AsBehaviour(*c)) bs.emplace_back(b);
  for (auto& h : bs) {
    if (!o.activeInHierarchy_) return;
    if (Behaviour* b = h.Get()) Wake(*b);
  }
}

void Scene::OnDeactivated(Object& o) {
  std::vector<Handle<Behaviour>> bs;
  for (auto& c : o.components_)
    if (auto* b = AsBehaviour(*c)) bs.emplace_back(b);
  for (auto& h : bs) {
    Behaviour* b = h.Get();
    if (!b) continue;
    // Tasks stop for good when their object is deactivated.
    scheduler_.StopAll(*b);
    // Pairs OnDisable with an earlier OnEnable: a behaviour that was never enabled gets neither.
    if (b->enableCalled_) {
      b->enableCalled_ = false;
      RunGameCode(*b, "OnDisable", [&] { b->OnDisable(); });
    }
  }
}

void Scene::RunStarts() {
  // Starts may add behaviours that also start this frame: walk by index.
  std::vector<Handle<Behaviour>> later;
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Handle<Behaviour> h = pendingStart_[i];
    Behaviour* b = h.Get();
    if (!b || b->started_) continue;
    if (!b->enabled_ || !b->GetObject().ActiveInHierarchy()) {
      // Disabled or inactive behaviours stay queued for a later frame instead of losing their
      // Start.
      later.push_back(h);
      continue;
    }
    // Must come before SyncUpdater, which reads this flag to decide whether Update is due.
    b->started_ = true;
    SyncUpdater(*b);
    RunGameCode(*b, "Start", [&] { b->Start(); });
  }
  pendingStart_ = std::move(later);
}

void Scene::SyncUpdater(const Behaviour& b) {
  if (b.updateSlot_ >= 0)
    updaters_[static_cast<size_t>(b.updateSlot_)].due = b.enabled_ && b.started_ && b.object_->activeInHierarchy_;
}

void Scene::RunUpdates() {
  // Behaviours added during this pass update from the next frame on. The
  // list may grow meanwhile: read each entry by index when its turn comes.
  const size_t n = updaters_.size();
  for (size_t i = 0; i < n; ++i) {
    // Copied, since Update may add behaviours and reallocate the list. Holes have `due` false, so
    // their null pointer is never used.
    const Updater u = updaters_[i];
    if (!u.due) continue;
    Behaviour* b = u.behaviour;
    RunGameCode(*b, "Update", [b] { b->Update(); });
  }
}

// ---- destruction ------------------------------------------------------------

void Scene::Destroy(Object& o) {
  // Repeated requests are ignored, so an object is queued once.
  if (o.destroyPending_) return;
  o.destroyPending_ = true;
  destroyObjects_.emplace_back(&o);
}

void Scene::Destroy(Component& c) {
  if (c.destroyPending_) return;
  c.destroyPending_ = true;
  destroyComponents_.emplace_back(&c);
}

void Scene::DisableAndDestroyCallbacks(Component& c) {
  auto* b = AsBehaviour(c);
  if (!b) return;
  scheduler_.StopAll(*b);
  scheduler_.CancelInvoke(*b);
  if (b->enableCalled_) {
    b->enableCalled_ = false;
    RunGameCode(*b, "OnDisable", [&] { b->OnDisable(); });
  }
  // OnDestroy is only for behaviours that had their Awake.
  if (b->awoken_) RunGameCode(*b, "OnDestroy", [&] { b->OnDestroy(); });
  scheduler_.StopAll(*b);  // OnDisable or OnDestroy may have started one
}

void Scene::Unregister(Component& c) {
  if (auto* b = AsBehaviour(c)) {
    if (b->updateSlot_ >= 0) {
      // Leaves a hole instead of erasing, so the slots of other behaviours stay valid, even during
      // RunUpdates. The -1 makes a second call harmless and SyncUpdater a no-op.
      updaters_[static_cast<size_t>(b->updateSlot_)] = {nullptr, false};
      b->updateSlot_ = -1;
      ++updaterHoles_;
    }
  }
}

void Scene::DestroyNow(Object& o) {
  Handle<Object> keep(&o);
  // Children first.
  for (int i = o.ChildCount() - 1; i >= 0; --i) {
    if (!keep) return;
    // Checked again because callbacks of a later sibling may have shortened the list.
    if (i < o.ChildCount()) DestroyNow(*o.children_[static_cast<size_t>(i)]);
  }
  if (!keep) return;
  for (auto& c : o.components_) DisableAndDestroyCallbacks(*c);
  if (!keep) return;
  for (auto& c : o.components_) Unregister(*c);
  // Out of the list first, then deleted with what is left below it.
  (o.parent_ ? o.parent_->children_ : roots_).Take(o).reset();
}

void Scene::DestroyComponentNow(Component& c) {
  Handle<Component> keep(&c);
  DisableAndDestroyCallbacks(c);
  if (!keep) return;
  // Must precede the erase, which deletes the component and would leave a dangling pointer in the
  // update list.
  Unregister(c);
  auto& list = c.object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void Scene::ProcessDestroys() {
  // Callbacks may ask for more destructions: loop until none are left.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    // Moved out first, so requests made by callbacks land in the emptied member list and are
    // handled in the next round.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& h : comps)
      if (Component* c = h.Get()) DestroyComponentNow(*c);
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& h : objs)
      if (Object* o = h.Get()) DestroyNow(*o);
  }
  // Compacts only with more than 64 holes that make up over a quarter of the list: 65 holes in 200
  // entries qualify (260 > 200), 65 in 300 do not. Erasing keeps the order but shifts entries, so
  // the slots are renumbered.
  if (updaterHoles_ > 64 && updaterHoles_ * 4 > updaters_.size()) {
    std::erase_if(updaters_, [](const Updater& u) { return !u.behaviour; });
    for (size_t i = 0; i < updaters_.size(); ++i) updaters_[i].behaviour->updateSlot_ = static_cast<int>(i);
    updaterHoles_ = 0;
  }
}

void Scene::DestroyAll() {
  scheduler_.Clear();
  while (!roots_.empty()) DestroyNow(*roots_.back());
  destroyObjects_.clear();
  destroyComponents_.clear();
  // Cleared again because OnDisable and OnDestroy may have started tasks or delayed calls.
  scheduler_.Clear();
  live_ = false;
}

}  // namespace engine
