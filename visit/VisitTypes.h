#pragma once
// Registration of the visit folder's component types, so content can name them.

namespace salon {

// Make the salon visit's controllers and scene components findable by name.
void RegisterVisitTypes();

}  // namespace salon
