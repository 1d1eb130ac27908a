/*
 * Hands three component classes to the engine's type registry in one call; the includes supply
 * their full definitions.
 */
#include "singlecontroller/SingleControllerTypes.h"

#include "singlecontroller/ClipperTouch.h"
#include "singlecontroller/GameManager.h"
#include "singlecontroller/fill_pourcent.h"

namespace salon {

void RegisterSingleControllerTypes() { engine::RegisterTypes<fill_pourcent, GameManager, ClipperTouch>(); }

}  // namespace salon
