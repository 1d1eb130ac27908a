#pragma once
// The headless runner: runs the game deterministically (fixed frame delta,
// seed) as fast as the machine allows and writes the JSON-lines event log.

#include <cstdint>
#include <string>

namespace salon::app {

struct SimOptions {
  double fps = 60;
  double seconds = -1;  // run length; -1: use frames
  long long frames = -1;
  uint64_t seed = 1;
  std::string events = "-";  // "-" is standard output
  std::string scene;         // empty: the start scene
};

// Run the headless simulation; returns the process exit status.
int RunSim(const SimOptions& options);

}  // namespace salon::app
