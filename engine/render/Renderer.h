#pragma once
// Renderers: what the viewer draws an object with. A renderer holds material
// slots.
//
// Shared materials are the slots as they are: reading or setting them never
// copies, so a change to a shared material shows on every renderer that holds
// it. Asking for a renderer's material gives its own copy instead, made on
// first access (named after the original followed by " (Instance)") and put in
// the slot; later asks return that same copy. Assigning a material stores it as
// given, and the next ask copies it again.
//
// Reading a slot that is empty or past the end raises the engine error.

#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/scene/Object.h"

namespace engine {

class Renderer : public Component {
 public:
  bool enabled = true;

  static void Declare(Describe<Renderer>& d);

  // Return the material of a slot as shared by every holder (no copy).
  std::shared_ptr<Material> GetSharedMaterial(int slot = 0) const;
  // Put `m` in a slot as it is (a slot one past the end is added).
  void SetSharedMaterial(std::shared_ptr<Material> m, int slot = 0);
  // Return every slot as it is (empty slots are nullptr).
  const std::vector<std::shared_ptr<Material>>& GetSharedMaterials() const { return materials_; }
  // Replace every slot.
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> ms);

  // Return this renderer's own copy of a slot's material, made on first access.
  std::shared_ptr<Material> GetMaterial(int slot = 0);
  // Put `m` in a slot as it is (the next GetMaterial copies it).
  void SetMaterial(std::shared_ptr<Material> m, int slot = 0) { SetSharedMaterial(std::move(m), slot); }
  // Return this renderer's own copy of every slot's material.
  std::vector<std::shared_ptr<Material>> GetMaterials();
  // Replace every slot.
  void SetMaterials(std::vector<std::shared_ptr<Material>> ms) { SetSharedMaterials(std::move(ms)); }
  // Return the number of slots.
  int MaterialCount() const { return static_cast<int>(materials_.size()); }

 private:
  std::shared_ptr<Material>& Slot(int slot, const char* what);
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<std::weak_ptr<Material>> own_;  // the copies this renderer made, by slot
};

// Draws the mesh of the object's MeshFilter.
class MeshRenderer : public Renderer {
 public:
  static void Declare(Describe<MeshRenderer>& d);
};

// Draws a skinned mesh with its own mesh reference (the customer figures).
// With bones, a skinned mesh follows them: bone i moves the vertices of
// joint i (the mesh's bind pose i), and the viewer blends up to four joints a
// vertex on the GPU. Without bones, or with a mesh that is not skinned, it
// draws like a MeshRenderer. The bones are ordinary objects (a model's rig);
// headless runs move them and never compute vertices.
class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> mesh;
  std::vector<Handle<Object>> bones;  // by joint index
  Handle<Object> rootBone;            // the rig's top bone (information: skinning uses `bones`)

  static void Declare(Describe<SkinnedMeshRenderer>& d);
  // Return the mesh (shared, never copied).
  std::shared_ptr<Mesh> SharedMesh() const { return mesh; }
  // Set the mesh.
  void SetSharedMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
};

}  // namespace engine
