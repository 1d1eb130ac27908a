/*
 * Checks mesh data on the CPU, interleaves it and uploads it to GL buffers described by one vertex
 * array. The constructor fixes the attribute layout and whether the mesh is skinned, then fills
 * the buffers through Update, which can later replace the contents with another vertex or index
 * count. Joints and weights travel in a second buffer that exists only for skinned meshes.
 * Validation comes before GL work in both paths.
 */
#include "app/viewer/GlMesh.h"

#include <cstddef>

namespace salon::app::viewer {
namespace {

// Interleaved vertex: one buffer, one upload.
struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec4 colour;
};

}  // namespace

void GlMesh::Validate(const std::string& name, const MeshData& d) {
  const size_t n = d.positions.size();
  // A count of 0 means the attribute is absent, which is allowed; otherwise there must be one
  // entry per position.
  auto sized = [&](size_t count, const char* what) {
    if (count != 0 && count != n)
      throw ViewerError("mesh " + name + ": " + std::to_string(count) + " " + what + " for " + std::to_string(n) +
                        " positions");
  };
  sized(d.normals.size(), "normals");
  sized(d.uvs.size(), "uvs");
  sized(d.colours.size(), "colours");
  sized(d.joints.size(), "joint sets");
  // Update reads joints and weights by the same index, so neither may be longer or missing alone.
  if (d.joints.size() != d.weights.size())
    throw ViewerError("mesh " + name + ": " + std::to_string(d.weights.size()) + " weight sets for " +
                      std::to_string(d.joints.size()) + " joint sets");
  if (d.indices.size() % 3 != 0)
    throw ViewerError("mesh " + name + ": " + std::to_string(d.indices.size()) + " indices is not whole triangles");
  // An index equal to the vertex count is already out of range: 4 vertices allow 0 to 3. The GPU
  // would otherwise fetch past the vertex buffer.
  for (size_t i = 0; i < d.indices.size(); ++i)
    if (d.indices[i] >= n)
      throw ViewerError("mesh " + name + ": index " + std::to_string(i) + " is " + std::to_string(d.indices[i]) +
                        ", past the " + std::to_string(n) + " vertices");
}

GlMesh::GlMesh(std::string name, const MeshData& data, bool dynamic) : name_(std::move(name)), dynamic_(dynamic) {
  // Done before any GL name is generated, as the destructor would not run to free them after a
  // throw.
  Validate(name_, data);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The vertex array records this binding, so it must be bound first. The array buffer is instead
  // captured by each glVertexAttribPointer call, which is why skinVbo_ can be bound later without
  // disturbing attributes 0 to 3.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  // Locations 0 to 5 are a contract with the shaders: position, normal, uv, colour, joints,
  // weights. With unpadded vectors a vertex is 12 floats, 48 bytes, with offsets 0, 12, 24 and 32.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, colour)));
  if (!data.joints.empty()) {
    // Joints and weights in a buffer of their own: unskinned meshes carry none.
    skinned_ = true;
    glGenBuffers(1, &skinVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, skinVbo_);
    const auto skinStride = static_cast<GLsizei>(2 * sizeof(glm::vec4));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, skinStride, nullptr);
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, skinStride, reinterpret_cast<void*>(sizeof(glm::vec4)));
  }
  glBindVertexArray(0);
  Update(data);
}

GlMesh::~GlMesh() {
  glDeleteBuffers(1, &ebo_);
  glDeleteBuffers(1, &vbo_);
  if (skinVbo_) glDeleteBuffers(1, &skinVbo_);
  glDeleteVertexArrays(1, &vao_);
}

void GlMesh::Update(const MeshData& d) {
  Validate(name_, d);
  std::vector<Vertex> vertices(d.positions.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    vertices[i].position = d.positions[i];
    // Absent attributes get neutral values, so the one vertex layout serves every mesh: a normal
    // along +z, uv 0 and white.
    vertices[i].normal = d.normals.empty() ? glm::vec3(0, 0, 1) : d.normals[i];
    vertices[i].uv = d.uvs.empty() ? glm::vec2(0) : d.uvs[i];
    vertices[i].colour = d.colours.empty() ? glm::vec4(1) : d.colours[i];
  }
  const GLenum usage = dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // Brings back ebo_ as the element buffer; without it, the index upload below would go to
  // whichever vertex array was bound.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(), usage);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)), d.indices.data(),
               usage);
  if (skinned_) {
    // Validate accepts empty joints, but this mesh's attributes 4 and 5 stay enabled, and a stale
    // skin buffer could be shorter than the new vertices. A mesh created without joints stays
    // unskinned, and any given later are not uploaded.
    if (d.joints.size() != d.positions.size())
      throw ViewerError("mesh " + name_ + ": a skinned mesh keeps its joints and weights when it changes");
    std::vector<glm::vec4> skin;
    skin.reserve(2 * d.joints.size());
    for (size_t i = 0; i < d.joints.size(); ++i) {
      // Joints and weights alternate, matching the stride of two vec4 set in the constructor.
      skin.push_back(d.joints[i]);
      skin.push_back(d.weights[i]);
    }
    glBindBuffer(GL_ARRAY_BUFFER, skinVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skin.size() * sizeof(glm::vec4)), skin.data(), usage);
  }
  glBindVertexArray(0);
  vertexCount_ = static_cast<int>(vertices.size());
  indexCount_ = static_cast<int>(d.indices.size());
  CheckGl(("uploading mesh " + name_).c_str());
}

}  // namespace salon::app::viewer
