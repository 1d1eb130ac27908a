/*
 * Adds LancePierre to the engine's registered types in one call.
 */
#include "minigames/slingshot/SlingshotTypes.h"

#include "engine/reflect/Describe.h"
#include "minigames/slingshot/LancePierre.h"

namespace salon {

void RegisterSlingshotTypes() { engine::RegisterTypes<LancePierre>(); }

}  // namespace salon
