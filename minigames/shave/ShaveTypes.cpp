/*
 * Registers the stage and its clipper trigger together, as each uses the other.
 */
#include "minigames/shave/ShaveTypes.h"

#include "minigames/shave/ShaveTopDown.h"
#include "minigames/shave/tondeuse.h"

namespace salon {

void RegisterShaveTypes() { engine::RegisterTypes<ShaveTopDown, tondeuse>(); }

}  // namespace salon
