/*
 * Registers the axe game, its trigger volume and the hairstyles' cut targets as component types.
 */
#include "minigames/axe/AxeTypes.h"

#include "engine/reflect/Describe.h"
#include "minigames/axe/Axe.h"
#include "minigames/axe/CutAxe.h"
#include "minigames/axe/CutAxeTarget.h"

namespace salon {

void RegisterAxeTypes() { engine::RegisterTypes<CutAxe, Axe, CutAxeTarget>(); }

}  // namespace salon
