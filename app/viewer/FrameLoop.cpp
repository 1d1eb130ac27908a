/*
 * Drives a window's frames in two ways, both through the advance and draw callbacks of Shown. The
 * interactive loop measures each delta, filters it through TimeControls and shares the statistics
 * and controls with the overlay. The measuring loop feeds a fixed delta and times each pass with a
 * steady clock. In both, events are polled before the state advances, and it advances before it is
 * drawn.
 */
#include "app/viewer/FrameLoop.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/viewer/Framebuffer.h"
#include "app/viewer/FrameStats.h"
#include "app/viewer/Gl.h"
#include "app/viewer/Overlay.h"

namespace salon::app::viewer {

int RunInteractive(Window& window, const Shown& shown, Overlay* overlay) {
  FrameStats stats;
  TimeControls time;
  if (overlay) window.SetEventHook([overlay](const SDL_Event& e) { return overlay->HandleEvent(e); });
  while (true) {
    window.PollEvents();
    if (window.QuitRequested()) break;
    const double dt = window.MeasureFrameDelta();
    stats.Add(dt);
    const double gameDt = time.NextDelta(dt);
    // A negative delta means paused: the state stays put, but drawing below goes on, so the
    // overlay can still be used to resume. A zero delta, as from a time scale of 0, does call
    // advance.
    if (gameDt >= 0) shown.advance(gameDt, &window.Pointer());
    Framebuffer::BindDefault();
    shown.draw(window.DrawableSize(), stats.Last());
    if (overlay) overlay->Draw(stats, time);
    window.Swap();
    window.PaceFrame(1.0 / 60);
  }
  window.SetEventHook(nullptr);
  return kViewerOk;
}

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
