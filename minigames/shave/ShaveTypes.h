#pragma once

namespace salon {

// Make the clipper shaving stage's component types findable by name.
void RegisterShaveTypes();

}  // namespace salon
