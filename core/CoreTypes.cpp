#include "core/CoreTypes.h"

#include "core/BottleTouch.h"
#include "core/TurnSpinner.h"
#include "engine/reflect/Describe.h"

namespace salon {

void RegisterCoreTypes() { engine::RegisterTypes<TurnSpinner, BottleTouch>(); }

}  // namespace salon
