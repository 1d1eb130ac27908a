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

// Broadphase groups of the two worlds.
constexpr int kTriggerGroup = 1 << 6;
constexpr int kSolidGroup = 1 << 7;

// Collects the bodies whose broadphase bounds meet a box.
struct BoundsQuery : btBroadphaseAabbCallback {
  std::vector<PhysicsBody*>* out = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    out->push_back(BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    return true;
  }
};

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
  // Triggers and solid colliders live in two collision worlds: only pairs with
  // a trigger matter, so a moved solid collider looks among the triggers only,
  // and many solids packed together (hair on a head) never meet each other in
  // the broadphase. Bullet's own pair search is off; Step asks the
  // broadphases about the moved colliders and keeps the other pairs.
  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase triggerPhase, solidPhase;
  btCollisionWorld triggerWorld{&dispatcher, &triggerPhase, &config};
  btCollisionWorld solidWorld{&dispatcher, &solidPhase, &config};
  std::vector<PhysicsBody*> nearby;  // scratch of the bounds queries
  std::vector<PhysicsBody*> adding;  // bodies to join their world at the end of a placement pass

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
    for (btCollisionWorld* w : {&triggerWorld, &solidWorld}) {
      // Bullet never recomputes every bound itself: SyncAll updates the colliders that moved.
      w->setForceUpdateAllAabbs(false);
    }
    // Moving a proxy only updates its tree; pairs are found in FindContacts.
    triggerPhase.m_deferedcollide = true;
    solidPhase.m_deferedcollide = true;
  }

  ~Impl() {
    // Bullet's worlds must forget the objects before they go.
    for (auto& b : live) {
      if (b->collider) b->collider->body_ = nullptr;
      Leave(*b);
    }
    for (auto& b : departed) Leave(*b);
  }

  btCollisionWorld& WorldOf(const PhysicsBody& b) { return b.trigger ? triggerWorld : solidWorld; }

  void Leave(PhysicsBody& b) {
    if (b.inWorld) WorldOf(b).removeCollisionObject(&b.co);
    b.inWorld = false;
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
    // A first placement or a new trigger flag joins a world (at the end of the
    // pass); a new size only swaps the shape (turning parents change the world
    // scale in its last bits).
    const bool join = !b.btShape || trigger != b.trigger;
    if (join) Leave(b);
    b.trigger = trigger;
    if (!b.btShape || !(scaled == b.scaled)) {
      b.btShape = MakeShape(scaled);
      b.scaled = scaled;
      b.co.setCollisionShape(b.btShape.get());
    }
    b.co.setWorldTransform(btTransform(btQuaternion(r.x, r.y, r.z, r.w), btVector3(c.x, c.y, c.z)));
    b.btShape->getAabb(b.co.getWorldTransform(), b.aabbMin, b.aabbMax);
    b.alignedBox = shape.kind == ColliderShape::Kind::Box && SquareToAxes(r);
    if (join) adding.push_back(&b);
    else WorldOf(b).updateSingleAabb(&b.co);
  }

  // Add the bodies placed for the first time (or rebuilt) to their worlds. A
  // broadphase tree fed in spatial order grows lopsided, so a large batch goes
  // in a scattered order (bit-reversed positions in the batch).
  void JoinAdded() {
    if (adding.empty()) return;
    const size_t n = adding.size();
    unsigned bits = 0;
    while ((size_t(1) << bits) < n) ++bits;
    for (size_t i = 0; i < (size_t(1) << bits); ++i) {
      size_t r = 0;
      for (unsigned k = 0; k < bits; ++k)
        if (i & (size_t(1) << k)) r |= size_t(1) << (bits - 1 - k);
      if (r >= n) continue;
      PhysicsBody& b = *adding[r];
      if (b.inWorld || b.dead) continue;
      WorldOf(b).addCollisionObject(&b.co, b.trigger ? kTriggerGroup : kSolidGroup, b.trigger ? kTriggerGroup : kSolidGroup);
      b.inWorld = true;
    }
    adding.clear();
  }

  // Place again every collider whose object, a parent or whose own volume changed.
  // Static colliders cost a compare of stamps.
  void SyncAll() {
    for (auto& p : live) {
      PhysicsBody& b = *p;
      const uint64_t stamp = b.object->TransformStamp();
      const ColliderShape shape = b.collider->Shape();
      const bool trigger = b.collider->isTrigger;
      if (b.btShape && stamp == b.stamp && shape == b.shape && trigger == b.trigger) continue;
      Place(b, stamp, shape, trigger);
    }
    JoinAdded();
  }

  // Return whether the two placed volumes touch or overlap.
  bool Touching(PhysicsBody& a, PhysicsBody& b) {
    // Bullet's exact bounds of the shapes rule most pairs out at once (the
    // broadphase bounds are a little larger).
    if (!TestAabbAgainstAabb2(a.aabbMin, a.aabbMax, b.aabbMin, b.aabbMax)) return false;
    // Two boxes square to the axes overlap exactly when their bounds do.
    if (a.alignedBox && b.alignedBox) return true;
    btCollisionObjectWrapper wa(nullptr, a.co.getCollisionShape(), &a.co, a.co.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, b.co.getCollisionShape(), &b.co, b.co.getWorldTransform(), -1, -1);
    btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!algorithm) return false;
    btManifoldResult result(&wa, &wb);
    algorithm->processCollision(&wa, &wb, solidWorld.getDispatchInfo(), &result);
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
      if (!c.a->dead && !c.b->dead && !c.a->moved && !c.b->moved && c.a->inWorld && c.b->inWorld) found.push_back(c);
    BoundsQuery query;
    query.out = &nearby;
    for (PhysicsBody* m : moved) {
      if (m->dead || !m->inWorld) continue;
      nearby.clear();
      // A moved trigger meets both kinds; a moved solid collider only triggers.
      triggerPhase.aabbTest(m->aabbMin, m->aabbMax, query);
      if (m->trigger) solidPhase.aabbTest(m->aabbMin, m->aabbMax, query);
      for (PhysicsBody* o : nearby) {
        // Two colliders of one object never touch each other; two moved ones are tested once.
        if (!o || o == m || o->dead || o->object == m->object) continue;
        if (o->moved && o->serial < m->serial) continue;
        if (!Touching(*m, *o)) continue;
        PhysicsBody* a = m;
        PhysicsBody* b = o;
        if (a->serial > b->serial) std::swap(a, b);
        found.push_back({(uint64_t(a->serial) << 32) | b->serial, a, b});
      }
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
    // Bullet's own pair search would also tidy the trees a little each step.
    for (btDbvtBroadphase* phase : {&triggerPhase, &solidPhase})
      if (phase->m_sets[0].m_root) phase->m_sets[0].optimizeIncremental(1);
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
  impl_->Leave(*b);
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
  impl_->solidWorld.rayTest(from, to, cb);
  if (hitTriggers) impl_->triggerWorld.rayTest(from, to, cb);  // only nearer hits replace the solid one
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
