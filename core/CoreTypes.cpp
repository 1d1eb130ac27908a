/*
 * Registers four component types in one call: PopIn and LookAt as well as TurnSpinner and
 * BottleTouch.
 */
#include "core/CoreTypes.h"

#include "core/BottleTouch.h"
#include "core/LookAt.h"
#include "core/PopIn.h"
#include "core/TurnSpinner.h"
#include "engine/reflect/Describe.h"

namespace salon {

void RegisterCoreTypes() { engine::RegisterTypes<TurnSpinner, BottleTouch, PopIn, LookAt>(); }

}  // namespace salon
