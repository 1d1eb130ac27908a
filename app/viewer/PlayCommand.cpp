// `salon play` in the viewer executable: the game (or the renderer's demo) in a window.

#include "app/PlayCommand.h"

namespace salon::app {

int RunPlayCommand(viewer::PlayOptions options, bool demo, int, char**) {
  if (demo) return viewer::RunViewerDemo(options.view);
  return viewer::RunPlay(std::move(options));
}

}  // namespace salon::app
