#pragma once
// Simple meshes made in code: the viewer's demo and its tests draw them.

#include "app/viewer/GlMesh.h"

namespace salon::app::viewer {

// Return a cube of side 1 centred on the origin, flat normals, uvs 0..1 per face.
MeshData CubeMesh();
// Return a sphere of radius 0.5 centred on the origin, smooth normals, uvs wrapping around.
MeshData SphereMesh(int slices = 32, int stacks = 16);
// Return a square of side 1 in the XY plane facing +Z, uvs 0..1.
MeshData QuadMesh();

}  // namespace salon::app::viewer
