#pragma once
// Triangle meshes on the GPU: the vertex data the renderer draws.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "app/viewer/Gl.h"

namespace salon::app::viewer {

// A mesh as the CPU has it. Normals, uvs and colours are either empty or one
// per position; indices are triangles (three per face) into the positions.
// Uvs follow the image convention of GlTexture: (0, 0) is the image's bottom-left.
struct MeshData {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colours;  // per vertex; empty is white
  std::vector<uint32_t> indices;
  // Skinning: four joint indices (whole numbers, below 64) and their weights
  // per vertex, or both empty.
  std::vector<glm::vec4> joints;
  std::vector<glm::vec4> weights;
};

class GlMesh {
 public:
  // Upload `data`; `name` names the mesh in errors. Raises ViewerError on bad data.
  GlMesh(std::string name, const MeshData& data, bool dynamic = false);
  ~GlMesh();
  GlMesh(const GlMesh&) = delete;
  GlMesh& operator=(const GlMesh&) = delete;

  // Replace the vertex data (meshes that change every frame: particles, trails).
  void Update(const MeshData& data);
  // Return the number of indices.
  int IndexCount() const { return indexCount_; }
  // Return the number of vertices.
  int VertexCount() const { return vertexCount_; }
  // Return the name given at upload.
  const std::string& Name() const { return name_; }
  // Return whether the vertices carry joints and weights.
  bool Skinned() const { return skinned_; }
  // Return the GL vertex array.
  GLuint VertexArray() const { return vao_; }

  // Raise ViewerError naming `name` when `data` is not a valid mesh.
  static void Validate(const std::string& name, const MeshData& data);

 private:
  std::string name_;
  bool dynamic_;
  GLuint vao_ = 0, vbo_ = 0, ebo_ = 0, skinVbo_ = 0;
  bool skinned_ = false;
  int indexCount_ = 0, vertexCount_ = 0;
};

}  // namespace salon::app::viewer
