#pragma once
// The physics world's own records and Physics::Impl, shared by Physics.cpp
// (the public calls, placement, contacts and their delivery) and
// RestingGroups.cpp (groups of solid colliders that rest unplaced).
//
// Internal to engine/physics.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BoxTree.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace engine {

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

inline bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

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

// Make the Bullet shape of s, in the memory `at` if given (Physics.cpp).
btCollisionShape* NewShape(const ScaledShape& s, void* at);

// One collider as the physics world knows it. It outlives its collider by up
// to one step, so contacts that still name it can be dropped safely.
// It listens to its object's placement; the bodies of one object are chained
// from the object's listener, the first registered first.
struct PhysicsBody final : TransformListener {
  void TransformMoved(Object& o, bool own) override;  // Physics.cpp

  Physics::Impl* world = nullptr;
  PhysicsBody* nextOnObject = nullptr;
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
  bool polled = false;           // of a type derived from the engine's: its Shape() is asked at every check
  int32_t group = -1;            // its group of colliders under one parent (Impl::groups), if any
  uint32_t member = 0;           // its index among the group's members
  btVector3 aabbMin, aabbMax;    // Bullet's exact bounds of the placed shape
  ColliderShape shape;           // the collider's volume when placed
  ScaledShape scaled;            // what btShape was built from
  std::unique_ptr<btCollisionShape> btShape;
  btTransform transform;         // where the shape is
};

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

// A member of a resting group (RestingGroups.cpp).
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
  bool memberNews = true;  // a member's own placement, parent or volume was written since the last MarkChanged
  bool memberFlags = false;  // some member's `changed` may be set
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

enum class ContactEvent { Enter, Stay, Exit };

struct Contact {
  uint64_t key;  // lower serial in the high half
  PhysicsBody* a;
  PhysicsBody* b;
  bool operator<(const Contact& o) const { return key < o.key; }
};

struct Delivery {
  ContactEvent kind;
  PhysicsBody* a;
  PhysicsBody* b;
};

// Bullet's default pools hold 4096 contact manifolds and algorithms (4.4 MB,
// every page touched when made, as each pool threads its free list through
// every entry). A shape test here makes one algorithm and at most one
// manifold and frees them before the next (ShapesTouch), so a few entries
// are all that is ever in use; past the pool Bullet takes memory from the
// heap as needed. 256 entries each took about 80 us to make, in the frame the
// salon goes live.
inline btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 8;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 8;
  return info;
}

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
  // The colliders to look at at the next check: their object's placement or
  // their volume was written (or they are new, or their last placement was
  // not finite). Each at most once: `queued` holds, by slot, who is listed.
  std::vector<PhysicsBody*> dirty;
  std::vector<uint8_t> queued;
  std::vector<PhysicsBody*> dirtyScratch;
  std::vector<PhysicsBody*> polled;  // the bodies of types derived from the engine's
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
    for (auto& w : live) {
      w.collider->body_ = nullptr;
      w.object->SetTransformListener(nullptr);
    }
  }

  // List a body for the next check.
  void Queue(PhysicsBody& b) {
    uint8_t& q = queued[b.slot];
    if (q) return;
    q = 1;
    dirty.push_back(&b);
  }
  // A body's object moved or its volume was written (`own`: not only an
  // ancestor of its object moved). A resting member is not placed: its group
  // is told instead when the member itself changed.
  void Moved(PhysicsBody& b, bool own) {
    if (!live[b.slot].resting) Queue(b);
    else if (own) groups[static_cast<size_t>(b.group)].memberNews = true;
  }

  // Return whether a collider still has the volume and trigger flag it was placed with.
  static bool SameVolume(const Watch& w) {
    const Collider& c = *w.collider;
    if (c.IsTrigger() != w.trigger) return false;
    switch (w.kind) {
      case 0: return c.Center() == w.center && static_cast<const BoxCollider&>(c).Size() == w.size;
      case 1: return c.Center() == w.center && static_cast<const SphereCollider&>(c).Radius() == w.radius;
      case 2: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        return c.Center() == w.center && cap.Radius() == w.radius && cap.Height() == w.height &&
               cap.Direction() == w.direction;
      }
      default: return c.Shape() == w.collider->body_->shape;
    }
  }

  // Return a collider's volume: the engine's own types read field by field, others through Shape().
  static ColliderShape ShapeOf(const Watch& w) {
    const Collider& c = *w.collider;
    ColliderShape s;
    s.center = c.Center();
    switch (w.kind) {
      case 0:
        s.kind = ColliderShape::Kind::Box;
        s.size = static_cast<const BoxCollider&>(c).Size();
        return s;
      case 1:
        s.kind = ColliderShape::Kind::Sphere;
        s.radius = static_cast<const SphereCollider&>(c).Radius();
        return s;
      case 2: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        s.kind = ColliderShape::Kind::Capsule;
        s.radius = cap.Radius();
        s.height = cap.Height();
        s.direction = cap.Direction();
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

  // The methods below are defined in Physics.cpp and RestingGroups.cpp.
  // Those that only their own file calls are inline, as they were when
  // defined in the class.

  // ---- placement (Physics.cpp) -----------------------------------------------

  [[gnu::always_inline]] inline bool Place(Watch& w, uint64_t stamp, bool markMoved = true);
  [[gnu::noinline]] bool PlaceAside(Watch& w, uint64_t stamp, const ColliderShape& shape, bool trigger, const Mat4& m,
                                    Quat r, bool markMoved);
  [[gnu::always_inline]] inline bool PlaceAt(Watch& w, uint64_t stamp, const ColliderShape& shape, bool trigger,
                                             const Mat4& m, Quat r, bool markMoved);
  inline void SyncAll(bool forRay = false);

  // ---- groups (RestingGroups.cpp) --------------------------------------------

  inline void Record(GroupMember& m) const;
  static inline bool Unchanged(const GroupMember& m);
  static inline Mat4 LocalMatrix(const GroupMember& m);
  static inline void MakeLocal(GroupMember& m);
  static inline void MakeKeep(GroupMember& m);
  inline void Rejoin(PhysicsBody& b);
  [[gnu::noinline]] void PlaceMembers(Group& g, bool parentMoved);
  inline void MarkChanged(Group& g);
  inline void MarkChangedResting(Group& g);
  inline void WakeUnsure(Group& g);
  inline void MakeBound(Group& g, const Mat4& world, Quat rotation);
  static inline bool WorldBound(Group& g, const Mat4& world, Quat rotation);
  inline void StartResting(Group& g);
  inline bool FollowScale(Group& g, const Mat4& world, Quat rotation);
  [[gnu::noinline]] void Regroup();
  void LeaveGroup(PhysicsBody& b);
  [[gnu::noinline]] void CheckGroups(bool forRay);
  [[gnu::noinline]] void WakeForRay(float lo[3], float hi[3], bool hitTriggers);
  [[gnu::noinline]] void WakeAlong(const float from[3], const float to[3], float pad);

  // ---- contacts and delivery (Physics.cpp) -----------------------------------

  inline bool ShapesTouch(PhysicsBody& a, PhysicsBody& b);
  inline void FindContacts();
  inline void Merge();
  inline void DeliverTo(PhysicsBody& self, PhysicsBody& other, ContactEvent kind);
  inline void Step();
};

}  // namespace engine
