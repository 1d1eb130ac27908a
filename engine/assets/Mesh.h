#pragma once
// Meshes: the built-in primitives (cube, sphere, cylinder, capsule, quad,
// plane) and meshes of content files. A primitive's bounds are known at once
// and its vertex data is generated on first use (the viewer), so headless
// runs never build it. A content mesh may likewise be read on first use
// (`Mesh(path, read)`): everything but HasData and AssetPath reads it then.
//
// Primitive sizes, in local units: cube 1 x 1 x 1; sphere diameter 1;
// cylinder and capsule diameter 1, height 2 along y; quad 1 x 1 in the xy
// plane facing -z; plane 10 x 10 in the xz plane facing +y. All centred on the
// origin. Triangles wind clockwise seen from the front (left-handed space).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

namespace engine {

enum class PrimitiveType { Cube, Sphere, Cylinder, Capsule, Quad, Plane };

// A run of the triangle list drawn with one material slot.
struct SubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

// The most joints one skinned mesh may use (the viewer's skinning limit).
constexpr int kMaxJoints = 64;

struct MeshData {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<Vec2> uvs;
  std::vector<uint32_t> indices;  // three per triangle
  // Skinning (models): up to four joints a vertex with their weights (summing
  // to 1), and per joint the matrix from the mesh's space to the joint's in
  // the bind pose. Empty for meshes that are not skinned.
  std::vector<std::array<uint16_t, 4>> joints;
  std::vector<Vec4> weights;
  std::vector<Mat4> bindPoses;
  // Sub-meshes, one per material slot; empty: one over all the indices.
  std::vector<SubMesh> subMeshes;
};

class Mesh {
 public:
  static constexpr const char* kKind = "mesh";

  // Make a primitive mesh.
  Mesh(std::string name, PrimitiveType type);
  // Make a mesh from vertex data (normals, uvs and skinning may be empty); raises
  // the engine error for bad indices, sub-meshes or joints.
  Mesh(std::string name, MeshData data);
  // Make a mesh whose data `read` gives on first use: the mesh it returns
  // (name and data) becomes this one; its errors (LoadError for bad content)
  // reach whoever first asked. `name` stands until then.
  Mesh(std::string name, std::function<Mesh()> read);

  // Return the primitive type of a built-in name ("Cube", "cube", ...), or nothing.
  static std::optional<PrimitiveType> PrimitiveByName(const std::string& name);
  // Return the name of a primitive type ("Cube", ...).
  static const char* PrimitiveName(PrimitiveType type);

  const std::string& Name() const {
    Ready();
    return name_;
  }
  void SetName(std::string n) { name_ = std::move(n); }
  // Return the content path it was loaded from ("" when made in code).
  const std::string& AssetPath() const { return assetPath_; }
  // Return the primitive type, or nothing for a mesh of vertex data.
  std::optional<PrimitiveType> Primitive() const {
    Ready();
    return primitive_;
  }
  // Return the bounds in local space.
  const Bounds& GetBounds() const {
    Ready();
    return bounds_;
  }
  // Return the vertex data, generating a primitive's on first use.
  const MeshData& Data() const;
  // Return the number of sub-meshes (1 when the data names none).
  int SubMeshCount() const;
  // Return whether the mesh is skinned (joints, weights and bind poses).
  bool Skinned() const {
    Ready();
    return hasData_ && !data_.bindPoses.empty() && !data_.joints.empty();
  }
  // Return whether the vertex data exists yet (nothing is read or made).
  bool HasData() const { return hasData_; }

 private:
  friend class AssetCache;
  // Read data still to be read (a primitive's is made by Data alone).
  void Ready() const {
    if (read_) ReadNow();
  }
  void ReadNow() const;
  mutable std::string name_;
  std::string assetPath_;
  mutable std::optional<PrimitiveType> primitive_;
  mutable Bounds bounds_;
  mutable bool hasData_ = false;
  mutable MeshData data_;
  mutable std::function<Mesh()> read_;  // set until the data is read
};

// Return the vertex data of a primitive.
MeshData BuildPrimitive(PrimitiveType type);

}  // namespace engine
