#pragma once
// Records what the pointer did in a run as an input script (docs/input.md)
// that `salon sim --input` replays exactly: after every frame, the frame's
// press or release, or else a move, at that frame's own game time. The header
// holds what the replay needs besides (seed, frame rate, screen size, start
// scene, content root, the settings store's values at the start) as `#!`
// directive lines; the end of the run adds its frame count. Every line is
// written out at once, so a run that crashes keeps its input up to the crash.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace engine {
class World;
}

namespace salon::app {

struct RecordingHeader {
  uint64_t seed = 1;
  double fps = 60;
  int screenWidth = 0, screenHeight = 0;
  std::string scene;    // empty: the default start scene
  std::string content;  // empty: the project's content/
  std::map<std::string, int> prefs;
  bool mute = false;
  std::string madeBy;   // a comment line: what made the recording
};

class InputRecorder {
 public:
  // Open `file` and write the header; raises engine::Error when it cannot be written.
  InputRecorder(const std::filesystem::path& file, const RecordingHeader& header);

  // Write what the pointer did in the frame just run.
  void AfterFrame(engine::World& world);
  // Write the run's end: its frame count, and whether its player (the bot)
  // had finished; then close the file. Return why the recording could not be
  // written to its end (naming the file), or nothing when it was.
  std::optional<std::string> Finish(long long frames, bool done);

 private:
  void Line(const std::string& line);

  std::filesystem::path path_;
  std::ofstream out_;
  engine::Vec2 last_{0, 0};
  bool finished_ = false;
  std::optional<std::string> error_;  // the first failed write
};

}  // namespace salon::app
