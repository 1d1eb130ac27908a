/*
 * Registers the concrete component types of rendering in one call; their base Renderer is absent.
 */
#include "engine/render/RenderTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace engine {

void RegisterRenderTypes() { RegisterTypes<MeshFilter, MeshRenderer, SkinnedMeshRenderer, Camera>(); }

}  // namespace engine
