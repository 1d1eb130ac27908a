#pragma once
// A display for the viewer's tests. Where DISPLAY is unset and Xvfb is
// installed, the test process starts its own X server (Xvfb picks a free
// display number itself and reports it on a pipe, so parallel test processes
// never race for one) and stops it at exit. Without either, hidden windows
// still get SDL's offscreen driver where EGL works; tests that cannot open a
// window at all are skipped.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/viewer/Window.h"

namespace salon::app::viewer::testing {

class TestDisplay {
 public:
  // Make sure a display is available (once per process).
  static void Ensure() { static TestDisplay display; }

  ~TestDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  TestDisplay() {
    const char* d = std::getenv("DISPLAY");
    if ((d && *d) || std::getenv("SDL_VIDEODRIVER")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(fds[1]);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      // The server goes when the test process does, however it ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1280x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) {  // no Xvfb, or it failed: leave hidden windows to the offscreen driver
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
  }

  pid_t pid_ = -1;
};

// Open a hidden window of the given size, or skip the test when no display can be had.
#define SALON_OPEN_TEST_WINDOW(windowPtr, w, h)                                          \
  do {                                                                                    \
    ::salon::app::viewer::testing::TestDisplay::Ensure();                                 \
    ::salon::app::viewer::WindowOptions options_;                                         \
    options_.width = (w);                                                                 \
    options_.height = (h);                                                                \
    options_.hidden = true;                                                               \
    try {                                                                                 \
      (windowPtr) = std::make_unique<::salon::app::viewer::Window>(options_);             \
    } catch (const ::salon::app::viewer::NoDisplayError& e) {                             \
      GTEST_SKIP() << e.what();                                                           \
    }                                                                                     \
  } while (0)

}  // namespace salon::app::viewer::testing
