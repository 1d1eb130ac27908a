#pragma once
// The headless runner: runs the game deterministically (fixed frame delta,
// seed) as fast as the machine allows and writes the JSON-lines event log.

#include <cstdint>
#include <string>
#include <vector>

#include "app/Session.h"

namespace salon::app {

struct SimOptions {
  double fps = 60;
  double seconds = -1;  // run length; -1: use frames
  long long frames = -1;
  uint64_t seed = 1;
  std::string events = "-";  // "-" is standard output
  std::vector<double> screenAt;  // game times of extra `screen` events
  SessionOptions session;
};

// Run the headless simulation; returns the process exit status (content
// that fails to load at start-up gives 1, with the message on stderr).
int RunSim(const SimOptions& options);

}  // namespace salon::app
