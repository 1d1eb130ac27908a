#pragma once
// A fast reader of mesh files (`NAME.mesh.json` with vertex data): the vertex
// arrays go straight from the text into the mesh data, with no document in
// between. It takes only the plain shape the files have (an object of
// "name", "vertices", "normals", "uvs" and "triangles", numbers that fit);
// anything else is left to the general reader, which gives the error with its
// place in the file.

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Mesh.h"

namespace engine {

struct MeshText {
  std::string name;  // empty: none given
  bool hasName = false;
  bool hasVertices = false, hasTriangles = false;
  MeshData data;               // positions, normals, uvs
  std::vector<int> triangles;  // as written, checked by the caller
};

// Read `text` into `out` and return true, or return false (then `out` is unspecified).
bool ReadMeshFast(std::string_view text, MeshText& out);

}  // namespace engine
