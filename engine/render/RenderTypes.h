#pragma once
// Registration of the renderer types (MeshFilter, MeshRenderer, SkinnedMeshRenderer).

namespace engine {

// Make the render folder's component types findable by name.
void RegisterRenderTypes();

}  // namespace engine
