// `salon play` in the browser build's headless runner (node): the game in a
// window is the page itself (tools/web.sh serves it).

#include <iostream>

#include "app/PlayCommand.h"

namespace salon::app {

int RunPlayCommand(viewer::PlayOptions, bool, int, char**) {
  std::cerr << "salon play: not in the headless runner for node; the game plays in the page that tools/web.sh serves\n";
  return viewer::kViewerNoDisplay;
}

}  // namespace salon::app
