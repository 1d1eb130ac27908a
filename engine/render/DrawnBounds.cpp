/*
 * Folds the world corners of drawn meshes' boxes into one enclosing box, which can be looser than
 * the meshes themselves. One shared walk over the renderers feeds each corner to a lambda; the
 * screen version projects it through the camera first.
 */
#include "engine/render/DrawnBounds.h"

#include <array>
#include <limits>

#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Return the mesh a renderer draws, or none.
std::shared_ptr<Mesh> DrawnMesh(const Renderer& r) {
  // A skinned renderer answers with its own mesh, even a null one, without falling back to a
  // MeshFilter.
  if (auto skinned = dynamic_cast<const SkinnedMeshRenderer*>(&r)) return skinned->SharedMesh();
  auto filter = r.GetObject().GetComponent<MeshFilter>();
  return filter ? filter->SharedMesh() : nullptr;
}

// Call `corner` with each world corner of each drawn mesh's local box under `o`; return whether any was drawn.
template <class F>
bool ForEachDrawnCorner(const Object& o, F&& corner) {
  bool any = false;
  for (Renderer* r : o.GetComponentsInChildren<Renderer>()) {
    if (!r->enabled || !r->GetObject().ActiveInHierarchy()) continue;
    auto mesh = DrawnMesh(*r);
    if (!mesh) continue;
    const Bounds& b = mesh->GetBounds();
    const Mat4 m = r->GetObject().LocalToWorld();
    const Vec3 lo = b.Min(), hi = b.Max();
    for (int i = 0; i < 8; ++i) {
      // Bits 0, 1 and 2 of i pick the high side in x, y and z: i = 5 gives (hi.x, lo.y, hi.z).
      const Vec3 local(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
      corner(Vec3(m * Vec4(local, 1)));
    }
    any = true;
  }
  return any;
}

}  // namespace

std::optional<Bounds> DrawnWorldBounds(const Object& o) {
  // Starts inverted, so the first corner sets both ends.
  Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  const bool any = ForEachDrawnCorner(o, [&](Vec3 p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  });
  if (!any) return std::nullopt;
  return Bounds::FromMinMax(lo, hi);
}

std::optional<ScreenBox> DrawnScreenBounds(const Object& o, const Camera& camera) {
  Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  bool behind = false;
  const bool any = ForEachDrawnCorner(o, [&](Vec3 p) {
    const Vec3 s = camera.WorldToScreenPoint(p);
    // Dividing by a negative depth mirrors x and y, so one such corner voids the whole box.
    if (s.z <= 0) behind = true;
    lo = glm::min(lo, Vec2(s.x, s.y));
    hi = glm::max(hi, Vec2(s.x, s.y));
  });
  if (!any || behind) return std::nullopt;
  return ScreenBox{lo, hi};
}

}  // namespace engine
