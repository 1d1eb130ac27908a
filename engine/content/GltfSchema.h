#pragma once
// The check of a glTF file's JSON before the model loader reads it: the parts
// of the glTF 2.0 schema that the loader (and tinygltf under it) would
// otherwise read past in silence. tinygltf skips a member of the wrong JSON
// type, takes a missing default scene and an index of -1 as "none", and reads
// a glTF 1.0 file as an empty model; here each of those is a LoadError naming
// the file and the JSON pointer of the value, and what was expected:
//
//   - asset.version "2.x" (minVersion, when given, "2.0"): nothing else;
//   - every member the schema types (objects, arrays, strings, numbers,
//     booleans, whole numbers) of that type, the required ones present;
//   - every index (the default scene, nodes, meshes, accessors, buffer views,
//     buffers, materials, textures, images, samplers, skins, cameras, an
//     animation's samplers) a whole number naming an element that exists;
//   - no required extension (the loader supports none), and no mesh
//     compression (Draco, meshopt) anywhere: each named.

#include <string>

#include "engine/reflect/Json.h"

namespace engine {

// Check the JSON document of the model `file` (content-root relative); raises LoadError.
void CheckGltfSchema(JsonValue doc, const std::string& file);

}  // namespace engine
