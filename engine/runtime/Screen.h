#pragma once
// The screen size in pixels: the project's screenWidth x screenHeight (the
// size of headless runs) unless a front end sets its window size.

namespace engine {

class Screen {
 public:
  // Return the width in pixels.
  static int Width();
  // Return the height in pixels.
  static int Height();
  // Return width / height.
  static float Aspect();
  // Set the size the front end draws at (the viewer's window); non-positive sizes are refused.
  static void SetSize(int width, int height);
  // Drop the size set by SetSize: the project settings count again.
  static void ResetSize();
};

}  // namespace engine
