#pragma once
// What the viewer shows until the scene is drawn: a few lit, coloured,
// rotating shapes, a textured quad, filled bars and wrapped text. Everything
// is a function of the demo's clock, so a frame at a given time is repeatable.

#include <glm/vec2.hpp>

#include "app/viewer/Renderer.h"
#include "app/viewer/Window.h"

namespace salon::app::viewer {

class ViewerDemo {
 public:
  // Load the demo's meshes, texture and font; raises ViewerError (a missing font names the file).
  ViewerDemo(Renderer& renderer, const std::string& contentDir);

  // Move the demo's clock on by `dt` seconds.
  void Advance(double dt) { time_ += dt; }
  // Return the demo's clock.
  double Time() const { return time_; }
  // Draw one frame of `size` pixels.
  void Draw(glm::ivec2 size, const PointerState& pointer, double frameSeconds);

 private:
  Renderer& renderer_;
  double time_ = 0;
};

}  // namespace salon::app::viewer
