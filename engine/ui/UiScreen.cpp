#include "engine/ui/UiScreen.h"

#include <algorithm>
#include <string>

#include "engine/runtime/World.h"

namespace engine {

namespace {
int gWidth = 0, gHeight = 0;  // 0: no override

const ProjectSettings& CurrentSettings() {
  static const ProjectSettings defaults;
  return World::Exists() ? World::Current().Settings() : defaults;
}
}  // namespace

// A zero or negative size in the settings would make every scale degenerate;
// one pixel keeps the arithmetic finite.
int UiScreen::Width() { return gWidth > 0 ? gWidth : std::max(1, CurrentSettings().screenWidth); }
int UiScreen::Height() { return gHeight > 0 ? gHeight : std::max(1, CurrentSettings().screenHeight); }

void UiScreen::SetSize(int width, int height) {
  if (width < 1 || height < 1)
    throw Error("screen size " + std::to_string(width) + "x" + std::to_string(height) + " is not at least 1x1");
  gWidth = width;
  gHeight = height;
}

void UiScreen::ClearSize() { gWidth = gHeight = 0; }

}  // namespace engine
