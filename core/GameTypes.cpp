/*
 * Registers exactly two component types, TurnSpinner and BottleTouch, in one call.
 */
#include "core/GameTypes.h"

#include "core/BottleTouch.h"
#include "core/TurnSpinner.h"
#include "engine/reflect/Describe.h"

namespace salon {

void RegisterGameTypes() { engine::RegisterTypes<TurnSpinner, BottleTouch>(); }

}  // namespace salon
