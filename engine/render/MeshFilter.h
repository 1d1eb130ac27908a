#pragma once
// The mesh of an object, drawn by its MeshRenderer (and used to dress particles).

#include <memory>

#include "engine/assets/Mesh.h"
#include "engine/scene/Object.h"

namespace engine {

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;

  static void Declare(Describe<MeshFilter>& d) { d.Name("MeshFilter").Field("mesh", &MeshFilter::mesh); }

  // Return the mesh (shared, never copied).
  std::shared_ptr<Mesh> SharedMesh() const { return mesh; }
  // Set the mesh.
  void SetSharedMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
};

}  // namespace engine
