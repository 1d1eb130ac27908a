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
  std::string scene;         // name or build index; empty: build index 0 (the demo without a build list)
  std::string content;       // content root; empty: the project's content/ folder
  std::string prefs;         // settings store file; empty: engine::DefaultPrefsPath()
};

// Run the headless simulation; returns the process exit status (content
// that fails to load at start-up gives 1, with the message on stderr).
int RunSim(const SimOptions& options);

}  // namespace salon::app
