#pragma once
// Physics: trigger contacts and ray casts over the colliders of the running
// scene, on Bullet's collision world (no dynamics).
//
// At every fixed step (step 3 of the frame) the colliders that moved are
// placed again from their objects' world transforms, overlaps are found, and
// each pair with at least one trigger gets OnTriggerEnter on its first step,
// OnTriggerStay on each later step and OnTriggerExit on the step it ends; both
// objects' behaviours are called, disabled ones too, each with the other
// collider. A collider that is disabled, deactivated or destroyed while
// overlapping just leaves: no exit is reported for it.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

#include "engine/math/Ray.h"
#include "engine/runtime/Handle.h"
#include "engine/runtime/System.h"

namespace engine {

class Collider;
struct PhysicsBody;

struct RaycastHit {
  Vec3 point{0, 0, 0};   // where the ray meets the collider
  Vec3 normal{0, 0, 0};  // the surface normal there, unit length
  float distance = 0;    // from the ray's origin
  Handle<Collider> collider;
};

class Physics : public System {
 public:
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  // Every layer but 2 ("Ignore Raycast").
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  Physics();
  ~Physics() override;

  // -- queries on the current world ------------------------------------------
  // Return the nearest collider on a layer of the mask along the ray, within maxDistance, or none.
  static std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                           uint32_t layerMask = kDefaultRaycastLayers);
  static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                           uint32_t layerMask = kDefaultRaycastLayers);
  // Cast the main camera's ray through a screen point (from its near plane); no main camera raises the engine error.
  static std::optional<RaycastHit> RaycastFromScreen(Vec2 pixel, float maxDistance = kInfinity,
                                                     uint32_t layerMask = kDefaultRaycastLayers);

  // -- this world ------------------------------------------------------------
  // Return the nearest hit in this world (placements as of now); triggers count unless hitTriggers is false.
  std::optional<RaycastHit> Cast(const Ray& ray, float maxDistance, uint32_t layerMask, bool hitTriggers = true);
  // Run one step: place moved colliders, find overlaps, deliver trigger callbacks.
  void Step();
  // Return how many colliders take part.
  int ColliderCount() const;
  // Return how many trigger contacts the last step found.
  int ContactCount() const;
  // Return how many colliders rest in groups: the solid colliders of the
  // engine's types on the children of one object, at least 8 of them, are
  // checked together, and while none of them changed on its own and a box
  // around them carried by the parent meets no trigger they are not placed
  // (their objects are not even read). Contacts and rays come out the same.
  int RestingCount() const;
  // Let groups rest (the default) or place every collider at every step, for
  // comparisons; takes effect at the next step or ray cast.
  void SetRestingGroups(bool on);

  void FixedStep(Services&, float) override { Step(); }

 private:
  friend class Collider;
  friend struct PhysicsBody;
  void Register(Collider& c);
  void Unregister(Collider& c);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
