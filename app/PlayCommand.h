#pragma once
// `salon play` as the command line hands it over. The window, GL and audio
// libraries live only in the viewer executable, salon-play, next to salon:
// the headless `salon` links none of them and starts salon-play with the same
// command line; salon-play runs the game in its window itself.

#include "app/viewer/Play.h"

namespace salon::app {

// Run `salon play` with its parsed options (`argv`: the whole command line); return the exit status.
int RunPlayCommand(viewer::PlayOptions options, bool demo, int argc, char** argv);

}  // namespace salon::app
