#pragma once
// Registration of the single-controller folder's component types, so content can name them.

namespace salon {

// Make fill_pourcent findable by name.
void RegisterSingleControllerTypes();

}  // namespace salon
