/*
 * Turns JSON numbers into 32-bit floats and vectors, trying a quick read of the whole array first
 * and going element by element only to report which one is wrong.
 */
#include "engine/reflect/FieldTraits.h"

#include <cmath>

namespace engine::detail {

namespace {
// The bound lies just under the largest float, so the cast after this test cannot overflow.
bool IsFloat(double d) { return std::isfinite(d) && std::fabs(d) <= 3.4e38; }
}  // namespace

bool ReadFloats(JsonValue j, float* out, int n) {
  double d[4];
  if (n > 4 || j.ReadNumbers(d, n) != n) return false;
  for (int i = 0; i < n; ++i) {
    // A refused element leaves the ones before it already written to `out`.
    if (!IsFloat(d[i])) return false;
    out[i] = static_cast<float>(d[i]);
  }
  return true;
}

float LoadFloat(JsonValue j, LoadContext& c) {
  if (!j.IsNumber()) c.Fail("a number");
  double d = j.GetDouble();
  if (!IsFloat(d)) c.Fail("a finite 32-bit float");
  return static_cast<float>(d);
}

Vec3 LoadVec3(JsonValue j, LoadContext& c) {
  Vec3 v;
  if (ReadFloats(j, &v.x, 3)) return v;  // the common case in one step; the rest names the problem
  if (!j.IsArray() || j.Size() != 3) c.Fail("an array of 3 numbers");
  int i = 0;
  for (JsonValue x : j.Items()) {
    c.Push(std::to_string(i));
    v[i++] = LoadFloat(x, c);
    c.Pop();
  }
  return v;
}

}  // namespace engine::detail
