/*
 * Keeps a tree of scene objects with cached world placements, active flags and components. Setters
 * change the local placement and call TransformChanged, which only marks the subtree dirty and
 * stamps it; the matrices are rebuilt by UpdateWorld when something next reads them, parents
 * before children. World setters convert into the parent's space first and then take the same
 * path. Changes of activity or parent go through UpdateActivity, which settles flags before the
 * scene is told. Lookups that miss return handles carrying a record that is turned into text only
 * when described, and messages reach behaviours through RunGameCode.
 */
#include "engine/scene/Object.h"

#include <nlohmann/json.hpp>

#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Log.h"
#include "engine/scene/ErrorBoundary.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Shared by all objects and incremented before use, so the first stamp handed out is 1 and a later
// change has a larger stamp than an earlier one.
uint64_t gTransformClock = 0;
}

Object::Object(Scene* scene, std::string name)
    : transformStamp_(++gTransformClock), scene_(scene), name_(std::move(name)) {}

void Object::TransformChanged() {
  // The listener hears of every change of the object's own placement, dirty or not.
  if (watched_) listener_->TransformMoved(*this, true);
  // Already dirty means the subtree is dirty too and nobody has read the stamp since, so there is
  // nothing to mark. This makes a run of setters on one object cost one walk of the subtree.
  if (worldDirty_) return;
  // Mark the subtree, stopping at objects already dirty (their subtrees are too).
  const uint64_t stamp = ++gTransformClock;
  // Static so that its capacity survives between calls; the loop below drains it before returning.
  static std::vector<Object*> stack;
  worldDirty_ = true;
  transformStamp_ = stamp;
  for (const auto& c : children_)
    if (!c->worldDirty_) stack.push_back(c.get());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->worldDirty_ = true;
    o->transformStamp_ = stamp;
    if (o->watched_) o->listener_->TransformMoved(*o, false);
    for (const auto& c : o->children_)
      if (!c->worldDirty_) stack.push_back(c.get());
  }
}

// Runs only on demand. Asking the parent for its matrix first cleans the ancestors from the top
// down, so a clean object never sits under a dirty one, which is what lets TransformChanged stop
// early.
void Object::UpdateWorld() const {
  // Translation * rotation * scale, written out: the rotation's columns scaled, the position last.
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  Mat4 local(1);
  for (int i = 0; i < 3; ++i) local[i] = Vec4(r[i] * localScale_[i], 0);
  local[3] = Vec4(localPosition_, 1);
  if (parent_) {
    world_ = parent_->LocalToWorld() * local;
    // The parent's field can be read directly because LocalToWorld on the line above has just
    // refreshed it; swapping the two lines could read a stale rotation. Rotation is composed
    // separately from the matrix so that scale does not get into it.
    worldRotation_ = parent_->worldRotation_ * localRotation_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  worldDirty_ = false;
}

Object::~Object() {
  // Children first, then components: the reverse of how they were made.
  children_.clear();
  while (!components_.empty()) components_.pop_back();
}

void Object::SetLayer(int layer) {
  if (layer < 0 || layer > 31) throw Error("layer " + std::to_string(layer) + " is outside 0..31");
  layer_ = layer;
}

// ---- activation -------------------------------------------------------------

void Object::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActivity(parent_ ? parent_->activeInHierarchy_ : true);
}

// Only objects whose effective state flips are collected. Switching on an object under an inactive
// parent, for example, computes false, equals the old flag and ends the walk at once.
void Object::UpdateActivity(bool parentActive) {
  // First settle the flags of the whole subtree, then run callbacks in tree
  // order, so a callback never sees a half-updated hierarchy.
  std::vector<Object*> changed;
  std::vector<Object*> stack{this};
  bool first = true;
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    // The starting object uses the value passed in. Those below read their parent's flag, which is
    // already settled because a parent is popped before its children are pushed.
    bool pActive = first ? parentActive : (o->parent_ && o->parent_->activeInHierarchy_);
    first = false;
    bool now = pActive && o->activeSelf_ && o->scene_ && o->scene_->Live();
    if (now == o->activeInHierarchy_) continue;  // the subtree below keeps its state
    o->activeInHierarchy_ = now;
    if (o->scene_)
      for (const auto& c : o->components_)
        if (c->Type().isBehaviour) o->scene_->SyncUpdater(static_cast<const Behaviour&>(*c));
    changed.push_back(o);
    // Pushed in reverse so that the first child is popped first, which gives `changed`
    // parent-first, sibling order.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (Object* o : changed) {
    if (!o->scene_) continue;
    // The flag is read again here, not remembered from the walk, so an earlier callback that
    // switched this object is taken into account.
    if (o->activeInHierarchy_) o->scene_->OnActivated(*o);
    else o->scene_->OnDeactivated(*o);
  }
}

void Object::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->SetSceneRecursive(scene);
}

// ---- hierarchy --------------------------------------------------------------

ObjectList& Object::SiblingList() {
  // The list that owns this object, chosen from parent_ and scene_ as they are at the moment of
  // the call.
  if (parent_) return parent_->children_;
  if (!scene_) throw Error("object " + name_ + " has no scene");
  return scene_->roots_;
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf also answers true for the object itself, so this rejects parenting an object to
  // itself as well as making a cycle. The checks come before any change, so a throw here leaves
  // the tree as it was.
  if (parent && parent->IsChildOf(*this)) throw Error("cannot parent " + name_ + " under its own descendant");
  if (parent && parent->scene_ != scene_) throw Error("cannot parent " + name_ + " under an object of another scene");
  // World placement must be read while the old parent is still linked; afterwards it would be
  // computed from the new one.
  Vec3 wp = Position();
  Quat wr = Rotation();
  Vec3 ws = LossyScale();

  // Taken out before parent_ changes, since SiblingList would otherwise return the new list. The
  // object is then appended as the last sibling of its new parent.
  std::unique_ptr<Object> self = SiblingList().Take(*this);
  parent_ = parent;
  TransformChanged();
  SiblingList().push_back(std::move(self));

  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1);
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    // World scale divided by the parent's: a world scale of 2 under a parent scaled 4 gives a
    // local scale of 0.5. A parent scale of zero on an axis gives 0 instead of a division by zero.
    localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    TransformChanged();
  }
  // The new parent may differ in activity from the old one, so callbacks run last, once links and
  // placement are final.
  UpdateActivity(parent_ ? parent_->activeInHierarchy_ : true);
}

namespace {
// A child looked for by name under an object that has none of that name.
class ChildMiss final : public Missing {
 public:
  // Holds a handle and its own copy of the name, because the record may be described after the
  // object is gone or the caller's text has ended.
  ChildMiss(const Object& in, std::string_view name) : in_(const_cast<Object*>(&in)), name_(name) {}
  std::string Describe() const override {
    return (in_ ? in_->Path() : std::string("a destroyed object")) + ": no child named " + name_;
  }

 private:
  Handle<Object> in_;
  std::string name_;
};

// A component looked for on an object (or its children or parents) that has
// none. Code may look every frame for a component that is not there (is this
// an interface image?), so the record comes from the pool and holds no text:
// the object by its handle, the type by the function that names it.
class ComponentMiss final : public Missing {
 public:
  ComponentMiss(const Object& on, const std::string& (*typeName)(), const char* around)
      : on_(const_cast<Object*>(&on)), typeName_(typeName), around_(around) {}
  static void* operator new(std::size_t size) { return pool::Allocate(size); }
  static void operator delete(void* p, std::size_t size) noexcept { pool::Free(p, size); }
  std::string Describe() const override {
    const std::string& type = typeName_();
    return (on_ ? on_->Path() : std::string("a destroyed object")) + around_ + ": no " +
           (type.empty() ? std::string("component of the type looked for") : type + " component");
  }

 private:
  Handle<Object> on_;
  const std::string& (*typeName_)();
  // Kept as a bare pointer, so it must outlive the record; the lookups in Object.h pass string
  // literals.
  const char* around_;
};
}  // namespace

std::unique_ptr<Missing> detail::MissComponent(const Object& on, const std::string& (*typeName)(), const char* around) {
  return std::make_unique<ComponentMiss>(on, typeName, around);
}

Object& Object::GetChild(int index) const {
  if (index < 0 || index >= ChildCount())
    throw Error(Path() + ": no child at index " + std::to_string(index) + " (it has " + std::to_string(ChildCount()) +
                (ChildCount() == 1 ? " child)" : " children)"));
  return *children_[static_cast<size_t>(index)];
}

Object* Object::ChildNamed(std::string_view name) const {
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

Handle<Object> Object::FindChild(std::string_view name) const {
  if (Object* c = ChildNamed(name)) return Handle<Object>(c);
  return Handle<Object>::Missed(std::make_unique<ChildMiss>(*this, name));
}

// Empty parts are skipped, so "/A//B/" finds the same object as "A/B", and an empty path returns
// this object. A miss names the object where the walk stopped: for "A/X/Y" with no X under A, it
// reports A's path and X.
Handle<Object> Object::Find(std::string_view path) const {
  const Object* cur = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!part.empty()) {
      const Object* next = cur->ChildNamed(part);
      if (!next) return Handle<Object>::Missed(std::make_unique<ChildMiss>(*cur, part));
      cur = next;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return Handle<Object>(const_cast<Object*>(cur));
}

int Object::SiblingIndex() const {
  // An object with neither parent nor scene searches its own children, does not find itself and so
  // gets index 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  const size_t i = list.IndexOf(this);
  return i < list.size() ? static_cast<int>(i) : 0;
}

Object& Object::Root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

bool Object::IsChildOf(const Object& other) const {
  for (const Object* o = this; o; o = o->parent_)
    if (o == &other) return true;
  return false;
}

std::string Object::Path() const {
  std::string p = name_;
  for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

// ---- transform --------------------------------------------------------------

void Object::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  TransformChanged();
}
void Object::SetLocalRotation(Quat q) {
  localRotation_ = q;
  TransformChanged();
}
Vec3 Object::LocalEulerAngles() const { return math::ToEuler(localRotation_); }
void Object::SetLocalEulerAngles(Vec3 e) {
  localRotation_ = math::FromEuler(e);
  TransformChanged();
}
void Object::SetLocalScale(Vec3 s) {
  localScale_ = s;
  TransformChanged();
}

Mat4 Object::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Object::Position() const {
  // Needs only the parent's matrix, so reading a position does not rebuild this object's own
  // cache.
  return parent_ ? Vec3(parent_->LocalToWorld() * Vec4(localPosition_, 1)) : localPosition_;
}

void Object::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? Vec3(parent_->WorldToLocal() * Vec4(p, 1)) : p;
  TransformChanged();
}

Quat Object::Rotation() const {
  if (worldDirty_) UpdateWorld();
  return worldRotation_;
}

void Object::SetRotation(Quat q) {
  // World rotation is parent * local, so local is inverse(parent) * world. Normalizing keeps
  // rounding errors from building up over repeated turns.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
  TransformChanged();
}

Vec3 Object::EulerAngles() const { return math::ToEuler(Rotation()); }
void Object::SetEulerAngles(Vec3 e) { SetRotation(math::FromEuler(e)); }

Vec3 Object::LossyScale() const {
  if (!parent_) return localScale_;
  // The world scale along the object's own axes (exact without skew).
  Mat4 m = LocalToWorld();
  Quat r = Rotation();
  // Removing the rotation from the world matrix leaves the scale on the diagonal: without
  // rotations, a local scale of 3 under a parent scaled 2 reads as 6.
  glm::mat3 unrot = glm::mat3_cast(glm::inverse(r)) * glm::mat3(m);
  return {unrot[0][0], unrot[1][1], unrot[2][2]};
}

Vec3 Object::TransformPoint(Vec3 p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
Vec3 Object::InverseTransformPoint(Vec3 p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }
Vec3 Object::TransformDirection(Vec3 d) const { return Rotation() * d; }

void Object::Rotate(Vec3 euler, Space space) {
  Quat q = math::FromEuler(euler);
  if (space == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case multiplies on the
    // left.
    localRotation_ = glm::normalize(localRotation_ * q);
    TransformChanged();
  } else {
    SetRotation(q * Rotation());
  }
}

void Object::Rotate(Vec3 axis, float degrees, Space space) {
  Quat q = math::AngleAxis(degrees, axis);
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
    TransformChanged();
  } else {
    SetRotation(q * Rotation());
  }
}

void Object::Translate(Vec3 delta, Space space) {
  // TransformDirection ignores scale, so delta is a world distance in both cases: moving by 1
  // under a parent scaled 2 changes the local position by 0.5.
  if (space == Space::Self) SetPosition(Position() + TransformDirection(delta));
  else SetPosition(Position() + delta);
}

void Object::LookAt(Vec3 target, Vec3 up) { SetRotation(math::LookRotation(target - Position(), up)); }

// ---- components -------------------------------------------------------------

Component& Object::AddComponent(const TypeInfo& type) {
  if (!type.create) throw Error("cannot add a component of type " + type.name);
  auto c = type.create();
  // Owner and type are set before attaching, because attaching tells the scene about the
  // component.
  c->object_ = this;
  c->type_ = &type;
  Component& ref = *c;
  AttachComponent(std::move(c));
  return ref;
}

void Object::AttachComponent(std::unique_ptr<Component> c) {
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (scene_) scene_->OnComponentAdded(ref);
}

Component* Object::GetComponent(const TypeInfo& type) const {
  // Matches the exact registered type by address, so a component of a derived type is not found
  // here, unlike with the template lookups.
  for (const auto& c : components_)
    if (&c->Type() == &type) return c.get();
  return nullptr;
}

// ---- messages ---------------------------------------------------------------

void Object::SendMessage(const std::string& name, const Arg& arg) {
  if (!activeInHierarchy_) return;
  // Emitted before receivers are looked for, so a message that nobody handles is recorded too.
  Events::Emit("message", {{"object", name_}, {"name", name}});
  // Receivers may add or remove components: call through handles.
  std::vector<std::pair<Handle<Component>, const MethodInfo*>> receivers;
  for (const auto& c : components_)
    if (c->Type().isBehaviour)
      if (const MethodInfo* m = c->Type().FindMethod(name)) receivers.emplace_back(c.get(), m);
  if (receivers.empty()) {
    Log::Error("SendMessage " + name + " has no receiver!");
    return;
  }
  // The list is already fixed, so components added by a receiver do not get this message, and
  // those destroyed meanwhile are skipped. Each call has its own error boundary, so one failing
  // receiver does not stop the rest.
  for (auto& r : receivers)  // not a structured binding: clang 14 (the fuzz build) cannot capture those
    if (Component* c = r.first.Get()) RunGameCode(*c, [&] { return "message " + name; }, [&] { r.second->call(*c, arg); });
}

}  // namespace engine
