#pragma once

namespace salon {

// Make the brushing stage's component types known to content.
void RegisterBrushingTypes();

}  // namespace salon
