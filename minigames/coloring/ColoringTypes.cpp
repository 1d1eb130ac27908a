/*
 * Hands Coloring to the engine's type registry in one call.
 */
#include "minigames/coloring/ColoringTypes.h"

#include "minigames/coloring/Coloring.h"

namespace salon {

void RegisterColoringTypes() { engine::RegisterTypes<Coloring>(); }

}  // namespace salon
