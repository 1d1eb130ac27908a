#pragma once
// Where an object is drawn on the screen: the box, in screen pixels (origin
// bottom-left), around the projected bounds of every mesh drawn under it. A
// mesh counts as drawn when its object is active and its renderer enabled.
// The bounds are the meshes' own local boxes (a built-in's known size; a
// content mesh's box, read with its vertices when first asked for), carried
// through each object's world placement; a skinned mesh's box is its bind pose
// at the renderer's object. Only the few objects asked about are read.

#include <optional>

#include "engine/math/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"

namespace engine {

// A box on the screen, in pixels (origin bottom-left, y up).
struct ScreenBox {
  Vec2 min{0, 0}, max{0, 0};
  // Return the centre.
  Vec2 Center() const { return (min + max) * 0.5f; }
};

// Return the world box around the meshes drawn under `o` (itself included), or nothing when none is drawn.
std::optional<Bounds> DrawnWorldBounds(const Object& o);

// Return the screen box of the meshes drawn under `o` seen through `camera`, or
// nothing when none is drawn or any of them lies behind the camera.
std::optional<ScreenBox> DrawnScreenBounds(const Object& o, const Camera& camera);

}  // namespace engine
