#pragma once
// What the player sees of the stages, for tests that act only on the drawn
// picture: the screen points (pixels, origin bottom-left) of an object's mesh
// projected through the main camera, and the screen shapes the game supports.

#include <string>

#include "engine/math/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/runtime/Screen.h"
#include "engine/scene/Object.h"
#include "engine/ui/Rect.h"

namespace salon::test {

struct ScreenShape {
  int width;
  int height;
};
inline std::string ShapeName(const ScreenShape& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// Sets the screen size for a test's lifetime (the interface and the camera's aspect follow it).
class ScreenSize {
 public:
  explicit ScreenSize(ScreenShape s) { engine::Screen::SetSize(s.width, s.height); }
  ~ScreenSize() { engine::Screen::ResetSize(); }
  ScreenSize(const ScreenSize&) = delete;
  ScreenSize& operator=(const ScreenSize&) = delete;
};

// Return the local bounds of the mesh an object draws.
inline engine::Bounds MeshBounds(const engine::Object& o) {
  return o.GetComponent<engine::MeshFilter>()->SharedMesh()->GetBounds();
}

// Return the screen point (pixels) and depth of a point of `o`'s mesh space.
inline engine::Vec3 Drawn(const engine::Object& o, engine::Vec3 meshPoint) {
  return engine::Camera::Main()->WorldToScreenPoint(o.TransformPoint(meshPoint));
}

// Return the screen point of the middle of `o`'s mesh.
inline engine::Vec3 DrawnCentre(const engine::Object& o) { return Drawn(o, MeshBounds(o).center); }

// Return the screen point of the middle of the bottom face of `o`'s mesh (a blade's edge).
inline engine::Vec3 DrawnBottom(const engine::Object& o) {
  const engine::Bounds b = MeshBounds(o);
  return Drawn(o, {b.center.x, b.Min().y, b.center.z});
}

// Return whether two screen rectangles share more than an edge.
inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// Return whether `in` lies inside `out` (half a pixel of rounding allowed).
inline bool Inside(const engine::Rect& in, const engine::Rect& out) {
  return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.width <= out.x + out.width + 0.5f &&
         in.y + in.height <= out.y + out.height + 0.5f;
}

}  // namespace salon::test
