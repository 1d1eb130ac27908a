#pragma once
// Registration of the interface types (RectTransform, Image, ...).

namespace engine {

// Make the ui folder's component types findable by name.
void RegisterUiTypes();

}  // namespace engine
