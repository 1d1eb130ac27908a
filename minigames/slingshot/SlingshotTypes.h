#pragma once

namespace salon {

// Make the slingshot stage's component types known to content.
void RegisterSlingshotTypes();

}  // namespace salon
