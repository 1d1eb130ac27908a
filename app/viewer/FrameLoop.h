#pragma once
// The two frame loops every front end of the viewer runs: interactive (the
// frame delta measured and capped, the overlay's pause, step and time scale)
// and measuring (fixed delta, as fast as possible, frame times printed).

#include <functional>

#include <glm/vec2.hpp>

#include "app/viewer/Viewer.h"
#include "app/viewer/Window.h"

namespace salon::app::viewer {

class Overlay;

// What is shown: moved on by a game delta (with the window's pointer, when
// there is one) and drawn into a frame of a size, the last frame's seconds given.
struct Shown {
  std::function<void(double dt, const PointerState* pointer)> advance;
  std::function<void(glm::ivec2 size, double lastFrameSeconds)> draw;
};

// Run until the window closes; return the exit status.
int RunInteractive(Window& window, const Shown& shown, Overlay* overlay);

// Run options.measureFrames frames at the fixed delta and print their times; `what` names what was shown.
int RunMeasure(const ViewerOptions& options, Window& window, const Shown& shown, const char* what);

}  // namespace salon::app::viewer
