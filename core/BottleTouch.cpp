/*
 * Describes the component to the engine by its name alone, exposing no fields.
 */
#include "core/BottleTouch.h"

namespace salon {

void BottleTouch::Declare(engine::Describe<BottleTouch>& d) { d.Name("BottleTouch"); }

}  // namespace salon
