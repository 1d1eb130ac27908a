#pragma once
// An axis-aligned rectangle: corner (x, y) at the minimum, width and height.
// Interface rectangles are in canvas units or, on screen, in pixels with the
// origin at the bottom left and y up.

#include <algorithm>

#include "engine/math/Math.h"

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  // Return the rectangle spanned by two corners, in any order.
  static Rect FromCorners(Vec2 a, Vec2 b) {
    Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  // Return the minimum corner.
  Vec2 Min() const { return {x, y}; }
  // Return the maximum corner.
  Vec2 Max() const { return {x + width, y + height}; }
  // Return the size.
  Vec2 Size() const { return {width, height}; }
  // Return the centre.
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Return whether the point lies inside or on the edge; an empty rectangle holds nothing.
  bool Contains(Vec2 p) const {
    return width > 0 && height > 0 && p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
