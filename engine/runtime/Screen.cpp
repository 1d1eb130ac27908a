#include "engine/runtime/Screen.h"

#include <string>

#include "engine/runtime/Error.h"
#include "engine/runtime/Services.h"

namespace engine {

namespace {
// 0 means "not set": read the current world's settings.
int gWidth = 0;
int gHeight = 0;
// Used when no world is running (tools, a test of the camera maths alone).
constexpr int kFallbackWidth = 540;
constexpr int kFallbackHeight = 960;
}  // namespace

int Screen::Width() {
  if (gWidth > 0) return gWidth;
  if (Services::Exists() && Services::Current().Settings().screenWidth > 0) return Services::Current().Settings().screenWidth;
  return kFallbackWidth;
}

int Screen::Height() {
  if (gHeight > 0) return gHeight;
  if (Services::Exists() && Services::Current().Settings().screenHeight > 0) return Services::Current().Settings().screenHeight;
  return kFallbackHeight;
}

float Screen::Aspect() { return static_cast<float>(Width()) / static_cast<float>(Height()); }

void Screen::SetSize(int width, int height) {
  if (width <= 0 || height <= 0)
    throw Error("screen size " + std::to_string(width) + "x" + std::to_string(height) + " is not positive");
  gWidth = width;
  gHeight = height;
}

void Screen::ResetSize() {
  gWidth = 0;
  gHeight = 0;
}

}  // namespace engine
