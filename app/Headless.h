#pragma once
// The headless runner: runs the game deterministically (fixed frame delta,
// seed) as fast as the machine allows and writes the JSON-lines event log.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Session.h"

namespace salon::app {

struct SimOptions {
  double fps = 60;
  std::optional<double> seconds;  // run length in game seconds
  std::optional<long long> frames;
  uint64_t seed = 1;
  std::string events = "-";  // "-" is standard output
  std::vector<double> screenAt;  // game times of extra `screen` events
  int width = 0, height = 0;     // the screen laid out for, pixels; 0: the project's screen size
  SessionOptions session;
  // Given on the command line: a replayed recording's own seed and frame rate give way to them.
  bool seedGiven = false, fpsGiven = false;
  // With --autoplay and no run length: the game seconds after which an unfinished run stops (default 180 per visit).
  std::optional<double> botLimitSeconds;
  // Called at the end of the run, before the world closes (the soak reads the results there).
  std::function<void(Session&)> atEnd;
};

// Exit statuses of a run (the viewer's "no display" is 3).
enum SimStatus : int {
  kSimClean = 0,        // no scene failed to load and no error line was logged
  kSimLoadFailed = 1,   // a scene failed to load (at start-up or later), or the event log could not be written
  kSimErrorLines = 2,   // the run logged error lines (stderr gives the count and the first)
  kSimBadOptions = 64,  // the command line was refused
};

// Return why the options cannot run, or nothing when they can.
std::optional<std::string> CheckSimOptions(const SimOptions& options);

// Run the headless simulation; returns the process exit status.
int RunSim(const SimOptions& options);

}  // namespace salon::app
