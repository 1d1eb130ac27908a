/*
 * Passes the box, sphere and capsule collider types to one RegisterTypes call.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/Collider.h"

namespace engine {

void RegisterPhysicsTypes() { RegisterTypes<BoxCollider, SphereCollider, CapsuleCollider>(); }

}  // namespace engine
