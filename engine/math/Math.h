#pragma once
// The engine's space and maths conventions on top of glm.
//
// Left-handed, +y up, +z forward, +x right. Angles are degrees at every
// interface, rotations are stored as quaternions. Euler angles (x, y, z) rotate
// about z, then x, then y, in the parent's axes.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA colour with float channels in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace math {

constexpr float kEpsilon = 0.00001f;

// Return the identity rotation.
inline Quat Identity() { return Quat(1, 0, 0, 0); }

// Return t clamped to [0, 1].
float Clamp01(float t);

// Return the rotation of `degrees` about `axis` (need not be unit length).
Quat AngleAxis(float degrees, Vec3 axis);

// Return the rotation made from Euler angles in degrees (z, then x, then y).
Quat FromEuler(Vec3 degrees);

// Return the Euler angles of a rotation, each in [0, 360), x within [0, 90] or [270, 360).
Vec3 ToEuler(Quat q);

// Return `degrees` wrapped into [0, 360).
float Repeat360(float degrees);

// Return the shortest signed difference from a to b in degrees, in (-180, 180].
float DeltaAngle(float a, float b);

// Return the angle interpolation a + DeltaAngle(a, b) * clamp01(t).
float LerpAngle(float a, float b, float t);

// Return the per-component angle interpolation of two Euler vectors.
Vec3 LerpAngles(Vec3 a, Vec3 b, float t);

// Return the linear interpolation with t clamped to [0, 1].
Vec3 Lerp(Vec3 a, Vec3 b, float t);

// Return the spherical interpolation: direction turned, length lerped; plain lerp for a zero-length end.
Vec3 Slerp(Vec3 a, Vec3 b, float t);

// Return the shortest-arc rotation slerp with t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);

// Return current moved towards target by at most maxDelta, never overshooting.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);

// Return the float moved towards target by at most maxDelta.
float MoveTowards(float current, float target, float maxDelta);

// Return the angle in degrees between two rotations.
float Angle(Quat a, Quat b);

// Return from turned towards to by at most maxDegrees, never overshooting.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);

// Return the rotation whose +z looks along forward with +y as close to up as possible.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));

// Return whether two vectors are closer than 0.00001.
bool Approximately(Vec3 a, Vec3 b);

}  // namespace math
}  // namespace engine
