#pragma once
// Where the game is shown on a screen of any shape. The game is laid out for
// a portrait phone: on a screen from 9:16 to taller (9:19.5, 9:21) it fills
// the whole screen; on a wider one (landscape, a tablet, a desktop window) it
// shows a centred 9:16 portrait frame, the backdrop around it. Both front
// ends use it, so a headless run at a size lays the interface out as the
// viewer does at that size.

namespace salon::app {

struct ScreenFrame {
  int screenWidth = 0, screenHeight = 0;  // the whole screen, pixels
  int x = 0, y = 0;                        // the frame's bottom-left corner on the screen
  int width = 0, height = 0;               // the frame: what the game's cameras and canvases see

  // Return whether the frame is the whole screen.
  bool Whole() const { return x == 0 && y == 0 && width == screenWidth && height == screenHeight; }
};

// Return the game's frame on a screen of `width` x `height` pixels (both positive).
ScreenFrame FitPortrait(int width, int height);

}  // namespace salon::app
