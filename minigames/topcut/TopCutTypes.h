#pragma once

namespace salon {

// Make the top-cut stage's component types findable by name.
void RegisterTopCutTypes();

}  // namespace salon
