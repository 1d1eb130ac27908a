#pragma once

namespace salon {

// Make the axe stage's component types known to content.
void RegisterAxeTypes();

}  // namespace salon
