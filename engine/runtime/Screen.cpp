/*
 * Reads the screen size from the running world and falls back to fixed numbers without one, so
 * reading works at any time while setting needs a world.
 */
#include "engine/runtime/Screen.h"

#include "engine/runtime/Error.h"
#include "engine/runtime/Services.h"

namespace engine {

namespace {
// Used when no world is running (tools, a test of the camera maths alone).
constexpr int kFallbackWidth = 540;
constexpr int kFallbackHeight = 960;
}  // namespace

int Screen::Width() {
  const Services* s = Services::CurrentOrNull();
  // 0 stands for no world; the test below also replaces a project size that is zero or negative.
  const int w = s ? s->ScreenWidth() : 0;
  return w > 0 ? w : kFallbackWidth;
}

int Screen::Height() {
  const Services* s = Services::CurrentOrNull();
  const int h = s ? s->ScreenHeight() : 0;
  return h > 0 ? h : kFallbackHeight;
}

// The fallbacks keep the height above 0; 540 by 960 gives 0.5625.
float Screen::Aspect() { return static_cast<float>(Width()) / static_cast<float>(Height()); }

void Screen::SetSize(int width, int height) {
  if (!Services::Exists()) throw Error("no engine world is running: the screen size belongs to a running world");
  Services::Current().SetScreenSize(width, height);
}

void Screen::ResetSize() {
  if (Services* s = Services::CurrentOrNull()) s->ResetScreenSize();
}

}  // namespace engine
