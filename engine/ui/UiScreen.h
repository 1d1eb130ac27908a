#pragma once
// The screen size the interface lays itself out for, in pixels.
//
// Headless runs use the project's screenWidth/screenHeight; the viewer sets
// the window's size as an override.

namespace engine {

class UiScreen {
 public:
  // Return the screen width in pixels (the override, else the project setting).
  static int Width();
  // Return the screen height in pixels (the override, else the project setting).
  static int Height();
  // Set the size the viewer draws at; sizes below one pixel raise the engine error.
  static void SetSize(int width, int height);
  // Drop the override: the project settings apply again.
  static void ClearSize();
};

}  // namespace engine
