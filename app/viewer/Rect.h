#pragma once
// A rectangle in pixels, origin bottom-left, y up.

namespace salon::app::viewer {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  // Return the top edge.
  float Top() const { return y + height; }
  // Return the right edge.
  float Right() const { return x + width; }
  // Return whether the point is inside (edges included).
  bool Contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

}  // namespace salon::app::viewer
