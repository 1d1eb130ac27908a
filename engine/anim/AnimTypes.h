#pragma once
// Registration of the anim component types, so content can name them.

namespace engine {

// Make the anim folder's component types findable by name.
void RegisterAnimTypes();

}  // namespace engine
