#include "app/ScreenFrame.h"

#include <algorithm>
#include <cmath>

namespace salon::app {

namespace {
// The widest frame the interface is laid out for: a 9:16 phone.
constexpr double kWidestAspect = 9.0 / 16.0;
}  // namespace

ScreenFrame FitPortrait(int width, int height) {
  ScreenFrame f;
  f.screenWidth = width;
  f.screenHeight = height;
  f.height = height;
  f.width = width;
  if (static_cast<double>(width) > static_cast<double>(height) * kWidestAspect) {
    f.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * kWidestAspect)));
    f.x = (width - f.width) / 2;
  }
  return f;
}

}  // namespace salon::app
