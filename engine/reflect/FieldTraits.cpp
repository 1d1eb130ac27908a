/*
 * Reads finite floats and three-element vectors from JSON, rejecting anything else through the
 * load context.
 */
#include "engine/reflect/FieldTraits.h"

#include <cmath>

namespace engine::detail {

float LoadFloat(const nlohmann::json& j, LoadContext& c) {
  if (!j.is_number()) c.Fail("a number");
  double d = j.get<double>();
  // Checked as a double, before the cast: 1e39 is an ordinary double but lies outside float's
  // range.
  if (!std::isfinite(d) || std::fabs(d) > 3.4e38) c.Fail("a finite 32-bit float");
  return static_cast<float>(d);
}

Vec3 LoadVec3(const nlohmann::json& j, LoadContext& c) {
  if (!j.is_array() || j.size() != 3) c.Fail("an array of 3 numbers");
  Vec3 v;
  for (int i = 0; i < 3; ++i) {
    c.Push(std::to_string(i));
    v[i] = LoadFloat(j[static_cast<size_t>(i)], c);
    c.Pop();
  }
  return v;
}

}  // namespace engine::detail
