#pragma once
// The content check: loads every scene of the build list, every object
// template and every asset under the content root, reporting every load error,
// then lets the bot play from each scene two visits to their end (a girl's and
// a boy's) and, in another run, turn a customer away; it lists every error
// line and every stall (a visit that makes no progress for 60 s of game time).

#include <iosfwd>
#include <string>

namespace salon::app {

struct CheckOptions {
  std::string content;  // content root; empty: the project's content/ folder
};

// Exit statuses of a check.
enum CheckStatus : int {
  kCheckClean = 0,       // everything loaded and every visit ran to its end without an error line
  kCheckLoadErrors = 1,  // a scene, template or asset failed to load (at the check's loading or during a visit)
  kCheckRunErrors = 2,   // a visit logged error lines, stalled or did not end
};

// Run the check, writing its findings to `out`; returns the exit status.
int RunCheck(const CheckOptions& options, std::ostream& out);

}  // namespace salon::app
