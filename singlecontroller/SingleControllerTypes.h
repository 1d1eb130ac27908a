#pragma once
// Registration of the single-controller folder's component types, so content can name them.

namespace salon {

// Make fill_pourcent, GameManager and ClipperTouch findable by name.
void RegisterSingleControllerTypes();

}  // namespace salon
