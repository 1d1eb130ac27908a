#pragma once
// Cameras: a perspective view of the scene from the object's placement,
// looking along its +z with +y up (left-handed, like the rest of the engine).
//
// Screen points are pixels with the origin at the bottom-left and y up, as the
// pointer reports them; the aspect comes from the screen size (Screen.h). The
// main camera is the first enabled camera on an active object tagged
// "MainCamera" that draws to the screen.
//
// The field of view is the vertical angle at the project's reference aspect
// (its interface reference resolution, 9:16 for a portrait phone). On anything
// narrower (a taller phone: 9:19.5, 9:20, 9:21) the vertical angle is widened
// so that the horizontal one stays the reference one: a taller screen sees
// what the reference screen sees, and more above and below it. On anything as
// wide or wider the vertical angle is the field of view itself. The drawing,
// the screen points and the ray casts all take the angle from one place
// (TanHalfVertical), so what is judged is what is drawn.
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
  float fieldOfView = 60;       // vertical, degrees, at the reference aspect (widened on narrower screens)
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
  // Return the width / height below which the horizontal angle is kept: the project's reference resolution's.
  static float ReferenceAspect();
  // Return the vertical angle drawn in degrees: the field of view, widened on a screen narrower than the reference.
  float VerticalFieldOfView() const;
  // Return the horizontal angle drawn in degrees.
  float HorizontalFieldOfView() const;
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
  // Return the planes made safe for the maths (content may hold anything).
  float Near() const;
  float Far() const;
  // Return the tangent of half the vertical angle drawn: the one place the projection's angle comes from.
  float TanHalfVertical() const;
};

}  // namespace engine
