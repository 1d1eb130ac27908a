#pragma once
// An axis-aligned box in world space: a centre and a full size.

#include "engine/math/Math.h"

namespace engine {

struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 size{0, 0, 0};

  // Return half the size.
  Vec3 Extents() const { return size * 0.5f; }
  // Return the corner with the smallest coordinates.
  Vec3 Min() const { return center - size * 0.5f; }
  // Return the corner with the largest coordinates.
  Vec3 Max() const { return center + size * 0.5f; }
  // Return whether the point lies inside or on the box.
  bool Contains(Vec3 p) const {
    Vec3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }
  // Return whether two boxes overlap or touch.
  bool Intersects(const Bounds& o) const {
    Vec3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
    return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
  }
  // Return the box spanning two corners in any order.
  static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, glm::abs(hi - lo)}; }
};

}  // namespace engine
