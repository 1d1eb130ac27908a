#pragma once

namespace salon {

// Make the colouring stage's component type findable by name.
void RegisterColoringTypes();

}  // namespace salon
