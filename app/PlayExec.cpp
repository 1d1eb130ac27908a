// `salon play` in the headless executable: start the viewer executable with
// the same command line (it replaces this process, so its exit status is the
// command's). Only `salon` links this file.

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <vector>

#include "app/PlayCommand.h"

namespace salon::app {

namespace {
// The viewer executable's file name, beside this one.
constexpr const char* kViewerExecutable = "salon-play";
}  // namespace

int RunPlayCommand(viewer::PlayOptions, bool, int argc, char** argv) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  const std::filesystem::path viewer = (ec ? std::filesystem::path(argv[0]) : self).parent_path() / kViewerExecutable;
  // argv[0] stays as the user typed it: help, error lines and a recording's
  // replay command name `salon`, which is what the user runs.
  std::vector<char*> args(argv, argv + argc);
  const std::string path = viewer.string();
  args.push_back(nullptr);
  ::execv(path.c_str(), args.data());
  // No viewer here: like a machine without a display, the game cannot show a window.
  std::cerr << "salon play: cannot start the viewer " << path << ": "
            << std::error_code(errno, std::generic_category()).message() << "\n";
  return viewer::kViewerNoDisplay;
}

}  // namespace salon::app
