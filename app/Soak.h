#pragma once
// `salon soak`: many independent bot visits in worker processes, with a
// progress line and a summary. Visit i plays with seed S + i, on a settings
// store that starts with "gender" = seed mod 2 (so girls and boys alternate
// with the seed) and both "firstPlay" keys set (every visit draws its colour).
// A worker is a child process forked for one visit; it writes the visit's
// event log and recorded input, and a one-line result. A visit that crashed
// (a signal, or no result), hung (no end menu after 10 minutes of game time,
// or over the wall-clock timeout) or logged an error line keeps its files
// under the results folder, with the command that replays it.

#include <cstdint>
#include <optional>
#include <string>

#include "app/Skill.h"

namespace salon::app {

struct SoakOptions {
  int visits = 100;
  int jobs = 0;  // 0: the number of cores
  Skill skill = Skill::Human;
  bool sighted = false;  // the bot plays from what is drawn alone
  std::string scene;    // empty: the game's start
  std::string content;  // empty: the project's content/
  uint64_t seed = 1;
  std::string json;     // also write the summary here, as JSON
  std::string results = "soak-results";  // where failed visits keep their files
  double hangSeconds = 600;     // game time a visit has to reach its end menu
  double timeoutSeconds = 600;  // wall time a worker has before it counts as hung and is stopped
  std::string salon = "salon";  // the executable, as the replay commands name it
  bool progress = true;         // write progress to stderr
};

// Exit statuses of a soak.
enum SoakStatus : int {
  kSoakClean = 0,       // every visit ended cleanly
  kSoakCrashOrHang = 1, // a visit crashed or hung
  kSoakErrorLines = 2,  // no crash or hang, but error lines
  kSoakBadOptions = 64,
};

// Run the soak; print the summary on stdout; return the exit status.
int RunSoak(const SoakOptions& options);

}  // namespace salon::app
