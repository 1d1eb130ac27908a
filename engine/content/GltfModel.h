#pragma once
// Models: glTF 2.0 files (.gltf with its buffers and images, or .glb) read
// with tinygltf into what the engine has:
//
//   - the node tree as an object template (the root is named after the file,
//     the scene's root nodes are its children), each node an object with its
//     placement;
//   - meshes with normals and uvs, one sub-mesh and material slot per
//     primitive, drawn by a MeshFilter and MeshRenderer on the node; skinned
//     meshes by a SkinnedMeshRenderer whose bones are the skin's joint nodes,
//     ordinary objects of the tree;
//   - materials of base colour and base colour texture (the rest is left out,
//     with one debug line per model);
//   - animation clips (translation, rotation and scale channels; linear and
//     step interpolation) keyed by node path from the root.
//
// glTF is right-handed and the engine left-handed: x is mirrored (positions,
// normals, rotations, matrices) and triangles are turned round so their fronts
// stay fronts. Texture v runs bottom-up in the engine and is flipped.
//
// Buffers and images are data: URIs, chunks of the .glb, or files named by
// relative URIs, which follow the content-path rules from the model's folder:
// absolute paths, ".." and "." parts, and symlinks that leave the root are
// refused. Every problem is a LoadError naming the model file. Before either
// reader below takes the file, its JSON is checked against the glTF 2.0
// schema (GltfSchema.h: the version, types, indices, extensions), and a model
// with nothing to draw is refused rather than loaded empty. Files, buffers
// and images are regular files of at most 256 MiB as read.
//
// A .glb of only what the loader uses (one buffer in its BIN chunk, no
// images, textures or extensions) is read without tinygltf's parser
// (GlbReader.h), to the same model; any other file goes through tinygltf.

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class Object;
class ModelClips;
class Mesh;

struct LoadedModel {
  std::unique_ptr<Object> root;  // a template: in no scene
  std::shared_ptr<ModelClips> clips;
  unsigned long long fileBytes = 0;  // the model file's size
};

// Read the model `file` (content-root relative, with its extension) under the
// canonical `root`; the template root is named `name`. Raises LoadError.
// With `vertexDataOnDemand` the meshes' vertex data is read from the file's
// buffers (kept for it) when first drawn, and its errors are found then.
LoadedModel LoadGltfModel(const std::filesystem::path& root, const std::string& file, const std::string& name,
                          bool vertexDataOnDemand = false);

// Read the mesh file `file`, whose content is `bytes` (a .glb of one mesh, as
// the content generator writes them), into a mesh named `name`: its
// primitives are the sub-meshes, in the file's own space (node placements,
// materials and skins are not read), with the same checks and errors as a
// model's meshes. Raises LoadError.
Mesh LoadGltfMesh(const std::filesystem::path& root, const std::string& file, const std::string& bytes,
                  const std::string& name);

}  // namespace engine
