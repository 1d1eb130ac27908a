#pragma once
// Registration of the core folder's component types, so content can name them.

namespace salon {

// Make TurnSpinner and BottleTouch findable by name.
void RegisterCoreTypes();

}  // namespace salon
