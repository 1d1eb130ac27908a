#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BoxTree.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Services.h"
#include "engine/scene/ErrorBoundary.h"

namespace engine {

namespace {

// Rays without a limit still need an end point for Bullet.
constexpr float kLongestRay = 1e6f;

// A collider's volume with the object's scale applied: what a Bullet shape is built from.
struct ScaledShape {
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  Vec3 half{0, 0, 0};  // box half extents
  float radius = 0;
  float halfLine = 0;  // capsule: half the distance between the cap centres
  int direction = 1;
  // The same volume to within float noise: a turning parent gives its
  // children a world scale that differs in its last bits every step.
  [[gnu::always_inline]] bool Near(const ScaledShape& o) const {
    auto near = [](float a, float b) { return std::fabs(a - b) <= 4e-7f * std::max(std::fabs(a), std::fabs(b)); };
    return kind == o.kind && direction == o.direction && near(half.x, o.half.x) && near(half.y, o.half.y) &&
           near(half.z, o.half.z) && near(radius, o.radius) && near(halfLine, o.halfLine);
  }
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Tiny but non-zero volumes keep Bullet's maths away from degenerate shapes.
constexpr float kMin = 1e-5f;

[[gnu::always_inline]] inline ScaledShape Scale(const ColliderShape& s, Vec3 scale) {
  ScaledShape out;
  out.kind = s.kind;
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      out.half = glm::max(glm::abs(s.size) * 0.5f * scale, Vec3(kMin));
      break;
    case ColliderShape::Kind::Sphere:
      out.radius = std::max(std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z}), kMin);
      break;
    case ColliderShape::Kind::Capsule: {
      int d = std::clamp(s.direction, 0, 2);
      float rs = 0;
      for (int i = 0; i < 3; ++i)
        if (i != d) rs = std::max(rs, scale[i]);
      out.direction = d;
      out.radius = std::max(std::fabs(s.radius) * rs, kMin);
      out.halfLine = std::max(0.0f, std::fabs(s.height) * scale[d] * 0.5f - out.radius);
      break;
    }
  }
  return out;
}

// Make a T, in the memory `at` (that of a T destroyed) if given.
template <class T, class... Args>
T* NewAt(void* at, Args... args) {
  return at ? new (at) T(args...) : new T(args...);
}

// Make the Bullet shape of s, in the memory `at` if given.
btCollisionShape* NewShape(const ScaledShape& s, void* at) {
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      auto* box = NewAt<btBoxShape>(at, btVector3(s.half.x, s.half.y, s.half.z));
      // Bullet's margin sits inside the extents; small boxes need a smaller one.
      float smallest = std::min({s.half.x, s.half.y, s.half.z});
      box->setMargin(std::min(0.04f, smallest * 0.25f));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      return NewAt<btSphereShape>(at, s.radius);
    case ColliderShape::Kind::Capsule:
      if (s.direction == 0) return NewAt<btCapsuleShapeX>(at, s.radius, 2 * s.halfLine);
      if (s.direction == 2) return NewAt<btCapsuleShapeZ>(at, s.radius, 2 * s.halfLine);
      return NewAt<btCapsuleShape>(at, s.radius, 2 * s.halfLine);
  }
  return nullptr;
}

// Give `shape` the volume s. Children of a turning parent get a new world
// scale in its last bits every step: a shape of the same class is made again
// in the memory of the old one.
void Reshape(std::unique_ptr<btCollisionShape>& shape, const ScaledShape& s, const ScaledShape& old) {
  if (shape && s.kind == old.kind && (s.kind != ColliderShape::Kind::Capsule || s.direction == old.direction)) {
    btCollisionShape* mem = shape.release();
    mem->~btCollisionShape();
    shape.reset(NewShape(s, mem));
  } else {
    shape.reset(NewShape(s, nullptr));
  }
}

// Return whether a rotation only swaps and flips axes (multiples of 90 degrees):
// each column of its matrix (glm::mat3_cast's terms, one column at a time,
// as most turns fail on the first) has a component of length 1.
bool SquareToAxes(Quat q) {
  const float qxx = q.x * q.x, qyy = q.y * q.y, qzz = q.z * q.z;
  const float qxz = q.x * q.z, qxy = q.x * q.y, qyz = q.y * q.z;
  const float qwx = q.w * q.x, qwy = q.w * q.y, qwz = q.w * q.z;
  auto square = [](float a, float b, float c) {
    return !(std::max({std::fabs(a), std::fabs(b), std::fabs(c)}) < 1.0f - 1e-6f);
  };
  return square(1.0f - 2.0f * (qyy + qzz), 2.0f * (qxy + qwz), 2.0f * (qxz - qwy)) &&
         square(2.0f * (qxy - qwz), 1.0f - 2.0f * (qxx + qzz), 2.0f * (qyz + qwx)) &&
         square(2.0f * (qxz + qwy), 2.0f * (qyz - qwx), 1.0f - 2.0f * (qxx + qyy));
}

}  // namespace

// One collider as the physics world knows it. It outlives its collider by up
// to one step, so contacts that still name it can be dropped safely.
struct PhysicsBody {
  Collider* collider = nullptr;  // null once it left
  Object* object = nullptr;
  uint32_t serial = 0;           // registration order: contacts are reported in this order
  uint32_t id = 0;               // its entry in a broadphase (ids of bodies that left are used again)
  size_t slot = 0;               // index among the live bodies
  bool trigger = false;
  bool dead = false;
  bool listed = false;           // in a broadphase: placed at least once
  bool badPlacementReported = false;
  bool engineType = false;       // a BoxCollider, SphereCollider or CapsuleCollider, not a type derived from one
  bool alignedBox = false;       // a box square to the world axes: its bounds are its volume
  bool moved = false;            // placed since the last search for contacts
  bool shapeStale = false;       // resting: btShape waits to be made again from `scaled`
  int32_t group = -1;            // its group of colliders under one parent (Impl::groups), if any
  uint32_t member = 0;           // its index among the group's members
  btVector3 aabbMin, aabbMax;    // Bullet's exact bounds of the placed shape
  ColliderShape shape;           // the collider's volume when placed
  ScaledShape scaled;            // what btShape was built from
  std::unique_ptr<btCollisionShape> btShape;
  btTransform transform;         // where the shape is
};

namespace {
// A Bullet collision object for one shape test, made when the test needs it:
// a body does not keep one (a few hundred bytes each step would touch).
struct ShapeAt {
  explicit ShapeAt(PhysicsBody& b) {
    co.setCollisionShape(b.btShape.get());
    co.setWorldTransform(b.transform);
    co.setUserPointer(&b);
  }
  btCollisionObject co;
};

// Ask for the memory of an object ahead of reading it.
void Prefetch(const void* p, size_t bytes) {
  const char* c = static_cast<const char*>(p);
  for (size_t off = 0; off < bytes; off += 64) __builtin_prefetch(c + off);
}

// A live collider and what it was placed from: the per-step check for changes
// reads these in order (one cache line each) and each collider and object once.
struct Watch {
  Object* object = nullptr;
  Collider* collider = nullptr;
  uint64_t stamp = 0;     // the object's transform stamp when placed
  // The collider's fields when placed (those of its kind).
  Vec3 center{0, 0, 0};
  Vec3 size{0, 0, 0};
  float radius = 0, height = 0;
  int direction = 0;
  int8_t kind = -1;       // 0 box, 1 sphere, 2 capsule: the fields are read directly; -1: through Shape()
  bool trigger = false;   // the trigger flag when placed
  bool placed = false;
  bool resting = false;   // a member of a resting group: not placed
};

// A group: the solid colliders of the engine's types on the children of one
// object (the hair pieces of a hair set on a turning head). When no member's
// own placement or volume changed and a box around all of them, carried along
// by the parent, meets no trigger, the group rests: its members are neither
// placed nor in the solid broadphase, and their objects are not read, until
// the box meets a trigger, a member changes or a ray may reach them. Solid
// colliders only pair with triggers, so a resting member has no contact, as
// exact placement would find too.
struct GroupMember {
  PhysicsBody* body = nullptr;
  Object* object = nullptr;
  const Collider* collider = nullptr;
  uint32_t slot = 0;  // the body's index among the live colliders
  // The object's parent and local placement, and the collider's volume, when last placed.
  const Object* parent = nullptr;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  Vec3 center{0, 0, 0};
  Vec3 size{0, 0, 0};
  float radius = 0, height = 0;
  int direction = 0;
  int8_t kind = 0;        // as Watch::kind (the engine's types only)
  bool recorded = false;  // the fields above hold the last placement
  bool changed = false;   // scratch of SyncAll: the parent, local placement or volume changed
  // Resting: the first three columns of the object's local matrix, as Object
  // makes them, and for a box the squared lengths of the world matrix's
  // columns that surely keep the shape (see FollowScale).
  float local[9];
  float keepLo[3], keepHi[3];
};

struct Group {
  Object* parent = nullptr;
  std::vector<GroupMember> members;
  uint64_t stamp = 0;      // the parent's transform stamp at the last placement check
  uint64_t stepStamp = 0;  // the same at the last step's check
  bool resting = false;
  bool changed = false;  // scratch of SyncAll (MarkChanged): a member changed
  bool defect = false;   // scratch of SyncAll (MarkChanged): a member has another parent or became a trigger
  bool parentMoved = false;    // scratch of SyncAll: the parent's stamp changed since the last step
  bool failed = false;         // scratch of SyncAll: a member's placement was not finite
  bool changedLately = false;  // members changed at the last check: the box is made a check later
  // The box around the members' world boxes in the parent's frame (its world
  // rotation and position, scale left in), the parent's world scale it holds
  // for, and how far its making may be off in float rounding.
  bool bounded = false;
  Vec3 lo{0, 0, 0}, hi{0, 0, 0};
  Vec3 frameScale{1, 1, 1};
  float boundSlack = 0;
  // Resting: the world box this check found around the members.
  float worldLo[3] = {0, 0, 0}, worldHi[3] = {0, 0, 0};
  // The parent's world matrix and rotation at the last check.
  Mat4 previousWorld{1};
  Quat previousRotation{1, 0, 0, 0};
};

// Parents with fewer solid colliders than this keep them placed one by one.
constexpr size_t kGroupMin = 8;
// A parent's world matrix fits its frame when each column is the rotation's
// times the scale to this share of the scale; the group's world box is padded
// by this share of the size of its coordinates, several times what both
// frames' misfit and float rounding can move a member's box.
constexpr float kFrameFit = 4e-6f;
constexpr float kBoxPad = 1e-4f;
// Beyond this a group's coordinates are left to exact placement.
constexpr float kFarthest = 1e30f;

bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
bool SameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }
float MaxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
float Sum(Vec3 v) { return v.x + v.y + v.z; }

// Return whether the linear part of a world matrix is the rotation r times
// `scale` along its columns, to kFrameFit of each scale.
bool FitsFrame(const Mat4& world, const glm::mat3& r, Vec3 scale) {
  for (int i = 0; i < 3; ++i) {
    const float tol = kFrameFit * scale[i];
    for (int j = 0; j < 3; ++j)
      if (!(std::fabs(world[i][j] - scale[i] * r[i][j]) <= tol)) return false;
  }
  return true;
}

// The nearest hit of a ray, and the body it belongs to.
struct NearestRay : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    nearest = testing;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
  PhysicsBody* testing = nullptr;  // the body whose shape is being tested
  PhysicsBody* nearest = nullptr;
};

// Bullet's broadphase grows every box by its contact threshold; a ray looks
// as far around the boxes.
constexpr float kRayPad = 0.02f;

enum class ContactEvent { Enter, Stay, Exit };

struct Contact {
  uint64_t key;  // lower serial in the high half
  PhysicsBody* a;
  PhysicsBody* b;
  bool operator<(const Contact& o) const { return key < o.key; }
};

// Sort v, whose first `sorted` entries are in order already: the rest by
// their keys' bytes (those that differ among them), then both runs merged.
void SortFrom(std::vector<Contact>& v, size_t sorted, std::vector<Contact>& scratch) {
  const size_t n = v.size() - sorted;
  Contact* rest = v.data() + sorted;
  if (n < 64) {
    std::sort(rest, rest + n);
  } else {
    uint64_t any = 0, all = ~uint64_t(0);
    for (size_t i = 0; i < n; ++i) {
      any |= rest[i].key;
      all &= rest[i].key;
    }
    scratch.resize(n);
    Contact* src = rest;
    Contact* dst = scratch.data();
    for (int shift = 0; shift < 64; shift += 8) {
      if ((((any ^ all) >> shift) & 0xFF) == 0) continue;
      size_t start[257] = {};
      for (size_t i = 0; i < n; ++i) ++start[((src[i].key >> shift) & 0xFF) + 1];
      for (int d = 0; d < 256; ++d) start[d + 1] += start[d];
      for (size_t i = 0; i < n; ++i) dst[start[(src[i].key >> shift) & 0xFF]++] = src[i];
      std::swap(src, dst);
    }
    if (src != rest) std::copy(src, src + n, rest);
  }
  std::inplace_merge(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(sorted), v.end());
}

struct Delivery {
  ContactEvent kind;
  PhysicsBody* a;
  PhysicsBody* b;
};

const char* EventName(ContactEvent e) {
  switch (e) {
    case ContactEvent::Enter: return "OnTriggerEnter";
    case ContactEvent::Stay: return "OnTriggerStay";
    case ContactEvent::Exit: return "OnTriggerExit";
  }
  return "";
}

}  // namespace

// Bullet's default pools hold 4096 contact manifolds and algorithms (4.4 MB,
// every page touched when made): a salon has a few hundred pairs at most, and
// past the pool Bullet takes memory from the heap as needed.
namespace {
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}
}  // namespace

struct Physics::Impl {
  // Triggers and solid colliders sit in two broadphases: only pairs with a
  // trigger matter, so a moved solid collider looks among the triggers only,
  // and many solids packed together (hair on a head) never meet each other.
  // Step asks the broadphases about the moved colliders and keeps the other
  // pairs; Bullet decides the shapes of each pair found.
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDispatcherInfo dispatchInfo;
  BoxTree triggerTree, solidTree;

  std::vector<Watch> live;
  std::vector<std::unique_ptr<PhysicsBody>> bodies;  // the body of each live collider, by the same index
  std::vector<std::unique_ptr<PhysicsBody>> departed;  // left since the last step
  std::vector<uint32_t> freeIds;
  uint32_t nextId = 0;
  uint32_t nextSerial = 0;
  std::vector<Contact> contacts;  // found by the last step, sorted
  std::vector<Contact> found;     // scratch of the step
  std::vector<Contact> sortScratch;
  std::vector<Delivery> deliveries;
  std::vector<PhysicsBody*> moved;  // bodies placed since the last search for contacts
  std::vector<Handle<Behaviour>> receivers;
  btManifoldArray manifolds;
  const TypeInfo* colliderTypes[3] = {&TypeOf<BoxCollider>(), &TypeOf<SphereCollider>(), &TypeOf<CapsuleCollider>()};
  bool stepping = false;
  std::vector<Group> groups;
  bool grouping = true;      // groups are made (SetRestingGroups)
  bool groupsDirty = false;  // colliders came or members left: group again at the next check
  bool newTrigger = false;   // scratch of CheckGroups: a member turned trigger
  size_t debugTurn = 0;      // the member the debug build checks next

  ~Impl() {
    for (auto& w : live) w.collider->body_ = nullptr;
  }

  // Return whether a collider still has the volume and trigger flag it was placed with.
  static bool SameVolume(const Watch& w) {
    const Collider& c = *w.collider;
    if (c.isTrigger != w.trigger) return false;
    switch (w.kind) {
      case 0: return c.center == w.center && static_cast<const BoxCollider&>(c).size == w.size;
      case 1: return c.center == w.center && static_cast<const SphereCollider&>(c).radius == w.radius;
      case 2: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        return c.center == w.center && cap.radius == w.radius && cap.height == w.height && cap.direction == w.direction;
      }
      default: return c.Shape() == w.collider->body_->shape;
    }
  }

  // Return a collider's volume: the engine's own types read field by field, others through Shape().
  static ColliderShape ShapeOf(const Watch& w) {
    const Collider& c = *w.collider;
    ColliderShape s;
    s.center = c.center;
    switch (w.kind) {
      case 0:
        s.kind = ColliderShape::Kind::Box;
        s.size = static_cast<const BoxCollider&>(c).size;
        return s;
      case 1:
        s.kind = ColliderShape::Kind::Sphere;
        s.radius = static_cast<const SphereCollider&>(c).radius;
        return s;
      case 2: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        s.kind = ColliderShape::Kind::Capsule;
        s.radius = cap.radius;
        s.height = cap.height;
        s.direction = cap.direction;
        return s;
      }
      default: return c.Shape();
    }
  }

  BoxTree& TreeOf(const PhysicsBody& b) { return b.trigger ? triggerTree : solidTree; }

  void Leave(PhysicsBody& b) {
    if (b.listed) TreeOf(b).Remove(b.id);
    b.listed = false;
  }

  static BoxEntry EntryOf(PhysicsBody& b) {
    BoxEntry e;
    for (int a = 0; a < 3; ++a) {
      e.lo[a] = b.aabbMin[a];
      e.hi[a] = b.aabbMax[a];
    }
    e.id = b.id;
    e.serial = b.serial;
    e.body = &b;
    e.object = b.object;
    e.alignedBox = b.alignedBox;
    e.moved = b.moved;
    return e;
  }

  // Place a collider from its object's world placement. A resting member
  // placed again with nothing moved since the last step is not marked moved.
  [[gnu::always_inline]] void Place(Watch& w, uint64_t stamp, bool markMoved = true) {
    const Object& o = *w.object;
    const Mat4 m = o.LocalToWorld();
    PlaceAt(w, stamp, ShapeOf(w), w.collider->isTrigger, m, o.Rotation(), markMoved);
  }

  // PlaceAt, away from SyncAll's loop (for groups waking).
  [[gnu::noinline]] bool PlaceAside(Watch& w, uint64_t stamp, const ColliderShape& shape, bool trigger, const Mat4& m,
                                    Quat r, bool markMoved) {
    return PlaceAt(w, stamp, shape, trigger, m, r, markMoved);
  }

  // Place a collider of this volume and trigger flag at the world matrix m
  // and world rotation r of its object; return whether the placement was good.
  [[gnu::always_inline]] bool PlaceAt(Watch& w, uint64_t stamp, const ColliderShape& shape, bool trigger, const Mat4& m,
                                      Quat r, bool markMoved) {
    PhysicsBody& b = *w.collider->body_;
    const Object& o = *b.object;
    const Vec3 scale(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    const Vec3 c = Vec3(m * Vec4(shape.center, 1));
    ScaledShape scaled = Scale(shape, scale);
    if (!Finite(c) || !Finite(scale) || !std::isfinite(r.x + r.y + r.z + r.w) || !Finite(scaled.half) ||
        !std::isfinite(scaled.radius + scaled.halfLine)) {
      // Keep the last good placement rather than feed Bullet non-numbers.
      if (!b.badPlacementReported) {
        b.badPlacementReported = true;
        Log::Error("collider " + b.collider->Type().name + " on " + o.Path() + " has a non-finite placement; it keeps its last one");
      }
      if (b.group >= 0) groups[static_cast<size_t>(b.group)].failed = true;
      return false;
    }
    w.stamp = stamp;
    w.center = shape.center;
    w.size = shape.size;
    w.radius = shape.radius;
    w.height = shape.height;
    w.direction = shape.direction;
    w.trigger = trigger;
    w.placed = true;
    b.shape = shape;
    if (markMoved && !b.moved) {
      b.moved = true;
      moved.push_back(&b);
    }
    // A first placement or a new trigger flag joins a broadphase; a new size
    // only swaps the shape (turning parents change the world scale in its last bits).
    if (b.listed && trigger != b.trigger) Leave(b);
    b.trigger = trigger;
    if (!b.btShape || !scaled.Near(b.scaled)) {
      Reshape(b.btShape, scaled, b.scaled);
      b.scaled = scaled;
    } else if (b.shapeStale) {
      Reshape(b.btShape, b.scaled, b.scaled);
    }
    b.shapeStale = false;
    b.transform = btTransform(btQuaternion(r.x, r.y, r.z, r.w), btVector3(c.x, c.y, c.z));
    if (shape.kind == ColliderShape::Kind::Box) {
      // What btBoxShape::getAabb computes, from the same inline code of
      // Bullet's headers, without the virtual calls (the shape is one made here).
      const auto& box = static_cast<const btBoxShape&>(*b.btShape);
      btTransformAabb(box.getHalfExtentsWithoutMargin(), box.getMarginNV(), b.transform, b.aabbMin, b.aabbMax);
#ifndef NDEBUG
      // Contacts and rays depend on these bits: the debug build checks them against Bullet's own.
      btVector3 lo, hi;
      box.getAabb(b.transform, lo, hi);
      if (lo != b.aabbMin || hi != b.aabbMax) throw Error("box bounds differ from Bullet's on " + o.Path());
#endif
    } else {
      b.btShape->getAabb(b.transform, b.aabbMin, b.aabbMax);
    }
    b.alignedBox = shape.kind == ColliderShape::Kind::Box && SquareToAxes(r);
    if (b.listed) {
      TreeOf(b).Move(b.id, b.aabbMin, b.aabbMax, b.alignedBox);
    } else {
      TreeOf(b).Add(EntryOf(b));
      b.listed = true;
    }
    return true;
  }

  // ---- groups --------------------------------------------------------------

  // Record a member's parent, local placement and volume, as placed.
  void Record(GroupMember& m) const {
    const Watch& w = live[m.slot];
    const Object& o = *m.object;
    m.parent = o.Parent();
    m.position = o.LocalPosition();
    m.rotation = o.LocalRotation();
    m.scale = o.LocalScale();
    m.center = w.center;
    m.size = w.size;
    m.radius = w.radius;
    m.height = w.height;
    m.direction = w.direction;
    m.recorded = true;
  }

  // Return whether a member's object still has the parent and local placement
  // it was last placed with, and its collider the volume (compared as SameVolume does).
  static bool Unchanged(const GroupMember& m) {
    const Object& o = *m.object;
    const Collider& c = *m.collider;
    if (!m.recorded || o.Parent() != m.parent || !SameBits(o.LocalPosition(), m.position) ||
        !SameBits(o.LocalRotation(), m.rotation) || !SameBits(o.LocalScale(), m.scale) || c.isTrigger ||
        !(c.center == m.center))
      return false;
    switch (m.kind) {
      case 0: return static_cast<const BoxCollider&>(c).size == m.size;
      case 1: return static_cast<const SphereCollider&>(c).radius == m.radius;
      default: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        return cap.radius == m.radius && cap.height == m.height && cap.direction == m.direction;
      }
    }
  }

  // Return the local matrix of a member's object as Object builds it, from the recorded placement.
  static Mat4 LocalMatrix(const GroupMember& m) {
    Mat4 local(1);
    for (int i = 0; i < 3; ++i) local[i] = Vec4(m.local[3 * i], m.local[3 * i + 1], m.local[3 * i + 2], 0);
    local[3] = Vec4(m.position, 1);
    return local;
  }

  static void MakeLocal(GroupMember& m) {
    const glm::mat3 r = glm::mat3_cast(m.rotation);
    for (int i = 0; i < 3; ++i) {
      const Vec3 col = r[i] * m.scale[i];
      m.local[3 * i] = col.x;
      m.local[3 * i + 1] = col.y;
      m.local[3 * i + 2] = col.z;
    }
  }

  // For a box member, find the squared lengths x of each world matrix column
  // for which Scale and ScaledShape::Near surely keep the shape the body has:
  // the half extent is a = fl(k * fl(sqrt(x))) (k half the box's size), within
  // (1 +- 2^-24)^2 of k sqrt(x), and Near holds for a in [r - fl(4e-7 r),
  // r / (1 - 4e-7 (1 - 2^-24))] (r the kept half extent; the differences are
  // exact, the operands being within a factor 2). Worked in double with a
  // margin and rounded inwards; outside, the exact test decides.
  static void MakeKeep(GroupMember& m) {
    const PhysicsBody& b = *m.body;
    for (int i = 0; i < 3; ++i) {
      m.keepLo[i] = std::numeric_limits<float>::infinity();
      m.keepHi[i] = -std::numeric_limits<float>::infinity();
    }
    if (m.kind != 0) return;
    constexpr double e = 1.0 / 16777216.0, margin = 1e-9, c = static_cast<double>(4e-7f);
    constexpr double hiFactor = (1 - margin) / ((1 - c * (1 - e)) * (1 + e) * (1 + e));
    constexpr double loFactor = (1 + margin) / ((1 - e) * (1 - e));
    // A double rounded to the nearest float moves by at most 2^-24 of itself.
    constexpr double down = 1 - 7e-8, up = 1 + 7e-8;
    for (int i = 0; i < 3; ++i) {
      const float k = std::fabs(b.shape.size[i]) * 0.5f;
      const float r = b.scaled.half[i];
      if (!(k > 0) || !std::isfinite(k) || !(r > 0) || !std::isfinite(r)) continue;
      const double inverse = 1.0 / k;
      const double hi = r * hiFactor * inverse;
      const float xhi = static_cast<float>(hi * hi * down);
      float xlo = 0;
      if (r > kMin) {
        const double lo = (static_cast<double>(r) - static_cast<double>(4e-7f * r)) * loFactor * inverse;
        xlo = static_cast<float>(lo * lo * up);
      }
      if (!std::isfinite(xhi) || !(xlo <= xhi)) continue;
      m.keepLo[i] = xlo;
      m.keepHi[i] = xhi;
    }
  }

  // Bring a resting member back into the solid broadphase as it was placed.
  void Rejoin(PhysicsBody& b) {
    solidTree.Add(EntryOf(b));
    b.listed = true;
  }

  // Wake a resting group: place its members again as each needs.
  // `parentMoved`: the parent's stamp changed since the last step (true when
  // not known). A member counts as moved as placing it at every check would
  // have marked it: when its parent moved since the last step or it changed
  // (MarkChanged); otherwise it comes back unmoved, placed again if its parent
  // moved while it rested.
  [[gnu::noinline]] void PlaceMembers(Group& g, bool parentMoved) {
    g.resting = false;
    for (GroupMember& m : g.members) {
      Watch& w = live[m.slot];
      PhysicsBody& b = *m.body;
      w.resting = false;
      const uint64_t stamp = m.object->TransformStamp();
      const bool same = w.placed && SameVolume(w);
      if (same && stamp == w.stamp && !b.shapeStale) {
        Rejoin(b);
        continue;
      }
      const Mat4 world = m.object->LocalToWorld();
      PlaceAside(w, stamp, ShapeOf(w), w.collider->isTrigger, world, m.object->Rotation(), m.changed || parentMoved || !same);
      // A placement gone bad keeps the last good one: the one of the last
      // check, when the parent was as then.
      if (!b.listed) {
        const Mat4 before = g.previousWorld * LocalMatrix(m);
        if (!PlaceAside(w, w.stamp, b.shape, b.trigger, before, g.previousRotation * m.rotation, false)) Rejoin(b);
      }
      // A member turned trigger leaves the group; groups found resting this check look again.
      if (b.trigger) {
        newTrigger = true;
        groupsDirty = true;
      }
    }
  }

  // Mark the members that changed since they were placed, and whether any
  // changed or left the group.
  void MarkChanged(Group& g) {
    g.changed = g.defect = false;
    for (GroupMember& m : g.members) {
      m.changed = !Unchanged(m);
      if (!m.changed) continue;
      g.changed = true;
      if (m.object->Parent() != g.parent || m.collider->isTrigger) g.defect = true;
    }
  }

  // Wake a resting group whose members may have left their parent (which may be gone).
  void WakeUnsure(Group& g) {
    bool parentKnown = false;
    for (const GroupMember& m : g.members) parentKnown = parentKnown || m.object->Parent() == g.parent;
    PlaceMembers(g, !parentKnown || g.parent->TransformStamp() != g.stepStamp);
    groupsDirty = true;
  }

  // Make the group's box in its parent's frame from the members' world
  // boxes, all placed from this world matrix and rotation of the parent, and
  // record the placements it holds for.
  void MakeBound(Group& g, const Mat4& world, Quat rotation) {
    const Vec3 scale(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2])));
    const glm::mat3 r = glm::mat3_cast(glm::normalize(rotation));
    if (!Finite(scale) || !FitsFrame(world, r, scale)) return;
    const Vec3 t(world[3]);
    Vec3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
    float far = MaxAbs(t);
    for (const GroupMember& m : g.members) {
      const PhysicsBody& b = *m.body;
      const Vec3 bl(b.aabbMin.x(), b.aabbMin.y(), b.aabbMin.z()), bh(b.aabbMax.x(), b.aabbMax.y(), b.aabbMax.z());
      far = std::max({far, MaxAbs(bl), MaxAbs(bh)});
      // The box's centre and half size in the frame: the rotation's inverse is its transpose.
      const Vec3 c = (bl + bh) * 0.5f - t, h = (bh - bl) * 0.5f;
      for (int i = 0; i < 3; ++i) {
        const float ci = r[i][0] * c.x + r[i][1] * c.y + r[i][2] * c.z;
        const float hi_ = std::fabs(r[i][0]) * h.x + std::fabs(r[i][1]) * h.y + std::fabs(r[i][2]) * h.z;
        lo[i] = std::min(lo[i], ci - hi_);
        hi[i] = std::max(hi[i], ci + hi_);
      }
    }
    if (!Finite(lo) || !Finite(hi) || !(far < kFarthest)) return;
    g.lo = lo;
    g.hi = hi;
    g.frameScale = scale;
    g.boundSlack = kBoxPad * (MaxAbs(t) + far);
    g.bounded = true;
    for (GroupMember& m : g.members) Record(m);
  }

  // Carry the group's box to the parent's world placement; return false when
  // the parent's world matrix no longer fits the box's frame. A parent scaled
  // alike along its axes since the box was made scales the box about its
  // origin (the members' volumes and offsets scale so).
  static bool WorldBound(Group& g, const Mat4& world, Quat rotation) {
    if (!std::isfinite(rotation.x + rotation.y + rotation.z + rotation.w)) return false;
    const glm::mat3 r = glm::mat3_cast(glm::normalize(rotation));
    const Vec3 scale(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2])));
    const float f = scale.x / g.frameScale.x;
    if (!(std::fabs(scale.y / g.frameScale.y - f) <= kFrameFit * f) ||
        !(std::fabs(scale.z / g.frameScale.z - f) <= kFrameFit * f) || !FitsFrame(world, r, scale))
      return false;
    const Vec3 t(world[3]);
    const Vec3 c = (g.lo + g.hi) * (0.5f * f), h = (g.hi - g.lo) * (0.5f * f);
    const float pad = kBoxPad * (MaxAbs(t) + Sum(glm::abs(c)) + Sum(h)) + g.boundSlack * std::max(f, 1.0f);
    for (int i = 0; i < 3; ++i) {
      const float ci = t[i] + r[0][i] * c.x + r[1][i] * c.y + r[2][i] * c.z;
      const float hi_ = std::fabs(r[0][i]) * h.x + std::fabs(r[1][i]) * h.y + std::fabs(r[2][i]) * h.z + pad;
      g.worldLo[i] = ci - hi_;
      g.worldHi[i] = ci + hi_;
      if (!(std::fabs(g.worldLo[i]) < kFarthest && std::fabs(g.worldHi[i]) < kFarthest)) return false;
    }
    return true;
  }

  void StartResting(Group& g) {
    for (GroupMember& m : g.members) {
      Leave(*m.body);
      live[m.slot].resting = true;
      MakeLocal(m);
      MakeKeep(m);
    }
    g.resting = true;
  }

  // Follow what placing the resting members would keep from their world
  // scale as the parent moved: the volume their shapes are made from (a
  // shape is made again only past float noise, ScaledShape::Near). Return
  // false when a member's placement would not be finite.
  bool FollowScale(Group& g, const Mat4& world, Quat rotation) {
    const float w00 = world[0][0], w01 = world[0][1], w02 = world[0][2];
    const float w10 = world[1][0], w11 = world[1][1], w12 = world[1][2];
    const float w20 = world[2][0], w21 = world[2][1], w22 = world[2][2];
    for (GroupMember& m : g.members) {
      // The squared lengths of the columns of the object's world matrix, with
      // glm's operations in glm's order (the position's term only adds a zero).
      const float* l = m.local;
      float x[3];
      for (int i = 0; i < 3; ++i) {
        const float a = l[3 * i], b = l[3 * i + 1], c = l[3 * i + 2];
        const float cx = w00 * a + w10 * b + w20 * c;
        const float cy = w01 * a + w11 * b + w21 * c;
        const float cz = w02 * a + w12 * b + w22 * c;
        x[i] = cx * cx + cy * cy + cz * cz;
      }
      if (x[0] >= m.keepLo[0] && x[0] <= m.keepHi[0] && x[1] >= m.keepLo[1] && x[1] <= m.keepHi[1] &&
          x[2] >= m.keepLo[2] && x[2] <= m.keepHi[2])
        continue;
      PhysicsBody& body = *m.body;
      const Vec3 scale(std::sqrt(x[0]), std::sqrt(x[1]), std::sqrt(x[2]));
      const ScaledShape scaled = Scale(body.shape, scale);
      if (!Finite(scale) || !Finite(scaled.half) || !std::isfinite(scaled.radius + scaled.halfLine)) return false;
      if (!scaled.Near(body.scaled)) {
        body.scaled = scaled;
        body.shapeStale = true;
        MakeKeep(m);
      }
    }
#ifndef NDEBUG
    // The debug build checks one member a check, in turn: its world scale is
    // Object's and its box inside the group's.
    {
      GroupMember& m = g.members[debugTurn++ % g.members.size()];
      PhysicsBody& b = *m.body;
      const Mat4 mw = world * LocalMatrix(m);
      const Vec3 scale(glm::length(Vec3(mw[0])), glm::length(Vec3(mw[1])), glm::length(Vec3(mw[2])));
      if (!Scale(b.shape, scale).Near(b.scaled)) throw Error("a resting member's shape is not followed on " + b.object->Path());
      const Quat r = rotation * m.rotation;
      const Vec3 c = Vec3(mw * Vec4(b.shape.center, 1));
      std::unique_ptr<btCollisionShape> shape(NewShape(b.scaled, nullptr));
      btVector3 lo, hi;
      shape->getAabb(btTransform(btQuaternion(r.x, r.y, r.z, r.w), btVector3(c.x, c.y, c.z)), lo, hi);
      for (int i = 0; i < 3; ++i)
        if (!(lo[i] >= g.worldLo[i] && hi[i] <= g.worldHi[i]))
          throw Error("a resting group's box misses its member " + b.object->Path());
    }
#else
    (void)rotation;
#endif
    return true;
  }

  // Group the solid colliders of the engine's types by parent again. Groups
  // whose members are the same stay as they are; the others are woken first.
  [[gnu::noinline]] void Regroup() {
    groupsDirty = false;
    std::vector<std::vector<PhysicsBody*>> lists;
    std::vector<Object*> parents;
    std::unordered_map<const Object*, size_t> index;
    if (grouping)
      for (size_t k = 0; k < live.size(); ++k) {
        const Watch& w = live[k];
        Object* parent = w.object->Parent();
        if (w.kind < 0 || w.collider->isTrigger || !parent) continue;
        auto [it, fresh] = index.try_emplace(parent, lists.size());
        if (fresh) {
          lists.emplace_back();
          parents.push_back(parent);
        }
        lists[it->second].push_back(bodies[k].get());
      }
    std::vector<Group> next;
    std::vector<bool> taken(lists.size(), false);
    std::vector<uint32_t> have, want;
    for (Group& g : groups) {
      for (GroupMember& m : g.members) {
        m.body->group = -1;
        live[m.body->slot].resting = false;
      }
      if (g.members.empty()) continue;  // its parent may be gone: not read
      auto it = index.find(g.parent);
      bool same = false;
      if (!g.defect && it != index.end() && lists[it->second].size() == g.members.size()) {
        have.clear();
        want.clear();
        for (const GroupMember& m : g.members) have.push_back(m.body->serial);
        for (const PhysicsBody* b : lists[it->second]) want.push_back(b->serial);
        std::sort(have.begin(), have.end());
        std::sort(want.begin(), want.end());
        same = have == want;
      }
      if (same) {
        taken[it->second] = true;
        next.push_back(std::move(g));
      } else if (g.resting) {
        MarkChanged(g);
        WakeUnsure(g);
      }
    }
    for (size_t i = 0; i < lists.size(); ++i) {
      if (taken[i] || lists[i].size() < kGroupMin) continue;
      Group g;
      g.parent = parents[i];
      for (PhysicsBody* b : lists[i]) {
        GroupMember m;
        m.body = b;
        m.object = b->object;
        m.collider = b->collider;
        m.slot = static_cast<uint32_t>(b->slot);
        m.kind = live[b->slot].kind;
        g.members.push_back(m);
      }
      next.push_back(std::move(g));
    }
    groups = std::move(next);
    for (size_t gi = 0; gi < groups.size(); ++gi)
      for (size_t mi = 0; mi < groups[gi].members.size(); ++mi) {
        GroupMember& m = groups[gi].members[mi];
        PhysicsBody& b = *m.body;
        b.group = static_cast<int32_t>(gi);
        b.member = static_cast<uint32_t>(mi);
        m.slot = static_cast<uint32_t>(b.slot);
        live[b.slot].resting = groups[gi].resting;
      }
  }

  // A collider that leaves takes itself out of its group.
  void LeaveGroup(PhysicsBody& b) {
    Group& g = groups[static_cast<size_t>(b.group)];
    const size_t i = b.member;
    if (i + 1 != g.members.size()) {
      g.members[i] = g.members.back();
      g.members[i].body->member = static_cast<uint32_t>(i);
    }
    g.members.pop_back();
    b.group = -1;
    live[b.slot].resting = false;
  }

  // Check every group, after the colliders that do not rest are placed: a
  // placed group starts resting when its box meets no trigger and no member
  // changed; a resting group rests on while that holds and wakes when not.
  // A check for a ray cast starts no group resting.
  [[gnu::noinline]] void CheckGroups(bool forRay) {
    triggerTree.Tidy();
    float tlo[3], thi[3];
    auto triggerBounds = [&] {
      detail::MakeEmpty(tlo, thi);
      triggerTree.GrowBounds(tlo, thi);
    };
    auto meetsTrigger = [&](const float lo[3], const float hi[3]) {
      if (!detail::BoxesMeet(lo, hi, tlo, thi)) return false;
      bool met = false;
      triggerTree.Overlapping(lo, hi, [&](BoxEntry&) { met = true; });
      return met;
    };
    triggerBounds();
    newTrigger = false;
    for (Group& g : groups) {
      if (g.members.empty()) continue;
      if (g.resting) {
        MarkChanged(g);
        if (g.defect) {
          WakeUnsure(g);
          continue;
        }
      } else if (g.members[0].object->Parent() != g.parent) {
        // Its members are placed one by one; a parent none of them is under
        // may be gone and is not read. Grouped again at the next check.
        groupsDirty = true;
        continue;
      }
      const Object& p = *g.parent;
      const uint64_t stamp = p.TransformStamp();
      const Mat4 world = p.LocalToWorld();
      const Quat rotation = p.Rotation();
      g.parentMoved = stamp != g.stepStamp;
      if (g.resting) {
        bool rest = !g.changed && g.bounded;
        if (rest && !WorldBound(g, world, rotation)) {
          rest = g.bounded = false;
          g.changedLately = true;
        }
        if (g.changed) {
          g.bounded = false;
          g.changedLately = true;
        }
        rest = rest && !meetsTrigger(g.worldLo, g.worldHi);
        // Placing the members would follow their world scale when the parent moved.
        if (rest && stamp != g.stamp) rest = FollowScale(g, world, rotation);
        if (!rest) PlaceMembers(g, g.parentMoved);
      } else if (!forRay && !g.failed) {
        // The members are placed from this placement of the parent: the
        // group's box is made from them (a check after members changed or
        // the parent's frame did not fit, as that may go on).
        if (!g.bounded) {
          if (g.changedLately) g.changedLately = false;
          else MakeBound(g, world, rotation);
        }
        if (g.bounded) {
          if (!WorldBound(g, world, rotation)) {
            g.bounded = false;
            g.changedLately = true;
          } else if (!meetsTrigger(g.worldLo, g.worldHi)) {
            MarkChanged(g);
            if (!g.changed) {
              StartResting(g);
            } else {
              g.bounded = false;
              g.changedLately = true;
              groupsDirty = groupsDirty || g.defect;
            }
          }
        }
      }
      g.previousWorld = world;
      g.previousRotation = rotation;
      g.stamp = stamp;
      if (!forRay) g.stepStamp = stamp;
    }
    for (Group& g : groups) g.failed = false;
    // A member turned trigger joined the triggers after some groups were found
    // resting: those its box meets wake.
    if (newTrigger) {
      triggerTree.Tidy();
      triggerBounds();
      for (Group& g : groups)
        if (g.resting && meetsTrigger(g.worldLo, g.worldHi)) PlaceMembers(g, g.parentMoved);
    }
  }

  // Place again every collider whose object, a parent or whose own volume
  // changed. Static colliders cost a compare of stamps and fields; the
  // members of groups are checked with their group.
  // The check reads each object and collider once, a batch at a time: the
  // reads of a batch do not wait for each other.
  void SyncAll(bool forRay = false) {
    if (groupsDirty) Regroup();
    constexpr size_t kBatch = 16;
    uint64_t stamps[kBatch];
    bool same[kBatch];
    const size_t n = live.size();
    for (size_t first = 0; first < n; first += kBatch) {
      const size_t count = std::min(kBatch, n - first);
      Watch* w = &live[first];
      // Colliders never placed (many made at once) are read whole soon: ask
      // for their objects, colliders and bodies three batches ahead.
      const size_t next = std::min(n, first + 4 * kBatch);
      for (size_t k = first + 3 * kBatch; k < next; ++k)
        if (!live[k].placed) {
          Prefetch(live[k].object, sizeof(Object));
          Prefetch(live[k].collider, sizeof(CapsuleCollider));
          Prefetch(bodies[k].get(), sizeof(PhysicsBody));
        }
      for (size_t k = 0; k < count; ++k) stamps[k] = w[k].resting ? 0 : w[k].object->TransformStamp();
      for (size_t k = 0; k < count; ++k) same[k] = w[k].resting || (w[k].placed && SameVolume(w[k]));
      for (size_t k = 0; k < count; ++k)
        if (!same[k] || (!w[k].resting && stamps[k] != w[k].stamp)) Place(w[k], stamps[k]);
    }
    CheckGroups(forRay);
    solidTree.Tidy();
  }

  // Wake the resting groups a ray needs: those whose box is not inside the
  // bounds of what is placed (the ray's end is found from them), then those
  // the segment passes near.
  [[gnu::noinline]] void WakeForRay(float lo[3], float hi[3], bool hitTriggers) {
    for (;;) {
      detail::MakeEmpty(lo, hi);
      solidTree.GrowBounds(lo, hi);
      if (hitTriggers) triggerTree.GrowBounds(lo, hi);
      bool woke = false;
      for (Group& g : groups)
        if (g.resting && !(g.worldLo[0] >= lo[0] && g.worldLo[1] >= lo[1] && g.worldLo[2] >= lo[2] &&
                           g.worldHi[0] <= hi[0] && g.worldHi[1] <= hi[1] && g.worldHi[2] <= hi[2])) {
          PlaceMembers(g, g.parentMoved);
          woke = true;
        }
      if (!woke) return;
      solidTree.Tidy();
    }
  }
  [[gnu::noinline]] void WakeAlong(const float from[3], const float to[3], float pad) {
    bool woke = false;
    for (Group& g : groups)
      if (g.resting && detail::SegmentMeetsBox(from, to, g.worldLo, g.worldHi, pad)) {
        PlaceMembers(g, g.parentMoved);
        woke = true;
      }
    if (woke) solidTree.Tidy();
  }

  // Return whether the placed shapes of two colliders whose bounds meet touch
  // or overlap, by Bullet's test of the pair (the first one is the moved one).
  bool ShapesTouch(PhysicsBody& a, PhysicsBody& b) {
    ShapeAt sa(a), sb(b);
    btCollisionObjectWrapper wa(nullptr, a.btShape.get(), &sa.co, a.transform, -1, -1);
    btCollisionObjectWrapper wb(nullptr, b.btShape.get(), &sb.co, b.transform, -1, -1);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!algorithm) return false;
    btManifoldResult result(&wa, &wb);
    algorithm->processCollision(&wa, &wb, dispatchInfo, &result);
    manifolds.resize(0);
    algorithm->getAllContactManifolds(manifolds);
    bool touching = false;
    for (int i = 0; i < manifolds.size() && !touching; ++i)
      for (int j = 0; j < manifolds[i]->getNumContacts(); ++j)
        if (manifolds[i]->getContactPoint(j).getDistance() <= 0) {
          touching = true;
          break;
        }
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    return touching;
  }

  // This step's contacts: the last step's between two colliders that did not
  // move, and those of the moved colliders found again.
  void FindContacts() {
    found.clear();
    for (const Contact& c : contacts)
      if (!c.a->dead && !c.b->dead && !c.a->moved && !c.b->moved && c.a->listed && c.b->listed) found.push_back(c);
    const size_t kept = found.size();  // in key order already
    // A pair of a moved collider m and another one o whose bounds meet (the
    // broadphases compare exact bounds): two boxes square to the axes need no
    // more; bodies are read only for Bullet's test of the shapes.
    auto decide = [&](const BoxEntry& m, const BoxEntry& o) {
      if (!(o.alignedBox && m.alignedBox) && !ShapesTouch(*m.body, *o.body)) return;
      const bool mFirst = m.serial < o.serial;
      found.push_back({(uint64_t(mFirst ? m.serial : o.serial) << 32) | (mFirst ? o.serial : m.serial),
                       mFirst ? m.body : o.body, mFirst ? o.body : m.body});
    };
    if (moved.size() > 64 && moved.size() * 2 > live.size() && triggerTree.Built() && solidTree.Built()) {
      // Most colliders moved (many placed at once): walk the trees against
      // themselves and each other instead of one search per collider. The
      // same pairs come out, each decided the same way: the moved collider
      // first, the one registered first when both moved.
      auto pair = [&](BoxEntry& x, BoxEntry& y) {
        if ((!x.moved && !y.moved) || x.object == y.object) return;
        const bool xFirst = x.moved && (!y.moved || x.serial < y.serial);
        decide(xFirst ? x : y, xFirst ? y : x);
      };
      triggerTree.Pairs(pair);
      BoxTree::PairsAcross(triggerTree, solidTree, pair);
    } else {
      // A moved solid collider outside the bounds of all triggers meets none:
      // its search ends on the body's own box (hair far from the tools).
      float tlo[3], thi[3];
      detail::MakeEmpty(tlo, thi);
      triggerTree.GrowBounds(tlo, thi);
      for (PhysicsBody* b : moved) {
        if (b->dead || !b->listed) continue;
        if (!b->trigger && !detail::BoxesMeet(b->aabbMin, b->aabbMax, tlo, thi)) continue;
        const BoxEntry& m = TreeOf(*b).At(b->id);
        auto meet = [&](BoxEntry& o) {
          // Two colliders of one object never touch each other; two moved ones are decided once.
          if (o.body == m.body || o.object == m.object) return;
          if (o.moved && o.serial < m.serial) return;
          decide(m, o);
        };
        // A moved trigger meets both kinds; a moved solid collider only triggers.
        triggerTree.Overlapping(m.lo, m.hi, meet);
        if (b->trigger) solidTree.Overlapping(m.lo, m.hi, meet);
      }
    }
    SortFrom(found, kept, sortScratch);
    found.erase(std::unique(found.begin(), found.end(), [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                found.end());
    for (PhysicsBody* b : moved) {
      b->moved = false;
      if (b->listed) TreeOf(*b).At(b->id).moved = false;
    }
    moved.clear();
  }

  // Compare this step's contacts with the last step's, in key order.
  void Merge() {
    deliveries.clear();
    size_t i = 0, j = 0;
    while (i < contacts.size() || j < found.size()) {
      if (j == found.size() || (i < contacts.size() && contacts[i].key < found[j].key)) {
        const Contact& c = contacts[i++];
        // A contact whose collider left is dropped without an exit.
        if (!c.a->dead && !c.b->dead) deliveries.push_back({ContactEvent::Exit, c.a, c.b});
      } else if (i == contacts.size() || found[j].key < contacts[i].key) {
        const Contact& c = found[j++];
        deliveries.push_back({ContactEvent::Enter, c.a, c.b});
      } else {
        const Contact& c = found[j++];
        ++i;
        deliveries.push_back({ContactEvent::Stay, c.a, c.b});
      }
    }
    contacts.swap(found);
  }

  void DeliverTo(PhysicsBody& self, PhysicsBody& other, ContactEvent kind) {
    receivers.clear();
    for (const auto& c : self.object->Components()) {
      // The body's own collider, of an engine type, needs no look at its type.
      if (c.get() == self.collider && self.engineType) continue;
      const TypeInfo* t = &c->Type();
      // Colliders hear nothing themselves; objects with nothing else cost no handles.
      if (!t->isBehaviour || t == colliderTypes[0] || t == colliderTypes[1] || t == colliderTypes[2]) continue;
      receivers.emplace_back(static_cast<Behaviour*>(c.get()));
    }
    for (auto& h : receivers) {
      if (self.dead || other.dead) return;
      Behaviour* b = h.Get();
      if (!b) continue;
      RunGameCode(*b, EventName(kind), [&] {
        switch (kind) {
          case ContactEvent::Enter: b->OnTriggerEnter(*other.collider); break;
          case ContactEvent::Stay: b->OnTriggerStay(*other.collider); break;
          case ContactEvent::Exit: b->OnTriggerExit(*other.collider); break;
        }
      });
    }
  }

  void Step() {
    if (stepping) return;
    stepping = true;
    SyncAll();
    FindContacts();
    Merge();
    // Nothing names the bodies that left before this step any more.
    departed.clear();
    for (const Delivery& d : deliveries) {
      if (d.a->dead || d.b->dead) continue;
      DeliverTo(*d.a, *d.b, d.kind);
      if (d.a->dead || d.b->dead) continue;
      DeliverTo(*d.b, *d.a, d.kind);
    }
    stepping = false;
  }
};

Physics::Physics() : impl_(std::make_unique<Impl>()) {}
Physics::~Physics() = default;

void Physics::Register(Collider& c) {
  Impl& im = *impl_;
  auto body = std::make_unique<PhysicsBody>();
  body->collider = &c;
  body->object = &c.GetObject();
  body->serial = ++im.nextSerial;
  if (!im.freeIds.empty()) {
    body->id = im.freeIds.back();
    im.freeIds.pop_back();
  } else {
    body->id = im.nextId++;
  }
  body->slot = im.live.size();
  // Placed at the next step (or ray cast): not listed until then.
  c.body_ = body.get();
  Watch w;
  w.object = body->object;
  w.collider = &c;
  // The engine's own collider types are read field by field; others through Shape().
  const std::type_info& t = typeid(c);
  w.kind = t == typeid(BoxCollider) ? 0 : t == typeid(SphereCollider) ? 1 : t == typeid(CapsuleCollider) ? 2 : -1;
  body->engineType = w.kind >= 0;
  im.groupsDirty = im.groupsDirty || im.grouping;
  im.live.push_back(w);
  im.bodies.push_back(std::move(body));
  if (auto* cap = dynamic_cast<CapsuleCollider*>(&c); cap && (cap->direction < 0 || cap->direction > 2))
    Log::Error("CapsuleCollider on " + c.GetObject().Path() + ": direction " + std::to_string(cap->direction) +
               " is not 0 (x), 1 (y) or 2 (z); the nearest is used");
}

void Physics::Unregister(Collider& c) {
  PhysicsBody* b = c.body_;
  if (!b) return;
  Impl& im = *impl_;
  c.body_ = nullptr;
  b->dead = true;
  b->collider = nullptr;
  im.Leave(*b);
  if (b->group >= 0) im.LeaveGroup(*b);
  im.freeIds.push_back(b->id);
  auto& live = im.live;
  const size_t slot = b->slot;
  std::unique_ptr<PhysicsBody> owned = std::move(im.bodies[slot]);
  if (slot + 1 != live.size()) {
    live[slot] = live.back();
    im.bodies[slot] = std::move(im.bodies.back());
    PhysicsBody& swapped = *im.bodies[slot];
    swapped.slot = slot;
    if (swapped.group >= 0) im.groups[static_cast<size_t>(swapped.group)].members[swapped.member].slot = static_cast<uint32_t>(slot);
  }
  live.pop_back();
  im.bodies.pop_back();
  im.departed.push_back(std::move(owned));
}

void Physics::Step() { impl_->Step(); }

int Physics::ColliderCount() const { return static_cast<int>(impl_->live.size()); }

int Physics::ContactCount() const { return static_cast<int>(impl_->contacts.size()); }

int Physics::RestingCount() const {
  size_t n = 0;
  for (const Group& g : impl_->groups)
    if (g.resting) n += g.members.size();
  return static_cast<int>(n);
}

void Physics::SetRestingGroups(bool on) {
  impl_->grouping = on;
  impl_->groupsDirty = true;
}

std::optional<RaycastHit> Physics::Cast(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers) {
  const float len = std::min(maxDistance, kLongestRay);
  const float dirLen = glm::length(ray.direction);
  if (!(len > 0) || !(dirLen > 0) || !Finite(ray.origin) || !Finite(ray.direction)) return std::nullopt;
  impl_->SyncAll(true);
  const Vec3 dir = ray.direction / dirLen;
  // The ray ends where it leaves the bounds of all colliders it may hit:
  // beyond them there is nothing to hit, and Bullet's shape tests lose their
  // precision over very long rays (hits thousands of units off the collider).
  // Resting groups inside those bounds wait until the segment is known.
  float lo[3], hi[3];
  impl_->WakeForRay(lo, hi, hitTriggers);
  const Vec3 far = ray.origin + dir * len;
  const float o3[3] = {ray.origin.x, ray.origin.y, ray.origin.z}, far3[3] = {far.x, far.y, far.z};
  const float exit = detail::SegmentExit(o3, far3, lo, hi, kRayPad);
  if (exit < 0) return std::nullopt;
  const float reach = len * exit;
  const Vec3 end = ray.origin + dir * reach;
  const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z), to(end.x, end.y, end.z);
  const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
  NearestRay cb(from, to);
  const float f[3] = {from.x(), from.y(), from.z()}, t[3] = {to.x(), to.y(), to.z()};
  impl_->WakeAlong(f, t, kRayPad);
  auto test = [&](BoxEntry& e) {
    PhysicsBody& b = *e.body;
    if ((layerMask & (1u << b.object->Layer())) == 0) return;
    ShapeAt at(b);
    cb.testing = &b;
    btCollisionWorld::rayTestSingle(fromT, toT, &at.co, b.btShape.get(), b.transform, cb);
  };
  // Solid colliders first: a trigger replaces their hit only when nearer.
  impl_->solidTree.AlongSegment(f, t, kRayPad, test);
  if (hitTriggers) impl_->triggerTree.AlongSegment(f, t, kRayPad, test);
  if (!cb.hasHit()) return std::nullopt;
  const PhysicsBody* b = cb.nearest;
  if (!b || !b->collider) return std::nullopt;
  RaycastHit hit;
  hit.point = {cb.m_hitPointWorld.x(), cb.m_hitPointWorld.y(), cb.m_hitPointWorld.z()};
  Vec3 n(cb.m_hitNormalWorld.x(), cb.m_hitNormalWorld.y(), cb.m_hitNormalWorld.z());
  hit.normal = glm::length(n) > 0 ? glm::normalize(n) : n;
  hit.distance = cb.m_closestHitFraction * reach;
  hit.collider = Handle<Collider>(b->collider);
  return hit;
}

std::optional<RaycastHit> Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
  return Services::Current().Service<Physics>().Cast(Ray(origin, direction), maxDistance, layerMask);
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
  return Services::Current().Service<Physics>().Cast(ray, maxDistance, layerMask);
}

std::optional<RaycastHit> Physics::RaycastFromScreen(Vec2 pixel, float maxDistance, uint32_t layerMask) {
  Handle<Camera> cam = Camera::Main();
  if (!cam) throw Error("no main camera (an enabled camera on an active object tagged \"MainCamera\") to cast from");
  return Raycast(cam->ScreenPointToRay(pixel), maxDistance, layerMask);
}

}  // namespace engine
