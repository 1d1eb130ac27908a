/*
 * Keeps two lists indexed by slot: the current materials, and weak references to the copies this
 * renderer made. The shared setters change only the first list, so after an assignment the second
 * may still name an older copy. GetMaterial compares the two to decide whether a slot needs
 * copying, and both single-slot getters go through Slot for their checks.
 */
#include "engine/render/Renderer.h"

#include "engine/scene/ObjectFields.h"

namespace engine {

void Renderer::Declare(Describe<Renderer>& d) {
  d.Field("enabled", &Renderer::enabled).Field("materials", &Renderer::materials_);
}

void MeshRenderer::Declare(Describe<MeshRenderer>& d) { d.Name("MeshRenderer").Base<Renderer>(); }

void SkinnedMeshRenderer::Declare(Describe<SkinnedMeshRenderer>& d) {
  d.Name("SkinnedMeshRenderer")
      .Base<Renderer>()
      .Field("mesh", &SkinnedMeshRenderer::mesh)
      .Field("bones", &SkinnedMeshRenderer::bones)
      .Field("rootBone", &SkinnedMeshRenderer::rootBone);
}

std::shared_ptr<Material>& Renderer::Slot(int slot, const char* what) {
  if (slot < 0 || slot >= MaterialCount())
    throw Error(std::string(what) + ": material slot " + std::to_string(slot) + " is out of range for the renderer on " +
                GetObject().Path() + " (" + std::to_string(MaterialCount()) + " slots)");
  auto& m = materials_[static_cast<size_t>(slot)];
  if (!m) throw NullReferenceError("material slot " + std::to_string(slot) + " of the renderer on " + GetObject().Path() + " is empty");
  return m;
}

std::shared_ptr<Material> Renderer::GetSharedMaterial(int slot) const {
  // The cast only reuses Slot's checks; nothing is changed, and the caller gets its own
  // shared_ptr.
  return const_cast<Renderer*>(this)->Slot(slot, "GetSharedMaterial");
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m, int slot) {
  if (slot < 0 || slot > MaterialCount())
    throw Error("SetSharedMaterial: material slot " + std::to_string(slot) + " is out of range for the renderer on " +
                GetObject().Path() + " (" + std::to_string(MaterialCount()) + " slots)");
  // Growth is by one slot at a time: with 2 slots, slot 2 appends and slot 3 throws.
  if (slot == MaterialCount()) materials_.emplace_back();
  materials_[static_cast<size_t>(slot)] = std::move(m);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> ms) { materials_ = std::move(ms); }

std::shared_ptr<Material> Renderer::GetMaterial(int slot) {
  std::shared_ptr<Material>& m = Slot(slot, "GetMaterial");
  // own_ grows only here and never shrinks, so after the check in Slot the index below is in
  // range.
  if (own_.size() < materials_.size()) own_.resize(materials_.size());
  // The slot holds our copy only if it is the very one we made (a weak
  // reference: a freed copy never matches a new material at the same address).
  auto& own = own_[static_cast<size_t>(slot)];
  // Slot has already thrown on an empty slot, so an expired or unset reference, which locks to
  // null, cannot match.
  if (own.lock() == m) return m;
  // m refers to the slot itself, so this assignment replaces the material the renderer holds.
  m = m->Instance();
  own = m;
  return m;
}

std::vector<std::shared_ptr<Material>> Renderer::GetMaterials() {
  std::vector<std::shared_ptr<Material>> out;
  // Empty slots stay as nullptr to keep positions aligned; GetMaterial would throw on them.
  for (int i = 0; i < MaterialCount(); ++i) out.push_back(materials_[static_cast<size_t>(i)] ? GetMaterial(i) : nullptr);
  return out;
}

}  // namespace engine
