#pragma once
// The screen size in pixels of the running world: the project's screenWidth x
// screenHeight (the size of headless runs) unless a front end sets its
// window size. The size belongs to the world (engine/runtime/Services.h), so
// it ends with it.

namespace engine {

class Screen {
 public:
  // Return the width in pixels (540 when no world is running).
  static int Width();
  // Return the height in pixels (960 when no world is running).
  static int Height();
  // Return width / height.
  static float Aspect();
  // Set the size the front end draws at (the viewer's window); non-positive
  // sizes are refused, and so is a call when no world is running.
  static void SetSize(int width, int height);
  // Drop the size set by SetSize: the project settings count again (nothing without a world).
  static void ResetSize();
};

}  // namespace engine
