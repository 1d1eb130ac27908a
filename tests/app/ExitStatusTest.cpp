// The exit status of a headless run tells a script how it went: clean, a
// scene that failed to load (at any time), error lines, or a refused command line.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct SalonRun {
  int status = -1;
  std::string err;
};

// Runs the binary through the shell, with its event log sent to /dev/null and its stderr to a file
// that is read back and then removed. The file name holds only the process id, so two calls in one
// process must not overlap.
SalonRun Salon(const std::string& args) {
  const fs::path err = fs::temp_directory_path() / ("salon-exit-" + std::to_string(::getpid()) + ".err");
  const std::string cmd = std::string("'") + SALON_BINARY + "' " + args + " --events /dev/null 2>'" + err.string() + "'";
  const int raw = std::system(cmd.c_str());
  SalonRun r;
  // The -1 matches no status in the tables below, so a shell that didn't exit normally can't pass
  // for an expected result.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(err);
  std::ostringstream s;
  s << in.rdbuf();
  r.err = s.str();
  fs::remove(err);
  return r;
}

// The leading space lets this be appended straight to a list of options, and the quotes keep a
// path with spaces one shell word.
const std::string kContent = std::string(" --content '") + SALON_FIXTURES_DIR + "/content-exit'";

TEST(ExitStatus, SaysHowTheRunWent) {
  struct Case {
    const char* what;
    std::string args;
    int status;
    const char* says;  // on stderr
  };
  const Case cases[] = {
      {"a clean run", "sim --scene Fine --frames 5" + kContent, 0, ""},
      {"a scene that fails to load after boot", "sim --scene Boot --frames 5" + kContent, 1,
       "1 scene load(s) failed; the first: Scene 'Broken' couldn't be loaded"},
      {"a start-up scene that fails to load", "sim --scene Broken --frames 5" + kContent, 1, "Broken"},
      {"error lines", "sim --scene Faulty --frames 5" + kContent, 2, "1 error line(s); the first: Manager.haircolor"},
      {"an unknown option", "sim --bogus", 64, "--bogus"},
      {"an unknown subcommand", "bogus", 64, "bogus"},
      {"a frame rate that is not a number", "sim --fps nan --frames 1", 64, "--fps"},
      {"a frame rate past the limit", "sim --fps 20000 --frames 1", 64, "--fps"},
      {"negative seconds", "sim --seconds -1", 64, "--seconds"},
      {"infinite seconds", "sim --seconds inf", 64, "--seconds"},
      {"zero frames", "sim --frames 0", 64, "--frames"},
      {"more frames than the clock counts", "sim --frames 9000000000000000", 64, "--frames"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SalonRun r = Salon(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // An empty says is found in any text, at position 0, so the search above proves nothing for
    // the clean run. This check makes it strict: stderr must be empty.
    if (c.status == 0) {
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST(ExitStatus, AnEventLogThatCannotBeWrittenFailsTheRun) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // The same scene exits with 0 in the table above, where its log goes to /dev/null. Writes to
  // /dev/full fail as on a full disk, so here the log is what turns the status into 1.
  const std::string cmd = std::string("'") + SALON_BINARY + "' sim --scene Fine --frames 200" + kContent +
                          " --events /dev/full 2>/dev/null";
  const int raw = std::system(cmd.c_str());
  // WEXITSTATUS means something only after a normal exit, so this has to stop the test first.
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
}

}  // namespace
