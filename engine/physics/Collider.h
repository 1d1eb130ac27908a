#pragma once
// Colliders: box, sphere and capsule volumes on an object, trigger or solid,
// on the object's layer. Physics (Physics.h) places them from the object's
// world transform, scale included, at every fixed step and reports trigger
// contacts to the behaviours of both objects.
//
// A collider takes part while it is enabled and its object active; disabling
// or deactivating it drops its contacts without an exit callback.

#include <string>

#include "engine/behaviour/Behaviour.h"
#include "engine/math/Bounds.h"

namespace engine {

struct PhysicsBody;

// The volume of a collider in its object's local space, before scale.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};  // box: full size
  float radius = 0.5f;  // sphere, capsule
  float height = 2;     // capsule: full height, caps included
  int direction = 1;    // capsule: axis 0 = x, 1 = y, 2 = z
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Behaviour {
 public:
  Vec3 center{0, 0, 0};  // local offset of the volume
  bool isTrigger = false;

  ~Collider() override;

  // Return the object's tag.
  const std::string& Tag() const { return GetObject().Tag(); }
  // Return whether the object's tag equals `tag`.
  bool CompareTag(std::string_view tag) const { return GetObject().CompareTag(tag); }
  // Return the world-space box around the volume, from the object's current placement.
  Bounds WorldBounds() const;
  // Return the volume in local space.
  virtual ColliderShape Shape() const = 0;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  // Declare the fields every collider has.
  template <class T>
  static void DeclareCommon(Describe<T>& d) {
    d.Field("center", &Collider::center).Field("isTrigger", &Collider::isTrigger);
  }

 private:
  friend class Physics;
  PhysicsBody* body_ = nullptr;  // set while registered with Physics
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};

  static void Declare(Describe<BoxCollider>& d);
  ColliderShape Shape() const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  static void Declare(Describe<SphereCollider>& d);
  ColliderShape Shape() const override;
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;   // full height, caps included
  int direction = 1;  // 0 = x, 1 = y, 2 = z

  static void Declare(Describe<CapsuleCollider>& d);
  ColliderShape Shape() const override;
};

}  // namespace engine
