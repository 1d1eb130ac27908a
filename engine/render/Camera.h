#pragma once
// Cameras: a perspective view of the scene from the object's placement,
// looking along its +z with +y up (left-handed, like the rest of the engine).
//
// Screen points are pixels with the origin at the bottom-left and y up, as the
// pointer reports them; the aspect comes from the screen size (Screen.h). The
// main camera is the first enabled camera on an active object tagged
// "MainCamera" that draws to the screen.
//
// A camera with a target texture (a render target, Texture.h) draws into that
// texture instead of the screen: its aspect and its screen points are the
// texture's. Only the viewer draws; headless runs keep the maths alone.

#include <memory>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/behaviour/Behaviour.h"
#include "engine/math/Ray.h"

namespace engine {

class Camera : public Behaviour {
 public:
  float fieldOfView = 60;       // vertical, degrees
  float nearClipPlane = 0.3f;   // distance of the near plane along +z
  float farClipPlane = 1000;    // distance of the far plane along +z
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  // The render target this camera draws into; none draws to the screen.
  std::shared_ptr<Texture> targetTexture;

  static void Declare(Describe<Camera>& d);

  // Return the main camera (first enabled camera on an active object tagged "MainCamera"), or absent.
  static Handle<Camera> Main();

  // Return the enabled cameras on active objects that draw into `target`, in the order they were enabled.
  static std::vector<Handle<Camera>> DrawingInto(const Texture& target);

  // Return the width / height of what the camera draws into (the screen or its target texture).
  float Aspect() const;
  // Return the width and height in pixels of what the camera draws into.
  int PixelWidth() const;
  int PixelHeight() const;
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
