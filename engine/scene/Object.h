#pragma once
// Scene objects: name, tag, layer, activation, transform, ordered children and
// ordered components.
//
// Objects belong to a scene (or, for templates loaded as assets, to no scene:
// those never run callbacks). Children are owned by their parent, roots by the
// scene. Lookups that may miss return absent handles; GetChild past the end
// raises the engine error.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Arg.h"
#include "engine/runtime/Handle.h"
#include "engine/scene/ObjectList.h"
#include "engine/runtime/Pool.h"

namespace engine {

class Component;
class Behaviour;
class Object;
class Scene;
struct TypeInfo;

namespace detail {
// Return the miss of a component lookup on `on` (`around`: "", " or its children", " or its parents").
std::unique_ptr<Missing> MissComponent(const Object& on, const std::string& (*typeName)(), const char* around);
}  // namespace detail

enum class Space { Self, World };

// Told when a watched object's world placement changes: a service that keeps
// something placed from objects (physics, its colliders) learns what moved
// instead of reading every object at every step.
class TransformListener {
 public:
  // `own`: the object's own local placement or its parent changed; otherwise
  // only the placement of an ancestor did. Called while the change is being
  // marked: read nothing of the objects' placements here.
  virtual void TransformMoved(Object& o, bool own) = 0;

 protected:
  ~TransformListener() = default;
};

class Object final : public Tracked {
 public:
  ~Object() override;

  // -- identity ------------------------------------------------------------
  // Return the object's name.
  const std::string& Name() const { return name_; }
  // Rename the object.
  void SetName(std::string name) { name_ = std::move(name); }
  // Return the tag ("Untagged" by default).
  const std::string& Tag() const { return tag_; }
  // Set the tag.
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  // Return whether the tag equals `tag`.
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  // Return the layer number (0..31).
  int Layer() const { return layer_; }
  // Set the layer number; outside 0..31 raises the engine error.
  void SetLayer(int layer);
  // Return the scene the object lives in, or nullptr for a template.
  Scene* GetScene() const { return scene_; }

  // -- activation ----------------------------------------------------------
  // Return the object's own active flag.
  bool ActiveSelf() const { return activeSelf_; }
  // Return whether the object and all its parents are active (and it lives in a running scene).
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Set the own active flag; enables or disables the behaviours below as activity changes.
  void SetActive(bool active);

  // -- hierarchy -----------------------------------------------------------
  // Return the parent, or nullptr at the root.
  Object* Parent() const { return parent_; }
  // Move under `parent` (nullptr: the scene root) keeping the world placement, or the local one.
  void SetParent(Object* parent, bool worldPositionStays = true);
  // Return the number of children (objects waiting for destruction still count).
  int ChildCount() const { return static_cast<int>(children_.size()); }
  // Return the child at `index`; past the end raises the engine error.
  Object& GetChild(int index) const;
  // Return the first direct child of that name, or absent (naming the miss when used).
  Handle<Object> FindChild(std::string_view name) const;
  // Return the first direct child of that name, or nullptr.
  Object* ChildNamed(std::string_view name) const;
  // Return the descendant along a slash-separated path of names, or absent (naming the miss when used).
  Handle<Object> Find(std::string_view path) const;
  // Return the index among the parent's children (or the scene's roots).
  int SiblingIndex() const;
  // Return the topmost ancestor.
  Object& Root();
  // Return whether this object is `other` or one of its descendants.
  bool IsChildOf(const Object& other) const;
  // Return the slash-separated path of names from the root, for messages.
  std::string Path() const;

  // -- transform -----------------------------------------------------------
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  // Return the local Euler angles in degrees, each in [0, 360).
  Vec3 LocalEulerAngles() const;
  // Set the local rotation from Euler angles in degrees.
  void SetLocalEulerAngles(Vec3 e);
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  // Return the world position.
  Vec3 Position() const;
  void SetPosition(Vec3 p);
  // Return the world rotation.
  Quat Rotation() const;
  void SetRotation(Quat q);
  // Return the world Euler angles in degrees, each in [0, 360).
  Vec3 EulerAngles() const;
  void SetEulerAngles(Vec3 e);
  // Return the world scale as seen along the local axes (no skew).
  Vec3 LossyScale() const;

  // Return the local-to-world matrix.
  Mat4 LocalToWorld() const {
    if (worldDirty_) UpdateWorld();
    return world_;
  }
  // Return the world-to-local matrix.
  Mat4 WorldToLocal() const;
  // Return a local point in world space.
  Vec3 TransformPoint(Vec3 p) const;
  // Return a world point in local space.
  Vec3 InverseTransformPoint(Vec3 p) const;
  // Return a local direction in world space (rotation only).
  Vec3 TransformDirection(Vec3 d) const;
  Vec3 Forward() const { return TransformDirection({0, 0, 1}); }
  Vec3 Right() const { return TransformDirection({1, 0, 0}); }
  Vec3 Up() const { return TransformDirection({0, 1, 0}); }

  // Turn by Euler angles, about the local axes (Self) or the world axes.
  void Rotate(Vec3 euler, Space space = Space::Self);
  // Turn by `degrees` about `axis`, local (Self) or world.
  void Rotate(Vec3 axis, float degrees, Space space);
  // Move by `delta`, along the local axes (Self) or the world axes.
  void Translate(Vec3 delta, Space space = Space::Self);
  // Turn so that +z points at a world point.
  void LookAt(Vec3 target, Vec3 up = {0, 1, 0});

  // -- components ----------------------------------------------------------
  // Add a component of type T and return it.
  template <class T>
  T& AddComponent();
  // Add a component of a registered type; raises the engine error for an abstract type.
  Component& AddComponent(const TypeInfo& type);
  // Return the first component that is a T, or absent (naming the miss when used).
  template <class T>
  Handle<T> GetComponent() const;
  // Return the first component that is a T, or nullptr: for code that only
  // asks whether there is one, every frame, and so wants no absent handle.
  template <class T>
  T* FindComponent() const;
  // Return every component that is a T.
  template <class T>
  std::vector<T*> GetComponents() const;
  // Return the first T on this object or its descendants (active ones unless includeInactive).
  template <class T>
  Handle<T> GetComponentInChildren(bool includeInactive = false) const;
  // Return every T on this object and its descendants.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Return the first T on this object or its ancestors.
  template <class T>
  Handle<T> GetComponentInParent() const;
  // Return the components in order.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Return the first component whose type is `type`, or nullptr.
  Component* GetComponent(const TypeInfo& type) const;

  // -- messages ------------------------------------------------------------
  // Call the operation `name` on every behaviour that has it (disabled ones
  // too); nothing for an inactive object; no receiver writes an error line.
  void SendMessage(const std::string& name, const Arg& arg = {});

  // Return whether destruction has been asked for (still alive until the end of the frame).
  bool DestroyPending() const { return destroyPending_; }

  // Return the stamp of the last change to the world placement: the local
  // placement, the parent, or the placement of any ancestor. Stamps come from
  // one counter that only grows (services compare them to see what moved).
  uint64_t TransformStamp() const {
    if (worldDirty_) UpdateWorld();
    return transformStamp_;
  }

  // Return or set the one listener told of changes to this object's world
  // placement (TransformListener); nullptr for none. Every change of the
  // object's own placement or parent is told; a change above it is told when
  // it changes the stamp (the stamp of a dirty object has not been read since
  // its last change, so a reader that read it learns of the next one).
  TransformListener* GetTransformListener() const { return listener_; }
  void SetTransformListener(TransformListener* l) {
    listener_ = l;
    watched_ = l != nullptr;
  }

  // Objects come from the pool, each starting on a cache line.
  static void* operator new(std::size_t size) { return pool::Allocate(pool::WholeLines(size)); }
  static void operator delete(void* p, std::size_t size) noexcept { pool::Free(p, pool::WholeLines(size)); }

 private:
  friend class Scene;
  friend class Component;
  Object(Scene* scene, std::string name);

  void AttachComponent(std::unique_ptr<Component> c);
  void UpdateActivity(bool parentActive);
  void SetSceneRecursive(Scene* scene);
  ObjectList& SiblingList();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
  // The local placement or the parent changed: this object and its subtree have a new world placement.
  void TransformChanged();
  // Compute the cached world placement from the parent's.
  void UpdateWorld() const;

  // What a per-frame callback or a task step reads and writes most comes
  // first, in the first cache line of the block (objects are pooled on
  // 64-byte boundaries, engine/runtime/Pool.h); names and tags come last.
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  // The world placement, cached. A dirty object's subtree is dirty too, and
  // the stamp of a dirty object has not been read since its last change: a
  // change that finds the object dirty has nothing more to tell anyone.
  mutable bool worldDirty_ = true;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyPending_ = false;
  bool watched_ = false;  // has a listener: asked here, in the first line, as every move asks it
  uint64_t transformStamp_ = 0;
  Object* parent_ = nullptr;
  ObjectList children_;
  Scene* scene_ = nullptr;
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Mat4 world_{1};
  std::vector<std::unique_ptr<Component>> components_;
  TransformListener* listener_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
};

}  // namespace engine

#include "engine/scene/Component.h"

namespace engine {

template <class T>
T& Object::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
  return static_cast<T&>(AddComponent(TypeOf<T>()));
}

namespace detail {
template <class T>
const std::string& TypeNameOf() {
  return TypeOf<T>().name;
}

// The dynamic types of components found not to be a T, by the address of
// their type_info: whether a component is a T depends on its dynamic type
// alone, so one failed cast answers for every later component of that type.
// Direct-mapped; a collision only costs a real cast again.
template <class T>
struct NotA {
  static constexpr uintptr_t kSlots = 32;
  static inline thread_local const std::type_info* slots[kSlots] = {};
  static const std::type_info*& Slot(const std::type_info* t) {
    const auto a = reinterpret_cast<uintptr_t>(t);
    return slots[((a >> 3) ^ (a >> 9)) % kSlots];
  }
};
}  // namespace detail

// Return the component as a T, or nullptr: what dynamic_cast<T*> returns,
// without its walk of the type's bases (a string compare per base) in the two
// common cases. A component whose dynamic type is T itself is a plain downcast
// (type_info objects are unique within the executable; other addresses fall
// through to the cast), and a dynamic type already found not to be a T is
// answered from NotA. Every other positive goes through dynamic_cast, which
// keeps the pointer adjustments of derived types and multiple inheritance.
template <class T>
T* ComponentAs(Component* c) {
  using Plain = std::remove_cv_t<T>;
  if (!c) return nullptr;
  const std::type_info* dynamic = &typeid(*c);
  if constexpr (requires(Component* p) { static_cast<Plain*>(p); })
    if (dynamic == &typeid(Plain)) return static_cast<Plain*>(c);
  const std::type_info*& no = detail::NotA<Plain>::Slot(dynamic);
  if (no == dynamic) return nullptr;
  auto* t = dynamic_cast<Plain*>(c);
  if (!t) no = dynamic;
  return t;
}

template <class T>
T* Object::FindComponent() const {
  for (const auto& c : components_)
    if (auto* t = ComponentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
Handle<T> Object::GetComponent() const {
  if (T* t = FindComponent<T>()) return Handle<T>(t);
  return Handle<T>::Missed(detail::MissComponent(*this, &detail::TypeNameOf<T>, ""));
}

template <class T>
std::vector<T*> Object::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
void Object::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy_ && scene_) return;
  for (const auto& c : components_) {
    if (auto* t = ComponentAs<T>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (const auto& ch : children_) {
    ch->CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
Handle<T> Object::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  if (out.empty()) return Handle<T>::Missed(detail::MissComponent(*this, &detail::TypeNameOf<T>, " or its children"));
  return Handle<T>(out.front());
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
Handle<T> Object::GetComponentInParent() const {
  for (const Object* o = this; o; o = o->parent_)
    for (const auto& c : o->components_)
      if (auto* t = ComponentAs<T>(c.get())) return Handle<T>(t);
  return Handle<T>::Missed(detail::MissComponent(*this, &detail::TypeNameOf<T>, " or its parents"));
}

}  // namespace engine

namespace engine {
template <class T>
Handle<T> Component::GetComponent() const {
  return object_->GetComponent<T>();
}
}  // namespace engine

#include "engine/scene/ObjectFields.h"
