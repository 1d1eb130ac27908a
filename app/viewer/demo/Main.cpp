// salon_viewer_demo: the viewer's demo on its own, with the options `salon
// play` will take (the game's command line is wired separately).

#include <CLI/CLI.hpp>

#include "app/viewer/Viewer.h"

int main(int argc, char** argv) {
  CLI::App app{"Salon viewer demo: lit shapes, interface quads and text"};
  salon::app::viewer::ViewerOptions o;
  app.add_option("--width", o.width, "Window width in pixels")->capture_default_str();
  app.add_option("--height", o.height, "Window height in pixels")->capture_default_str();
  app.add_flag("--hidden", o.hidden, "Open no visible window");
  app.add_option("--screenshot", o.screenshot, "Write the frame at --seconds to this PNG file and exit");
  app.add_option("--seconds", o.seconds, "Game time of the screenshot")->capture_default_str();
  app.add_option("--measure-frames", o.measureFrames, "Run this many frames and print average and p95 frame time");
  app.add_flag("--overlay", o.overlay, "Start with the developer overlay shown (F1 toggles it)");
  app.add_option("--content", o.contentDir, "Content folder (default: the game's own)");
  CLI11_PARSE(app, argc, argv);
  return salon::app::viewer::RunViewerDemo(o);
}
