/*
 * Ties a collider's enabled state to its registration with the physics service and computes the
 * world box around its volume. Registration is keyed on body_: enabling registers only while it is
 * null, disabling and destruction unregister only while it is set. WorldBounds takes the local
 * volume from the virtual Shape, which each subclass fills from its own fields and the shared
 * centre, and applies the object's world matrix. The Declare functions bind names to accessor
 * pairs, so a write by name also reaches Changed.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"
#include "engine/runtime/Services.h"

namespace engine {

Collider::~Collider() {
  // Normally OnDisable has already left the physics world; this covers a
  // collider deleted some other way while registered.
  if (body_ && Services::Exists())
    if (Physics* p = Services::Current().GetSystem<Physics>()) p->Unregister(*this);
}

void Collider::OnEnable() {
  if (!body_) Services::Current().Service<Physics>().Register(*this);
}

void Collider::OnDisable() {
  if (body_ && Services::Exists())
    if (Physics* p = Services::Current().GetSystem<Physics>()) p->Unregister(*this);
}

Bounds Collider::WorldBounds() const {
  const ColliderShape s = Shape();
  const Mat4 m = GetObject().LocalToWorld();
  const Vec3 c = Vec3(m * Vec4(s.center, 1));
  // The matrix columns are the scaled local axes, so their lengths are the scale without its sign.
  const Vec3 scale(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
  switch (s.kind) {
    case ColliderShape::Kind::Box: {
      // Each world axis gets the absolute projections of the three local half axes.
      Vec3 half = glm::abs(s.size) * 0.5f;
      // A unit cube turned 45 degrees about y gets 0.354 + 0.354 = 0.707 on x, a full width of
      // 1.414.
      Vec3 ext(0);
      for (int i = 0; i < 3; ++i) ext += glm::abs(Vec3(m[i])) * half[i];
      return {c, ext * 2.0f};
    }
    case ColliderShape::Kind::Sphere: {
      float r = std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z});
      return {c, Vec3(2 * r)};
    }
    case ColliderShape::Kind::Capsule: {
      int d = std::clamp(s.direction, 0, 2);
      float rs = 0;
      for (int i = 0; i < 3; ++i)
        if (i != d) rs = std::max(rs, scale[i]);
      float r = std::fabs(s.radius) * rs;
      // Height includes the caps: height 2 and radius 0.5 at scale 1 leave 0.5. A capsule shorter
      // than its caps becomes a sphere.
      float halfLine = std::max(0.0f, std::fabs(s.height) * scale[d] * 0.5f - r);
      // An axis scaled to zero has no direction; dividing would give NaN bounds.
      Vec3 axis = scale[d] > 0 ? Vec3(m[d]) / scale[d] : Vec3(0);
      Vec3 ext = glm::abs(axis) * halfLine + Vec3(r);
      return {c, ext * 2.0f};
    }
  }
  return {c, Vec3(0)};
}

void BoxCollider::Declare(Describe<BoxCollider>& d) {
  d.Name("BoxCollider");
  DeclareCommon(d);
  d.Property<&BoxCollider::Size, &BoxCollider::SetSize>("size");
}

ColliderShape BoxCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = Center();
  s.size = size_;
  return s;
}

void SphereCollider::Declare(Describe<SphereCollider>& d) {
  d.Name("SphereCollider");
  DeclareCommon(d);
  d.Property<&SphereCollider::Radius, &SphereCollider::SetRadius>("radius");
}

ColliderShape SphereCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = Center();
  s.radius = radius_;
  return s;
}

void CapsuleCollider::Declare(Describe<CapsuleCollider>& d) {
  d.Name("CapsuleCollider");
  DeclareCommon(d);
  d.Property<&CapsuleCollider::Radius, &CapsuleCollider::SetRadius>("radius")
      .Property<&CapsuleCollider::Height, &CapsuleCollider::SetHeight>("height")
      .Property<&CapsuleCollider::Direction, &CapsuleCollider::SetDirection>("direction");
}

ColliderShape CapsuleCollider::Shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = Center();
  s.radius = radius_;
  s.height = height_;
  s.direction = direction_;
  return s;
}

}  // namespace engine
