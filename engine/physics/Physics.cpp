#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <btBulletCollisionCommon.h>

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
  bool operator==(const ScaledShape&) const = default;
};

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

ScaledShape Scale(const ColliderShape& s, Vec3 scale) {
  // Tiny but non-zero volumes keep Bullet's maths away from degenerate shapes.
  constexpr float kMin = 1e-5f;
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

std::unique_ptr<btCollisionShape> MakeShape(const ScaledShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      auto box = std::make_unique<btBoxShape>(btVector3(s.half.x, s.half.y, s.half.z));
      // Bullet's margin sits inside the extents; small boxes need a smaller one.
      float smallest = std::min({s.half.x, s.half.y, s.half.z});
      box->setMargin(std::min(0.04f, smallest * 0.25f));
      return box;
    }
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(s.radius);
    case ColliderShape::Kind::Capsule:
      if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfLine);
      if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfLine);
      return std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfLine);
  }
  return nullptr;
}

// Return whether a rotation only swaps and flips axes (multiples of 90 degrees).
bool SquareToAxes(Quat r) {
  const glm::mat3 m = glm::mat3_cast(r);
  for (int i = 0; i < 3; ++i) {
    const Vec3 col = glm::abs(m[i]);
    if (std::max({col.x, col.y, col.z}) < 1.0f - 1e-6f) return false;
  }
  return true;
}

}  // namespace

// One collider as the physics world knows it. It outlives its collider by up
// to one step, so contacts that still name it can be dropped safely.
struct PhysicsBody {
  Collider* collider = nullptr;  // null once it left
  Object* object = nullptr;
  uint32_t serial = 0;           // registration order: contacts are reported in this order
  size_t slot = 0;               // index among the live bodies
  bool trigger = false;
  bool dead = false;
  bool inWorld = false;
  bool badPlacementReported = false;
  bool alignedBox = false;       // a box square to the world axes: its bounds are its volume
  bool moved = false;            // placed since the last search for contacts
  btVector3 aabbMin, aabbMax;    // Bullet's exact bounds of the placed shape
  uint64_t stamp = 0;            // the object's transform stamp when placed
  ColliderShape shape;           // the collider's volume when placed
  ScaledShape scaled;            // what btShape was built from
  std::unique_ptr<btCollisionShape> btShape;
  btCollisionObject co;
};

namespace {

PhysicsBody* BodyOf(const btCollisionObject* co) { return static_cast<PhysicsBody*>(co->getUserPointer()); }

// Broadphase groups: only pairs with a trigger are worth tracking, so solid
// colliders look for triggers only. Bullet checks these bits itself, cheaply.
constexpr int kTriggerGroup = 1 << 6;
constexpr int kSolidGroup = 1 << 7;

// The nearest hit on a layer of the mask.
struct MaskedClosestRay : btCollisionWorld::ClosestRayResultCallback {
  MaskedClosestRay(const btVector3& from, const btVector3& to, uint32_t m, bool triggers)
      : ClosestRayResultCallback(from, to), mask(m), hitTriggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* b = BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!b || b->dead) return false;
    if (!hitTriggers && b->trigger) return false;
    return (mask & (1u << b->object->Layer())) != 0;
  }
  uint32_t mask;
  bool hitTriggers;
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

const char* EventName(ContactEvent e) {
  switch (e) {
    case ContactEvent::Enter: return "OnTriggerEnter";
    case ContactEvent::Stay: return "OnTriggerStay";
    case ContactEvent::Exit: return "OnTriggerExit";
  }
  return "";
}

}  // namespace

struct Physics::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btCollisionWorld world{&dispatcher, &broadphase, &config};

  std::vector<std::unique_ptr<PhysicsBody>> live;
  std::vector<std::unique_ptr<PhysicsBody>> departed;  // left since the last step
  uint32_t nextSerial = 0;
  std::vector<Contact> contacts;  // found by the last step, sorted
  std::vector<Contact> found;     // scratch of the step
  std::vector<Delivery> deliveries;
  std::vector<PhysicsBody*> moved;  // bodies placed since the last search for contacts
  std::vector<Handle<Behaviour>> receivers;
  btManifoldArray manifolds;
  const TypeInfo* colliderTypes[3] = {&TypeOf<BoxCollider>(), &TypeOf<SphereCollider>(), &TypeOf<CapsuleCollider>()};
  bool stepping = false;

  Impl() {
    // Bullet never recomputes every bound itself: SyncAll updates the colliders that moved.
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    // Bullet's world must forget the objects before they go.
    for (auto& b : live) {
      if (b->collider) b->collider->body_ = nullptr;
      if (b->inWorld) world.removeCollisionObject(&b->co);
    }
    for (auto& b : departed)
      if (b->inWorld) world.removeCollisionObject(&b->co);
  }

  void Place(PhysicsBody& b, uint64_t stamp, const ColliderShape& shape, bool trigger) {
    const Object& o = *b.object;
    const Mat4 m = o.LocalToWorld();
    const Vec3 scale(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
    const Quat r = o.Rotation();
    const Vec3 c = Vec3(m * Vec4(shape.center, 1));
    ScaledShape scaled = Scale(shape, scale);
    if (!Finite(c) || !Finite(scale) || !std::isfinite(r.x + r.y + r.z + r.w) || !Finite(scaled.half) ||
        !std::isfinite(scaled.radius + scaled.halfLine)) {
      // Keep the last good placement rather than feed Bullet non-numbers.
      if (!b.badPlacementReported) {
        b.badPlacementReported = true;
        Log::Error("collider " + b.collider->Type().name + " on " + o.Path() + " has a non-finite placement; it keeps its last one");
      }
      return;
    }
    b.stamp = stamp;
    b.shape = shape;
    if (!b.moved) {
      b.moved = true;
      moved.push_back(&b);
    }
    const bool rebuild = !b.btShape || !(scaled == b.scaled) || trigger != b.trigger;
    if (rebuild) {
      // A new shape or trigger flag: leave and rejoin so pairs and algorithms are made afresh.
      if (b.inWorld) world.removeCollisionObject(&b.co);
      b.btShape = MakeShape(scaled);
      b.scaled = scaled;
      b.trigger = trigger;
      b.co.setCollisionShape(b.btShape.get());
    }
    b.co.setWorldTransform(btTransform(btQuaternion(r.x, r.y, r.z, r.w), btVector3(c.x, c.y, c.z)));
    b.btShape->getAabb(b.co.getWorldTransform(), b.aabbMin, b.aabbMax);
    b.alignedBox = shape.kind == ColliderShape::Kind::Box && SquareToAxes(r);
    if (rebuild) {
      world.addCollisionObject(&b.co, trigger ? kTriggerGroup : kSolidGroup,
                               trigger ? (kTriggerGroup | kSolidGroup) : kTriggerGroup);
      b.inWorld = true;
    } else {
      world.updateSingleAabb(&b.co);
    }
  }

  // Place again every collider whose object, a parent or whose own volume changed.
  // Static colliders cost a compare of stamps.
  void SyncAll() {
    for (auto& p : live) {
      PhysicsBody& b = *p;
      const uint64_t stamp = b.object->TransformStamp();
      const ColliderShape shape = b.collider->Shape();
      const bool trigger = b.collider->isTrigger;
      if (b.inWorld && stamp == b.stamp && shape == b.shape && trigger == b.trigger) continue;
      Place(b, stamp, shape, trigger);
    }
  }

  // Return whether the two placed volumes touch or overlap.
  bool Touching(btBroadphasePair& pair, PhysicsBody& a, PhysicsBody& b) {
    // Bullet's exact bounds of the shapes rule most pairs out at once (the
    // broadphase keeps pairs a little longer than their bounds overlap).
    if (!TestAabbAgainstAabb2(a.aabbMin, a.aabbMax, b.aabbMin, b.aabbMax)) return false;
    // Two boxes square to the axes overlap exactly when their bounds do.
    if (a.alignedBox && b.alignedBox) return true;
    btCollisionObjectWrapper wa(nullptr, a.co.getCollisionShape(), &a.co, a.co.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, b.co.getCollisionShape(), &b.co, b.co.getWorldTransform(), -1, -1);
    if (!pair.m_algorithm) pair.m_algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return false;
    btManifoldResult result(&wa, &wb);
    pair.m_algorithm->processCollision(&wa, &wb, world.getDispatchInfo(), &result);
    manifolds.resize(0);
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
      for (int j = 0; j < manifolds[i]->getNumContacts(); ++j)
        if (manifolds[i]->getContactPoint(j).getDistance() <= 0) return true;
    return false;
  }

  // What a broadphase pair remembers of its last test (Bullet's spare field of the
  // pair, zero for a new pair): pairs of two unmoved colliders keep their result.
  enum PairState : int { kUntested = 0, kApart = 1, kTouching = 2 };

  void FindContacts() {
    broadphase.calculateOverlappingPairs(&dispatcher);
    found.clear();
    btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
      btBroadphasePair& pair = pairs[i];
      PhysicsBody* a = BodyOf(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject));
      PhysicsBody* b = BodyOf(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject));
      // Two colliders of one object never touch each other.
      if (!a || !b || a->dead || b->dead || a->object == b->object) continue;
      if (pair.m_internalTmpValue == kUntested || a->moved || b->moved)
        pair.m_internalTmpValue = Touching(pair, *a, *b) ? kTouching : kApart;
      if (pair.m_internalTmpValue != kTouching) continue;
      if (a->serial > b->serial) std::swap(a, b);
      found.push_back({(uint64_t(a->serial) << 32) | b->serial, a, b});
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end(), [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                found.end());
    for (PhysicsBody* b : moved) b->moved = false;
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
  auto body = std::make_unique<PhysicsBody>();
  body->collider = &c;
  body->object = &c.GetObject();
  body->serial = ++impl_->nextSerial;
  body->slot = impl_->live.size();
  body->co.setUserPointer(body.get());
  // Placed at the next step (or ray cast): inWorld stays false until then.
  c.body_ = body.get();
  impl_->live.push_back(std::move(body));
  if (auto* cap = dynamic_cast<CapsuleCollider*>(&c); cap && (cap->direction < 0 || cap->direction > 2))
    Log::Error("CapsuleCollider on " + c.GetObject().Path() + ": direction " + std::to_string(cap->direction) +
               " is not 0 (x), 1 (y) or 2 (z); the nearest is used");
}

void Physics::Unregister(Collider& c) {
  PhysicsBody* b = c.body_;
  if (!b) return;
  c.body_ = nullptr;
  b->dead = true;
  b->collider = nullptr;
  if (b->inWorld) {
    impl_->world.removeCollisionObject(&b->co);
    b->inWorld = false;
  }
  auto& live = impl_->live;
  const size_t slot = b->slot;
  std::unique_ptr<PhysicsBody> owned = std::move(live[slot]);
  if (slot + 1 != live.size()) {
    live[slot] = std::move(live.back());
    live[slot]->slot = slot;
  }
  live.pop_back();
  impl_->departed.push_back(std::move(owned));
}

void Physics::Step() { impl_->Step(); }

int Physics::ColliderCount() const { return static_cast<int>(impl_->live.size()); }

int Physics::ContactCount() const { return static_cast<int>(impl_->contacts.size()); }

std::optional<RaycastHit> Physics::Cast(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers) {
  const float len = std::min(maxDistance, kLongestRay);
  const float dirLen = glm::length(ray.direction);
  if (!(len > 0) || !(dirLen > 0) || !Finite(ray.origin) || !Finite(ray.direction)) return std::nullopt;
  impl_->SyncAll();
  const Vec3 dir = ray.direction / dirLen;
  const Vec3 end = ray.origin + dir * len;
  btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z), to(end.x, end.y, end.z);
  MaskedClosestRay cb(from, to, layerMask, hitTriggers);
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  PhysicsBody* b = BodyOf(cb.m_collisionObject);
  if (!b || !b->collider) return std::nullopt;
  RaycastHit hit;
  hit.point = {cb.m_hitPointWorld.x(), cb.m_hitPointWorld.y(), cb.m_hitPointWorld.z()};
  Vec3 n(cb.m_hitNormalWorld.x(), cb.m_hitNormalWorld.y(), cb.m_hitNormalWorld.z());
  hit.normal = glm::length(n) > 0 ? glm::normalize(n) : n;
  hit.distance = cb.m_closestHitFraction * len;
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
