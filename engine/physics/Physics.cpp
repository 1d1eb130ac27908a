#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BoxTree.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Services.h"
#include "engine/scene/ErrorBoundary.h"

namespace engine {

namespace {

// Rays without a limit still need an end point for Bullet.
constexpr float kLongestRay = 1e6f;

// Make a T, in the memory `at` (that of a T destroyed) if given.
template <class T, class... Args>
T* NewAt(void* at, Args... args) {
  return at ? new (at) T(args...) : new T(args...);
}

}  // namespace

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

namespace {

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

const char* EventName(ContactEvent e) {
  switch (e) {
    case ContactEvent::Enter: return "OnTriggerEnter";
    case ContactEvent::Stay: return "OnTriggerStay";
    case ContactEvent::Exit: return "OnTriggerExit";
  }
  return "";
}

}  // namespace

// Place a collider from its object's world placement. A resting member
// placed again with nothing moved since the last step is not marked moved.
[[gnu::always_inline]] inline bool Physics::Impl::Place(Watch& w, uint64_t stamp, bool markMoved) {
  const Object& o = *w.object;
  const Mat4 m = o.LocalToWorld();
  return PlaceAt(w, stamp, ShapeOf(w), w.collider->IsTrigger(), m, o.Rotation(), markMoved);
}

// PlaceAt, away from SyncAll's loop (for groups waking).
[[gnu::noinline]] bool Physics::Impl::PlaceAside(Watch& w, uint64_t stamp, const ColliderShape& shape, bool trigger,
                                                 const Mat4& m, Quat r, bool markMoved) {
  return PlaceAt(w, stamp, shape, trigger, m, r, markMoved);
}

// Place a collider of this volume and trigger flag at the world matrix m
// and world rotation r of its object; return whether the placement was good.
[[gnu::always_inline]] inline bool Physics::Impl::PlaceAt(Watch& w, uint64_t stamp, const ColliderShape& shape,
                                                          bool trigger, const Mat4& m, Quat r, bool markMoved) {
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

// Place again every collider whose object, a parent or whose own volume
// changed: those listed since the last check (their object told of a move,
// a field was written, or they are new), in the order of the live colliders,
// as a walk over all of them would. A collider nothing changed is not read;
// the members of groups are checked with their group.
inline void Physics::Impl::SyncAll(bool forRay) {
  if (groupsDirty) Regroup();
  for (PhysicsBody* b : polled) Queue(*b);
  // Look at the collider in a slot: place it if its object's stamp or its volume changed.
  auto check = [&](size_t k) {
    queued[k] = 0;
    Watch& w = live[k];
    if (w.resting) return;
    const uint64_t stamp = w.object->TransformStamp();
    if ((!w.placed || stamp != w.stamp || !SameVolume(w)) && !Place(w, stamp)) Queue(*bodies[k]);  // tried again next time
  };
  // Colliders never placed (many made at once) are read whole: ask for their memory ahead.
  auto ahead = [&](size_t k) {
    if (live[k].placed) return;
    Prefetch(live[k].object, sizeof(Object));
    Prefetch(live[k].collider, sizeof(CapsuleCollider));
    Prefetch(bodies[k].get(), sizeof(PhysicsBody));
  };
  if (dirty.size() * 8 < live.size()) {
    std::vector<PhysicsBody*>& order = dirtyScratch;
    order.clear();
    for (PhysicsBody* b : dirty)
      if (!b->dead) order.push_back(b);
    dirty.clear();
    std::sort(order.begin(), order.end(), [](const PhysicsBody* x, const PhysicsBody* y) { return x->slot < y->slot; });
    for (size_t i = 0; i < order.size(); ++i) {
      if (i + 16 < order.size()) ahead(order[i + 16]->slot);
      check(order[i]->slot);
    }
  } else if (!dirty.empty()) {
    // Many listed (colliders made in bulk): the flags by slot, in order, a
    // batch of 16 at a time (the reads of the objects' stamps overlap), and
    // those never placed asked for three batches ahead.
    dirty.clear();
    constexpr size_t kBatch = 16;
    uint64_t stamps[kBatch];
    const size_t n = live.size();
    for (size_t first = 0; first < n; first += kBatch) {
      const size_t count = std::min(kBatch, n - first);
      for (size_t k = first + 3 * kBatch, end = std::min(n, first + 4 * kBatch); k < end; ++k)
        if (queued[k]) ahead(k);
      for (size_t k = 0; k < count; ++k)
        stamps[k] = queued[first + k] && !live[first + k].resting ? live[first + k].object->TransformStamp() : 0;
      for (size_t k = 0; k < count; ++k) {
        const size_t slot = first + k;
        if (!queued[slot]) continue;
        queued[slot] = 0;
        Watch& w = live[slot];
        if (w.resting) continue;
        if ((!w.placed || stamps[k] != w.stamp || !SameVolume(w)) && !Place(w, stamps[k])) Queue(*bodies[slot]);
      }
    }
  }
  CheckGroups(forRay);
  solidTree.Tidy();
}

// Return whether the placed shapes of two colliders whose bounds meet touch
// or overlap, by Bullet's test of the pair (the first one is the moved one).
inline bool Physics::Impl::ShapesTouch(PhysicsBody& a, PhysicsBody& b) {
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
inline void Physics::Impl::FindContacts() {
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
inline void Physics::Impl::Merge() {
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

inline void Physics::Impl::DeliverTo(PhysicsBody& self, PhysicsBody& other, ContactEvent kind) {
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

inline void Physics::Impl::Step() {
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

void PhysicsBody::TransformMoved(Object&, bool own) {
  for (PhysicsBody* b = this; b; b = b->nextOnObject) b->world->Moved(*b, own);
}

void Collider::NoteChanged() { body_->world->Moved(*body_, true); }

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
  body->world = &im;
  // Placed at the next step (or ray cast): not listed until then.
  c.body_ = body.get();
  // Told of its object's moves, after the object's other colliders.
  Object& o = *body->object;
  if (auto* first = static_cast<PhysicsBody*>(o.GetTransformListener())) {
    PhysicsBody* last = first;
    while (last->nextOnObject) last = last->nextOnObject;
    last->nextOnObject = body.get();
  } else {
    o.SetTransformListener(body.get());
  }
  Watch w;
  w.object = body->object;
  w.collider = &c;
  // The engine's own collider types are read field by field; others through Shape().
  const std::type_info& t = typeid(c);
  w.kind = t == typeid(BoxCollider) ? 0 : t == typeid(SphereCollider) ? 1 : t == typeid(CapsuleCollider) ? 2 : -1;
  body->engineType = w.kind >= 0;
  im.groupsDirty = im.groupsDirty || im.grouping;
  im.live.push_back(w);
  im.queued.push_back(0);
  PhysicsBody& added = *body;
  im.bodies.push_back(std::move(body));
  im.Queue(added);
  if (!added.engineType) {
    // Its volume may come from fields of its own type: asked at every check.
    added.polled = true;
    im.polled.push_back(&added);
  }
  if (auto* cap = dynamic_cast<CapsuleCollider*>(&c); cap && (cap->Direction() < 0 || cap->Direction() > 2))
    Log::Error("CapsuleCollider on " + c.GetObject().Path() + ": direction " + std::to_string(cap->Direction()) +
               " is not 0 (x), 1 (y) or 2 (z); the nearest is used");
}

void Physics::Unregister(Collider& c) {
  PhysicsBody* b = c.body_;
  if (!b) return;
  Impl& im = *impl_;
  c.body_ = nullptr;
  b->dead = true;
  b->collider = nullptr;
  // Off its object's chain of listeners.
  Object& o = *b->object;
  if (o.GetTransformListener() == b) {
    o.SetTransformListener(b->nextOnObject);
  } else {
    auto* p = static_cast<PhysicsBody*>(o.GetTransformListener());
    while (p && p->nextOnObject != b) p = p->nextOnObject;
    if (p) p->nextOnObject = b->nextOnObject;
  }
  b->nextOnObject = nullptr;
  if (b->polled) im.polled.erase(std::find(im.polled.begin(), im.polled.end(), b));
  im.Leave(*b);
  if (b->group >= 0) im.LeaveGroup(*b);
  im.freeIds.push_back(b->id);
  auto& live = im.live;
  const size_t slot = b->slot;
  std::unique_ptr<PhysicsBody> owned = std::move(im.bodies[slot]);
  if (slot + 1 != live.size()) {
    live[slot] = live.back();
    im.queued[slot] = im.queued.back();
    im.bodies[slot] = std::move(im.bodies.back());
    PhysicsBody& swapped = *im.bodies[slot];
    swapped.slot = slot;
    if (swapped.group >= 0) im.groups[static_cast<size_t>(swapped.group)].members[swapped.member].slot = static_cast<uint32_t>(slot);
  }
  live.pop_back();
  im.queued.pop_back();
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
