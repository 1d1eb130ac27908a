#pragma once
// Registration of the physics component types, so content can name them.

namespace engine {

// Make the physics folder's component types findable by name.
void RegisterPhysicsTypes();

}  // namespace engine
