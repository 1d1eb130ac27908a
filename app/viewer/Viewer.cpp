/*
 * Runs the viewer's demo from checked options to an exit status. RunViewerDemo opens the window,
 * builds the renderer and demo on its GL context, then takes one of three ways: a screenshot, a
 * measured run or the interactive loop. The last two see the demo only through the pair of
 * callbacks from DemoShown, one to advance and one to draw. Errors thrown as ViewerError end as a
 * printed line and a status.
 */
#include "app/viewer/Viewer.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#include "app/viewer/FrameLoop.h"
#include "app/viewer/Framebuffer.h"
#include "app/viewer/FrameStats.h"
#include "app/viewer/Overlay.h"
#include "app/viewer/Renderer.h"
#include "app/viewer/ViewerDemo.h"
#include "app/viewer/Window.h"

namespace salon::app::viewer {
namespace {

constexpr const char* kNoDisplay = "salon play: no display (set DISPLAY or run under xvfb-run)";

}  // namespace

std::optional<std::string> CheckViewerOptions(const ViewerOptions& o) {
  if (o.width <= 0 || o.height <= 0 || o.width > 8192 || o.height > 8192) return "width and height must be 1..8192";
  // Written as a negated comparison so that NaN, which fails every comparison, is refused as well;
  // the next check does the same.
  if (!(o.seconds >= 0)) return "--seconds must not be negative";
  if (!(o.fixedDelta > 0)) return "the fixed frame delta must be positive";
  if (o.measureFrames < 0) return "--measure-frames must not be negative";
  if (!o.screenshot.empty() && o.measureFrames > 0) return "--screenshot and --measure-frames do not go together";
  return std::nullopt;
}

// Writes `status` only on failure, so the caller sets it beforehand and tells failure by the null
// window.
std::unique_ptr<Window> OpenViewerWindow(const ViewerOptions& o, int& status) {
  WindowOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.hidden = o.hidden;
  wo.resizable = o.resizable;
  try {
    return std::make_unique<Window>(wo);
  } catch (const NoDisplayError&) {
    std::cerr << kNoDisplay << "\n";
    status = kViewerNoDisplay;
  } catch (const ViewerError& e) {
    std::cerr << "salon play: " << e.what() << "\n";
    status = kViewerFailed;
  }
  return nullptr;
}

namespace {

// The overlay is a convenience: without it (an ES context) the viewer still runs.
std::unique_ptr<Overlay> MakeOverlay(Window& window) {
  try {
    return std::make_unique<Overlay>(window);
  } catch (const ViewerError& e) {
    std::cerr << "salon play: no overlay: " << e.what() << "\n";
    return nullptr;
  }
}

int Screenshot(const ViewerOptions& o, Window& window, Renderer& renderer, ViewerDemo& demo, Overlay* overlay) {
  // Run the clock to the asked time in fixed steps, as frames would.
  const auto steps = static_cast<long long>(o.seconds / o.fixedDelta + 1e-9);
  // The tiny addition before truncating keeps a quotient such as 0.3 / 0.1, which comes out just
  // under 3, from losing a step.
  for (long long i = 0; i < steps; ++i) demo.Advance(o.fixedDelta);
  // Covers the part that is no whole step: 0.02 s at 1/60 takes one step of 0.0167, then about
  // 0.0033 more.
  if (demo.Time() < o.seconds) demo.Advance(o.seconds - demo.Time());

  // Drawing into an own target makes the image exactly the asked size, whatever size the window
  // got.
  Framebuffer target(o.width, o.height);
  target.Bind();
  FrameStats stats;
  stats.Add(o.fixedDelta);
  TimeControls time;
  // ImGui sizes its windows in their first frame and shows them from the second.
  for (int pass = 0; pass < (overlay ? Overlay::kSettleFrames : 1); ++pass) {
    // The clock stands still between passes, so each one redraws the same moment.
    renderer.BeginFrame(target.Size());
    demo.Draw(target.Size(), window.Pointer(), o.fixedDelta);
    renderer.EndFrame();
    if (overlay) overlay->Draw(stats, time);
  }
  // Read while the target is still bound, before the default framebuffer returns.
  WritePng(o.screenshot, target.Read());
  Framebuffer::BindDefault();
  std::cout << "salon play: wrote " << o.screenshot << " (" << o.width << " x " << o.height << ", t = " << o.seconds
            << " s)\n";
  return kViewerOk;
}

// The demo as the frame loops see it.
Shown DemoShown(Window& window, Renderer& renderer, ViewerDemo& demo) {
  // The callbacks hold references, so window, renderer and demo must outlive the returned value.
  return {[&demo](double dt, const PointerState*) { demo.Advance(dt); },
          [&](glm::ivec2 size, double lastFrameSeconds) {
            renderer.BeginFrame(size);
            demo.Draw(size, window.Pointer(), lastFrameSeconds);
            renderer.EndFrame();
          }};
}

}  // namespace

int RunViewerDemo(const ViewerOptions& options) {
  if (auto bad = CheckViewerOptions(options)) {
    std::cerr << "salon play: " << *bad << "\n";
    return kViewerBadOptions;
  }
  ViewerOptions o = options;
  if (o.contentDir.empty()) o.contentDir = SALON_CONTENT_DIR;
  try {
    int status = kViewerOk;
    std::unique_ptr<Window> window = OpenViewerWindow(o, status);
    if (!window) return status;
    {
      // This inner block destroys overlay, demo and renderer while the window and its GL context
      // still exist.
      Renderer renderer;
      ViewerDemo demo(renderer, o.contentDir);
      std::unique_ptr<Overlay> overlay;
      // Interactive runs try to make an overlay even if it starts hidden, screenshots only when
      // asked, and measured runs go without one.
      if (o.measureFrames == 0 && (o.screenshot.empty() || o.overlay)) overlay = MakeOverlay(*window);
      if (overlay) overlay->SetVisible(o.overlay);
      if (!o.screenshot.empty()) status = Screenshot(o, *window, renderer, demo, overlay.get());
      else if (o.measureFrames > 0) status = RunMeasure(o, *window, DemoShown(*window, renderer, demo), "the demo");
      else status = RunInteractive(*window, DemoShown(*window, renderer, demo), overlay.get());
    }
    return status;
  } catch (const ViewerError& e) {
    std::cerr << "salon play: " << e.what() << "\n";
    return kViewerFailed;
  }
}

}  // namespace salon::app::viewer
