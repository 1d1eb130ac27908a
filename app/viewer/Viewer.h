#pragma once
// The viewer front end's entry point. For now it shows the renderer's demo:
// lit rotating shapes, a textured quad, filled bars and wrapped text.

#include <memory>
#include <optional>
#include <string>

namespace salon::app::viewer {

struct ViewerOptions {
  int width = 540, height = 960;  // portrait phone proportions
  bool hidden = false;            // open no visible window
  std::string screenshot;         // write the frame at `seconds` to this PNG file and exit
  double seconds = 0;             // game time of the screenshot
  double fixedDelta = 1.0 / 60;   // frame delta of screenshot and measured runs
  int measureFrames = 0;          // run this many frames as fast as possible and print their times
  bool overlay = false;           // start with the developer overlay shown
  bool resizable = true;          // the window may be resized (not while a game is recorded)
  std::string contentDir;         // empty: the game's own content folder
};

// Exit statuses of RunViewerDemo.
inline constexpr int kViewerOk = 0;
inline constexpr int kViewerFailed = 1;      // GL, content or file errors (message printed)
inline constexpr int kViewerBadOptions = 2;  // options out of range (message printed)
inline constexpr int kViewerNoDisplay = 3;   // no display to open a window on

// Return why the options cannot run, or nothing when they can.
std::optional<std::string> CheckViewerOptions(const ViewerOptions& options);

class Window;

// Open the viewer's window for `options`; on failure print the reason and set `status`.
std::unique_ptr<Window> OpenViewerWindow(const ViewerOptions& options, int& status);

// Run the demo until the window closes, or take the screenshot, or measure; return the exit status.
int RunViewerDemo(const ViewerOptions& options);

}  // namespace salon::app::viewer
