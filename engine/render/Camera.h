#pragma once
// Cameras: a perspective view of the scene from the object's placement,
// looking along its +z with +y up (left-handed, like the rest of the engine).
//
// Screen points are pixels with the origin at the bottom-left and y up, as the
// pointer reports them; the aspect comes from the screen size (Screen.h). The
// main camera is the first enabled camera on an active object tagged
// "MainCamera".

#include "engine/behaviour/Behaviour.h"
#include "engine/math/Ray.h"

namespace engine {

class Camera : public Behaviour {
 public:
  float fieldOfView = 60;       // vertical, degrees
  float nearClipPlane = 0.3f;   // distance of the near plane along +z
  float farClipPlane = 1000;    // distance of the far plane along +z
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

  static void Declare(Describe<Camera>& d);

  // Return the main camera (first enabled camera on an active object tagged "MainCamera"), or absent.
  static Handle<Camera> Main();

  // Return the screen's width / height.
  float Aspect() const;
  // Return the ray from the near plane through a screen point (pixels, origin bottom-left).
  Ray ScreenPointToRay(Vec2 pixel) const;
  // Return the world point at a screen point (x, y in pixels) and a depth z along the view direction.
  Vec3 ScreenToWorldPoint(Vec3 pixelAndDepth) const;
  // Return the screen point (pixels) of a world point, with z its depth along the view direction.
  Vec3 WorldToScreenPoint(Vec3 world) const;

  // Return the world-to-view matrix (view space: +x right, +y up, +z forward).
  Mat4 ViewMatrix() const;
  // Return the view-to-clip matrix (GL clip space, depth -1 at the near plane, 1 at the far one).
  Mat4 ProjectionMatrix() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Return the planes and angle made safe for the maths (content may hold anything).
  float Near() const;
  float Far() const;
  float TanHalfFov() const;
};

}  // namespace engine
