#include "app/viewer/FrameLoop.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/viewer/Framebuffer.h"
#include "app/viewer/FrameStats.h"
#include "app/viewer/Gl.h"
#include "app/viewer/Overlay.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/stack.h>
#endif

namespace salon::app::viewer {

namespace {

// One frame of the interactive loop, its events read: the game's step and the drawing.
struct Interactive {
  Window& window;
  const Shown& shown;
  Overlay* overlay;
  FrameStats stats{};
  TimeControls time{};

  void Frame() {
    const double dt = window.MeasureFrameDelta();
    stats.Add(dt);
    const double gameDt = time.NextDelta(dt);
    if (gameDt >= 0) shown.advance(gameDt, &window.Pointer());
    Framebuffer::BindDefault();
    shown.draw(window.DrawableSize(), stats.Last());
    if (overlay) overlay->Draw(stats, time);
    window.Swap();
  }
};

}  // namespace

#ifdef __EMSCRIPTEN__
// In the browser the page's animation callback runs each frame and this
// returns never: the callback is set and the caller's stack left as it is
// (emscripten unwinds to the browser, keeping every frame of the stack in
// memory). The unwinding puts the stack pointer back up to the outermost
// caller, so before any other call into the program (an event, the first
// frame) it is lowered again below this function's frame, and the window,
// the game and this loop stay where they are for as long as the page lives.
EM_JS(void, salon_keep_stack_below, (uintptr_t sp), {
  queueMicrotask(function() { stackRestore(sp); });
});

int RunInteractive(Window& window, const Shown& shown, Overlay* overlay) {
  static Interactive* loop = nullptr;
  loop = new Interactive{window, shown, overlay};
  if (overlay) window.SetEventHook([overlay](const SDL_Event& e) { return overlay->HandleEvent(e); });
  salon_keep_stack_below(emscripten_stack_get_current() - 256);
  emscripten_set_main_loop_arg(
      [](void* l) {
        auto* i = static_cast<Interactive*>(l);
        i->window.PollEvents();
        i->Frame();
      },
      loop, 0, 1);
  return kViewerOk;  // not reached
}
#else
int RunInteractive(Window& window, const Shown& shown, Overlay* overlay) {
  Interactive loop{window, shown, overlay};
  if (overlay) window.SetEventHook([overlay](const SDL_Event& e) { return overlay->HandleEvent(e); });
  while (true) {
    window.PollEvents();
    if (window.QuitRequested()) break;
    loop.Frame();
    window.PaceFrame(1.0 / 60);
  }
  window.SetEventHook(nullptr);
  return kViewerOk;
}
#endif

int RunMeasure(const ViewerOptions& o, Window& window, const Shown& shown, const char* what) {
  // With vsync on, swaps would wait for the display and the times would show its refresh rate.
  window.SetVsync(false);
  // A hidden window has no pixels of its own on every driver: draw offscreen then.
  std::unique_ptr<Framebuffer> target;
  if (window.Hidden()) target = std::make_unique<Framebuffer>(o.width, o.height);
  FrameStats stats(0);
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < o.measureFrames && !window.QuitRequested(); ++i) {
    const auto start = Clock::now();
    window.PollEvents();
    shown.advance(o.fixedDelta, nullptr);
    if (target) target->Bind();
    shown.draw(target ? target->Size() : window.DrawableSize(), stats.Last());
    if (!target) window.Swap();
    glFinish();  // count the drawing itself, not only handing it to the driver
    stats.Add(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::printf("salon play: %zu frames of %s at %d x %d on %s (%s, %s): average %.2f ms, p95 %.2f ms, max %.2f ms\n",
              stats.Count(), what, o.width, o.height, window.Gl().renderer.c_str(), window.VideoDriver().c_str(),
              target ? "offscreen" : "window", stats.Average() * 1e3, stats.Percentile(0.95) * 1e3, stats.Max() * 1e3);
  return kViewerOk;
}

}  // namespace salon::app::viewer
