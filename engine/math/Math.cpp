#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Portable.h"

namespace engine::math {

namespace {
constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;
}  // namespace

float Clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

Quat AngleAxis(float degrees, Vec3 axis) {
  float len = glm::length(axis);
  if (len < kEpsilon) return Identity();
  // The half angle's sine and cosine by the engine's own functions, so that a rotation made
  // from angles is the same to the bit on every platform.
  const double half = static_cast<double>(degrees * kDeg2Rad) * 0.5;
  const Vec3 a = axis / len;
  const float s = static_cast<float>(PortableSin(half));
  return Quat(static_cast<float>(PortableCos(half)), a.x * s, a.y * s, a.z * s);
}

Quat FromEuler(Vec3 d) {
  // z first, then x, then y, all about the parent's axes.
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

float Repeat360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its input: -30 stays -30 there and becomes 330 here.
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r = 0;  // -tiny + 360 rounds to 360
  return r;
}

Vec3 ToEuler(Quat q) {
  q = glm::normalize(q);
  // Columns of R = Ry Rx Rz: right = R(1,0,0), up = R(0,1,0), forward = R(0,0,1).
  Vec3 f = q * Vec3(0, 0, 1);
  Vec3 r = q * Vec3(1, 0, 0);
  Vec3 u = q * Vec3(0, 1, 0);
  float sx = std::clamp(-f.y, -1.0f, 1.0f);
  // The engine's own inverse functions: angles read back are the same to the bit everywhere.
  auto atan2 = [](float a, float b) { return static_cast<float>(PortableAtan2(a, b)); };
  float x = static_cast<float>(PortableAsin(sx));
  float y, z;
  if (std::fabs(sx) < 0.999999f) {
    y = atan2(f.x, f.z);
    z = atan2(r.y, u.y);
  } else {
    // Gimbal lock: fold the whole turn about the vertical into y.
    z = 0;
    y = atan2(-r.z, r.x);
  }
  return {Repeat360(x * kRad2Deg), Repeat360(y * kRad2Deg), Repeat360(z * kRad2Deg)};
}

// From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it stays 340 and becomes -20.
float DeltaAngle(float a, float b) {
  float d = Repeat360(b - a);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

Vec3 LerpAngles(Vec3 a, Vec3 b, float t) {
  return {LerpAngle(a.x, b.x, t), LerpAngle(a.y, b.y, t), LerpAngle(a.z, b.z, t)};
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
  t = Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  if (la < kEpsilon || lb < kEpsilon) return a + (b - a) * t;
  Vec3 da = a / la, db = b / lb;
  float cosAngle = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
  float angle = static_cast<float>(PortableAcos(cosAngle));
  float len = la + (lb - la) * t;
  if (angle < 1e-6f) return da * len;
  Vec3 axis = glm::cross(da, db);
  if (glm::length(axis) < 1e-6f) {
    // Opposite directions: any perpendicular axis turns the same half circle.
    axis = glm::cross(da, Vec3(1, 0, 0));
    if (glm::length(axis) < 1e-6f) axis = glm::cross(da, Vec3(0, 1, 0));
  }
  Quat turn = AngleAxis(angle * t * kRad2Deg, axis);
  return (turn * da) * len;
}

Quat Slerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  float cosAngle = glm::dot(a, b);
  if (cosAngle < 0) b = -b, cosAngle = -cosAngle;  // shortest arc
  // Nearly the same rotation: a straight blend (the sine below would divide by almost 0).
  if (cosAngle > 1.0f - glm::epsilon<float>()) return glm::normalize(a + (b - a) * t);
  // By the engine's own functions, so that a turn in between is the same to the bit everywhere.
  const double angle = PortableAcos(cosAngle), s = PortableSin(angle);
  const float wa = static_cast<float>(PortableSin((1.0 - t) * angle) / s);
  const float wb = static_cast<float>(PortableSin(t * angle) / s);
  return glm::normalize(a * wa + b * wb);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float dist = glm::length(d);
  // The zero test matters for a negative maxDelta: it keeps d / dist from dividing by zero.
  if (dist <= maxDelta || dist == 0.0f) return target;
  return current + d / dist * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float Angle(Quat a, Quat b) {
  float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * static_cast<float>(PortableAcos(d)) * kRad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle <= maxDegrees || angle == 0.0f) return to;
  return Slerp(from, to, maxDegrees / angle);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < kEpsilon) return Identity();
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < kEpsilon) {
    // Up parallel to forward: pick any right-hand side.
    r = glm::cross(Vec3(1, 0, 0), f);
    if (glm::length(r) < kEpsilon) r = glm::cross(Vec3(0, 0, 1), f);
  }
  r = glm::normalize(r);
  // Already unit length, because f and r are perpendicular unit vectors.
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: the rotated x, y and z axes
  return glm::normalize(glm::quat_cast(m));
}

bool Approximately(Vec3 a, Vec3 b) { return glm::length(a - b) < kEpsilon; }

}  // namespace engine::math
