#pragma once
// Registration of the particles component types, so content can name them.

namespace engine {

// Make the particles folder's component types findable by name.
void RegisterParticleTypes();

}  // namespace engine
