/*
 * Registers ParticleSystem as a component type by handing it to RegisterTypes.
 */
#include "engine/particles/ParticleTypes.h"

#include "engine/particles/ParticleSystem.h"

namespace engine {

void RegisterParticleTypes() { RegisterTypes<ParticleSystem>(); }

}  // namespace engine
