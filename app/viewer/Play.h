#pragma once
// `salon play`: the game in a window, driven by mouse or touch, on the same
// session and frame loop as the headless runner; or one frame at a fixed game
// time written to a PNG; or a frame-time measurement.

#include "app/Session.h"
#include "app/viewer/Viewer.h"

namespace salon::app::viewer {

struct PlayOptions {
  ViewerOptions view;
  SessionOptions session;
  bool seedGiven = false;  // without --seed an interactive game draws a fresh seed
};

// Run the game; return one of the viewer's exit statuses.
int RunPlay(PlayOptions options);

struct PointerState;

// Hand the window's pointer to the engine, as the next frame's input.
void FeedPointer(engine::World& world, const PointerState& pointer);

}  // namespace salon::app::viewer
