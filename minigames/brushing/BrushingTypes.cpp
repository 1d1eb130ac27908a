/*
 * Registers the brush driver and its trigger volume together as component types.
 */
#include "minigames/brushing/BrushingTypes.h"

#include "engine/reflect/Describe.h"
#include "minigames/brushing/Brosse.h"
#include "minigames/brushing/Brush.h"

namespace salon {

void RegisterBrushingTypes() { engine::RegisterTypes<Brush, Brosse>(); }

}  // namespace salon
