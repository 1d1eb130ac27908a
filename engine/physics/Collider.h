#pragma once
// Colliders: box, sphere and capsule volumes on an object, trigger or solid,
// on the object's layer. Physics (Physics.h) places them from the object's
// world transform, scale included, at every fixed step and reports trigger
// contacts to the behaviours of both objects.
//
// A collider takes part while it is enabled and its object active; disabling
// or deactivating it drops its contacts without an exit callback.
//
// The volume's fields are read and written through accessors (content and the
// inspector use the same ones, by the fields' names below): a write tells the
// physics world, so a collider nothing changed costs nothing at a step.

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
  ~Collider() override;

  // The local offset of the volume ("center").
  Vec3 Center() const { return center_; }
  void SetCenter(Vec3 c) {
    center_ = c;
    Changed();
  }
  // Whether it is a trigger ("isTrigger"): triggers report contacts, two solid colliders never do.
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    Changed();
  }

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
    d.template Property<&Collider::Center, &Collider::SetCenter>("center")
        .template Property<&Collider::IsTrigger, &Collider::SetTrigger>("isTrigger");
  }
  // A field of the volume was written: the physics world places the collider again at its next step.
  void Changed() {
    if (body_) NoteChanged();
  }

 private:
  friend class Physics;
  void NoteChanged();

  Vec3 center_{0, 0, 0};
  bool isTrigger_ = false;
  PhysicsBody* body_ = nullptr;  // set while registered with Physics
};

class BoxCollider : public Collider {
 public:
  // The full size of the box ("size").
  Vec3 Size() const { return size_; }
  void SetSize(Vec3 s) {
    size_ = s;
    Changed();
  }

  static void Declare(Describe<BoxCollider>& d);
  ColliderShape Shape() const override;

 private:
  friend class Physics;
  Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
 public:
  // The radius ("radius"); the largest axis of the object's scale scales it.
  float Radius() const { return radius_; }
  void SetRadius(float r) {
    radius_ = r;
    Changed();
  }

  static void Declare(Describe<SphereCollider>& d);
  ColliderShape Shape() const override;

 private:
  friend class Physics;
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
 public:
  // The radius of the caps ("radius").
  float Radius() const { return radius_; }
  void SetRadius(float r) {
    radius_ = r;
    Changed();
  }
  // The full height, caps included ("height").
  float Height() const { return height_; }
  void SetHeight(float h) {
    height_ = h;
    Changed();
  }
  // The axis it lies along ("direction"): 0 = x, 1 = y, 2 = z.
  int Direction() const { return direction_; }
  void SetDirection(int d) {
    direction_ = d;
    Changed();
  }

  static void Declare(Describe<CapsuleCollider>& d);
  ColliderShape Shape() const override;

 private:
  friend class Physics;
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace engine
