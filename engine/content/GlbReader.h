#pragma once
// The quick way in for .glb files (models and generated meshes): the
// container split here, its JSON chunk parsed by simdjson, and the tinygltf
// model filled straight from that document with exactly the fields the model
// loader reads (with tinygltf's defaults for those the file leaves out).
//
// It takes only files it is sure of: one buffer, the BIN chunk, and nothing
// beyond meshes, materials' colours and factors, nodes, scenes, skins and
// animations. Buffer URIs, images, textures, samplers, cameras, sparse
// accessors, morph targets, extensions, fields of another JSON type, numbers
// that do not fit and anything tinygltf would refuse are left to tinygltf,
// which reads the file as before and words the error.
//
// For the model loader and its tests only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/GltfModel.h"

namespace tinygltf {
class Model;
}

namespace engine {

// The model in a .glb file's `bytes`, or nullptr when the file is left to tinygltf.
std::shared_ptr<tinygltf::Model> ReadGlbFast(std::string_view bytes);

// LoadGltfModel with every file read by tinygltf: what the quick way must match.
LoadedModel LoadGltfModelWithTinygltf(const std::filesystem::path& root, const std::string& file,
                                      const std::string& name, bool vertexDataOnDemand = false);

}  // namespace engine
