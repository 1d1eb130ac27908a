/*
 * Owns the SDL window, its GL context and the input state gathered from SDL events. The
 * constructor picks a video driver, starts SDL video, then OpenContext tries one kind of context
 * after another until one is recent enough. Each frame PollEvents clears the one-frame input and
 * passes events to the hook and then HandleEvent, which merges mouse and first finger into one
 * pointer. Pointer positions are in drawable pixels with row 0 at the bottom. MeasureFrameDelta
 * and PaceFrame keep separate counters for frame timing.
 */
#include "app/viewer/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "app/viewer/LeakScope.h"

namespace salon::app::viewer {
namespace {

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  // A variable set to an empty string counts as not set.
  return v && *v;
}

// Pick the video driver when the user has not named one. Without any display
// a hidden window (screenshots, measurements) still gets a GL context from
// SDL's offscreen driver (EGL without a window system); a visible window then
// has nowhere to show and is refused after SDL_Init.
void ChooseVideoDriver(bool hidden) {
  // Clears a choice left by an earlier window in this process, since the hint outlives the window.
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (EnvSet("SDL_VIDEODRIVER")) return;
  const bool x11 = EnvSet("DISPLAY"), wayland = EnvSet("WAYLAND_DISPLAY");
  // SDL tries the listed drivers in order, so a hidden window falls back to offscreen when DISPLAY
  // is set but cannot be reached. With Wayland present, SDL chooses for itself.
  if (x11 && !wayland) SDL_SetHint(SDL_HINT_VIDEODRIVER, hidden ? "x11,offscreen" : "x11");
  else if (!x11 && !wayland && hidden) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
}

struct ContextRequest {
  int major, minor, profile;  // profile 0: whatever the driver gives by default
  const char* name;
};

// Tried from top to bottom. The last entry asks for no version, so what the driver gives is judged
// by OpenContext.
constexpr ContextRequest kRequests[] = {
    {3, 3, SDL_GL_CONTEXT_PROFILE_CORE, "GL 3.3 core"},
    {3, 0, SDL_GL_CONTEXT_PROFILE_ES, "GL ES 3.0"},
    {0, 0, 0, "the default GL context"},
};

void SetContextAttributes(const ContextRequest& r) {
  // Attributes are global to SDL. Without the reset, the version and profile of a failed request
  // would leak into the next, above all into the default one.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  if (r.profile == 0) return;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, r.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.minor);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, r.profile);
  if (r.profile == SDL_GL_CONTEXT_PROFILE_CORE)
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
}

void ShutDownVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // Other SDL subsystems may still be in use by the program; SDL quits fully only when none is
  // left.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace

// A constructor that throws gets no destructor call, so each failure after SDL has been asked to
// start shuts video down itself.
Window::Window(const WindowOptions& options) : options_(options) {
  if (options_.width <= 0 || options_.height <= 0)
    throw ViewerError("window size must be positive, got " + std::to_string(options_.width) + " x " +
                      std::to_string(options_.height));
  LeakScope leaks;
  ChooseVideoDriver(options_.hidden);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    // Copied before the shutdown, whose own SDL calls could replace the message.
    std::string why = SDL_GetError();
    ShutDownVideo();
    throw NoDisplayError("no display: " + why);
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // SDL may settle for a driver that shows nothing. That is refused for a visible window unless
  // the user named the driver in the environment.
  if (!options_.hidden && !EnvSet("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy")) {
    ShutDownVideo();
    throw NoDisplayError("no display: only the " + driver + " video driver is available");
  }
  try {
    OpenContext();
  } catch (...) {
    ShutDownVideo();
    throw;
  }
  // The swap interval belongs to the current context, so this has to wait for OpenContext.
  SetVsync(options_.vsync);
}

// Makes a fresh window for each request, because SDL reads the GL attributes when the window is
// created. On return window_, context_ and gl_ belong together; when it throws, both handles are
// null.
void Window::OpenContext() {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
  std::string failures;
  std::vector<ContextRequest> requests(std::begin(kRequests), std::end(kRequests));
  // Only the first two entries trade places; the default context stays the last resort.
  if (options_.preferEs) std::swap(requests[0], requests[1]);
  for (const ContextRequest& r : requests) {
    SetContextAttributes(r);
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                               options_.height, flags);
    if (!window_) {
      // No window at all is a display problem, not a GL one.
      if (&r == &requests[0]) throw NoDisplayError(std::string("no display: cannot open a window: ") + SDL_GetError());
      // Each failed try adds its reason, and the final error lists them all.
      failures += std::string("; ") + r.name + ": " + SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ && SDL_GL_MakeCurrent(window_, context_) == 0) {
      gl_ = QueryGl();
      // A driver may give another version than the one asked for, so the real one is checked: ES
      // needs 3.0, desktop GL 3.3. Desktop 3.2 fails, 4.1 passes.
      const bool enough = gl_.es ? gl_.major >= 3 : (gl_.major > 3 || (gl_.major == 3 && gl_.minor >= 3));
      if (enough) return;
      failures += std::string("; ") + r.name + " gave " + gl_.version;
    } else {
      failures += std::string("; ") + r.name + ": " + SDL_GetError();
    }
    // The context goes before its window, and both are cleared so the next try starts from
    // nothing.
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  throw ViewerError("no GL 3.3 core or GL ES 3.0 context" + failures);
}

Window::~Window() {
  LeakScope leaks;
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  ShutDownVideo();
}

void Window::PollEvents() {
  // Pressed, released and the key list describe one call's events only; held and the position
  // carry over to the next call.
  pointer_.pressed = false;
  pointer_.released = false;
  keys_.clear();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Checked before the hook, so the hook cannot swallow a request to close.
    if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      quit_ = true;
      continue;
    }
    // A hook that returns true has used the event up, and the pointer and keys never see it.
    if (hook_ && hook_(e)) continue;
    HandleEvent(e);
  }
}

void Window::HandleEvent(const SDL_Event& e) {
  auto press = [this](glm::vec2 at, bool touch) {
    pointer_.position = at;
    pointer_.touch = touch;
    // Pressed marks only the change from up to down. A press and release within one poll leave
    // both marks set and held false, so a quick tap is not lost.
    if (!pointer_.held) pointer_.pressed = true;
    pointer_.held = true;
  };
  auto release = [this](glm::vec2 at, bool touch) {
    pointer_.position = at;
    pointer_.touch = touch;
    if (pointer_.held) pointer_.released = true;
    pointer_.held = false;
  };
  switch (e.type) {
    case SDL_KEYDOWN:
      // A key held down repeats its event; only the first counts as a press.
      if (e.key.repeat) break;
      keys_.push_back(e.key.keysym.sym);
      // A hidden window does not close on Escape or Back.
      if ((e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) && !options_.hidden) quit_ = true;
      break;
    // SDL also reports fingers as a mouse (and can report the mouse as a
    // finger); each source is taken once, from its own events.
    case SDL_MOUSEBUTTONDOWN:
      // While a finger is down the mouse is ignored, so two sources cannot pull the pointer apart.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ >= 0) break;
      press(MouseToPixels(e.button.x, e.button.y, WindowSize(), DrawableSize()), false);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || finger_ >= 0) break;
      release(MouseToPixels(e.button.x, e.button.y, WindowSize(), DrawableSize()), false);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || finger_ >= 0) break;
      pointer_.position = MouseToPixels(e.motion.x, e.motion.y, WindowSize(), DrawableSize());
      pointer_.touch = false;
      break;
    case SDL_FINGERDOWN:
      // The first finger owns the pointer until it lifts; further fingers are ignored.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || finger_ >= 0) break;
      finger_ = static_cast<long long>(e.tfinger.fingerId);
      press(TouchToPixels(e.tfinger.x, e.tfinger.y, DrawableSize()), true);
      break;
    case SDL_FINGERMOTION:
      if (static_cast<long long>(e.tfinger.fingerId) != finger_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      pointer_.position = TouchToPixels(e.tfinger.x, e.tfinger.y, DrawableSize());
      break;
    case SDL_FINGERUP:
      if (static_cast<long long>(e.tfinger.fingerId) != finger_ || e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // -1 means no finger is down, which lets the mouse or a new finger take the pointer.
      finger_ = -1;
      release(TouchToPixels(e.tfinger.x, e.tfinger.y, DrawableSize()), true);
      break;
    default:
      break;
  }
}

bool Window::KeyPressed(int keycode) const {
  // True only for keys that went down during the latest PollEvents.
  return std::find(keys_.begin(), keys_.end(), keycode) != keys_.end();
}

// On high-density screens this can be larger than WindowSize, which is in the units of mouse
// events.
glm::ivec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

// Returns whether the driver accepted the setting.
bool Window::SetVsync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

double Window::MeasureFrameDelta() {
  const Uint64 now = SDL_GetPerformanceCounter();
  double dt = 1.0 / 60;
  // A counter of 0 marks the first call, which has no earlier frame to measure from and answers
  // 1/60.
  if (lastCounter_ != 0) dt = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastCounter_ = now;
  // The upper limit keeps a long stall from reaching the caller as one huge step.
  return std::clamp(dt, 0.0, options_.maxFrameDelta);
}

// Sleeps away what is left of `period` since the previous call ended; the first call only starts
// the clock.
void Window::PaceFrame(double period) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 now = SDL_GetPerformanceCounter();
  if (paceCounter_ != 0) {
    const double spent = static_cast<double>(now - paceCounter_) / frequency;
    // Truncated to whole milliseconds: with a period of 16.67 ms and 10 ms spent, it asks for 6
    // ms.
    if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000.0));
  }
  // Read again after the sleep, so the wait is not counted as work in the next frame.
  paceCounter_ = SDL_GetPerformanceCounter();
}

std::string Window::VideoDriver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

// With a 540 x 960 window and a 1080 x 1920 drawable, (100, 200) scales to (200, 400) and flips to
// (200, 1519).
glm::vec2 Window::MouseToPixels(int x, int y, glm::ivec2 windowSize, glm::ivec2 drawableSize) {
  // A window of size 0 gets scale 1 instead of a division by zero.
  const float sx = windowSize.x > 0 ? static_cast<float>(drawableSize.x) / static_cast<float>(windowSize.x) : 1.f;
  const float sy = windowSize.y > 0 ? static_cast<float>(drawableSize.y) / static_cast<float>(windowSize.y) : 1.f;
  // Row 0 of the window is the top; pixel row 0 is the bottom.
  return {static_cast<float>(x) * sx, static_cast<float>(drawableSize.y - 1) - static_cast<float>(y) * sy};
}

glm::vec2 Window::TouchToPixels(float x, float y, glm::ivec2 drawableSize) {
  // SDL normalises a finger by (size - 1), so 1.0 is the last pixel, as with the mouse.
  const float w = static_cast<float>(std::max(drawableSize.x - 1, 0));
  // Held at 0 or more, so an empty drawable gives position 0 and not a negative one.
  const float h = static_cast<float>(std::max(drawableSize.y - 1, 0));
  // On a 1080 x 1920 drawable, (0.5, 0.25) becomes (539.5, 1439.25). Clamping keeps a finger past
  // the edge on the last pixel.
  return {std::clamp(x, 0.f, 1.f) * w, (1.f - std::clamp(y, 0.f, 1.f)) * h};
}

}  // namespace salon::app::viewer
