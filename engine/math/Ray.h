#pragma once
// A ray: an origin and a unit direction, for ray casts and screen picking.

#include "engine/math/Math.h"

namespace engine {

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length

  Ray() = default;
  // Make a ray; the direction is normalised (a zero direction stays zero).
  Ray(Vec3 o, Vec3 d) : origin(o), direction(glm::length(d) > 0 ? glm::normalize(d) : d) {}
  // Return the point at `distance` along the ray.
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
