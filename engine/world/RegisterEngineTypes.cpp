#include "engine/world/RegisterEngineTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/particles/ParticleTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// Each engine folder with component types has one registration function
// (RegisterXTypes in engine/x/XTypes.h); add a new folder's here, one line each.
void RegisterEngineTypes() {
  RegisterAnimTypes();
  RegisterAudioTypes();
  RegisterParticleTypes();
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterUiTypes();
}

}  // namespace engine
