#pragma once
// The viewer's window: an SDL2 window with a GL context, the pointer (mouse
// or first finger) as the engine will see it, keys, and the frame clock.
//
// Pixel coordinates everywhere in the viewer have their origin at the
// bottom-left of the drawable with y up, as GL has them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "app/viewer/Gl.h"

struct SDL_Window;
union SDL_Event;

namespace salon::app::viewer {

// Raised when no display can be opened (no DISPLAY, no X server, ...).
class NoDisplayError : public ViewerError {
 public:
  using ViewerError::ViewerError;
};

struct WindowOptions {
  int width = 540, height = 960;  // portrait phone proportions
  std::string title = "Salon";
  bool hidden = false;  // no visible window: for screenshots and measurements
  bool resizable = true;
  bool vsync = true;
  double maxFrameDelta = 1.0 / 15;  // longer frames count as this long
  bool preferEs = false;  // ask for GL ES 3.0 first (what phones have), desktop GL 3.3 core after
};

// The pointer for one frame: the mouse's left button or the first finger.
struct PointerState {
  glm::vec2 position{0, 0};  // pixels, origin bottom-left, y up
  bool held = false;         // down now
  bool pressed = false;      // went down since the previous frame
  bool released = false;     // went up since the previous frame
  bool touch = false;        // the last pointer event came from a finger
};

class Window {
 public:
  // Open the window and its GL context; raises NoDisplayError or ViewerError.
  explicit Window(const WindowOptions& options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Read the pending events: pointer, keys, resizes, quit; starts a new pointer frame.
  void PollEvents();
  // Set a hook that sees every event first; when it returns true the window ignores the event.
  void SetEventHook(std::function<bool(const SDL_Event&)> hook) { hook_ = std::move(hook); }
  // Return the pointer as of the last PollEvents.
  const PointerState& Pointer() const { return pointer_; }
  // Return whether the key (an SDL_Keycode) went down during the last PollEvents.
  bool KeyPressed(int keycode) const;
  // Return whether the window was asked to close (close button, Escape).
  bool QuitRequested() const { return quit_; }
  // Ask the loop to end.
  void RequestQuit() { quit_ = true; }

  // Return the drawable size in pixels.
  glm::ivec2 DrawableSize() const;
  // Return the window size in window units (equal to pixels unless the display scales).
  glm::ivec2 WindowSize() const;
  // Present the default framebuffer.
  void Swap();
  // Turn waiting for the display's refresh on or off; return whether the driver accepted.
  bool SetVsync(bool on);
  // Return the seconds since the previous call, capped at maxFrameDelta (the first call returns 1/60).
  double MeasureFrameDelta();
  // Sleep until `period` seconds have passed since the previous call (frame pacing where
  // there is no vsync, as under Xvfb); returns at once when the frame took longer.
  void PaceFrame(double period);

  // Return what the GL context is.
  const GlInfo& Gl() const { return gl_; }
  // Return the SDL video driver in use ("x11", "wayland", "offscreen", ...).
  std::string VideoDriver() const;
  // Return whether the window is not shown.
  bool Hidden() const { return options_.hidden; }
  // Return the SDL window and the GL context (for the overlay).
  SDL_Window* NativeWindow() const { return window_; }
  void* NativeContext() const { return context_; }

  // Return the pixel position of a mouse at window coordinates (origin top-left).
  static glm::vec2 MouseToPixels(int x, int y, glm::ivec2 windowSize, glm::ivec2 drawableSize);
  // Return the pixel position of a finger at SDL's normalised coordinates (0..1, origin top-left).
  static glm::vec2 TouchToPixels(float x, float y, glm::ivec2 drawableSize);

 private:
  void HandleEvent(const SDL_Event& e);
  void OpenContext();

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  GlInfo gl_;
  std::function<bool(const SDL_Event&)> hook_;
  PointerState pointer_;
  long long finger_ = -1;  // the finger that is the pointer, or -1
  std::vector<int> keys_;
  bool quit_ = false;
  unsigned long long lastCounter_ = 0;
  unsigned long long paceCounter_ = 0;
};

}  // namespace salon::app::viewer
