#pragma once
// A scripted pointer timeline: drives the pointer of a World from a text file,
// for headless runs and tests. It sits with the bot in the runner, above the
// whole engine: its targets are objects and interface elements alike. See docs/input.md for the format:
//
//   # lines starting with # are comments; blank lines are skipped
//   0.50 press 270 480          time (game seconds), action, where
//   0.60 move @Canvas/Panel/Yes  @ a name or path: the centre of that object on screen
//   0.70 release                 a release may omit where
//   #! seed 7                     a directive: what a replay needs besides (below)
//
// Each step is applied at the first frame whose time reaches it (and, like
// every pointer event, at most one press or release a frame). Targets are
// resolved when their step is applied, so they follow elements that move.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/runtime/Error.h"

namespace engine {
class World;
}  // namespace engine

namespace salon::app {

// A script that cannot be read or parsed; the message starts with "file:line:".
class InputScriptError : public engine::Error {
 public:
  using engine::Error::Error;
};

struct InputStep {
  double time = 0;  // game seconds
  engine::PointerEvent::Kind kind = engine::PointerEvent::Kind::Move;
  std::optional<engine::Vec2> position;  // pixels, when given as numbers
  std::string target;            // the name or path after "@", when given so
  int line = 0;
};

// What a recorded script says about the run it came from (`#! NAME VALUE`
// lines, written by InputRecorder). `salon sim --input` takes each as the
// default of its option; an option given on the command line wins.
struct InputDirectives {
  static constexpr const char* kSeed = "seed";        // the run's seed
  static constexpr const char* kFps = "fps";          // its fixed frame rate
  static constexpr const char* kScreen = "screen";    // its screen size: W H in pixels
  static constexpr const char* kScene = "scene";      // its start scene (name or build index)
  static constexpr const char* kContent = "content";  // its content root
  static constexpr const char* kPrefs = "prefs";      // the settings store at its start: a JSON object of integers
  static constexpr const char* kFrames = "frames";    // how many frames it ran
  static constexpr const char* kDone = "done";        // its player (the bot) had finished by then
  static constexpr const char* kMute = "mute";        // it ran without sound
  // The frame rates a run takes (`--fps` and `#! fps` alike): a frame lasts 0.1 ms to 1 s.
  static constexpr double kMinFps = 1, kMaxFps = 10000;

  std::optional<uint64_t> seed;
  std::optional<double> fps;
  std::optional<std::pair<int, int>> screen;
  std::optional<std::string> scene, content;
  std::optional<std::map<std::string, int>> prefs;
  std::optional<long long> frames;
  bool done = false;
  bool mute = false;
};

class InputScript {
 public:
  // The largest script read, and the longest line parsed.
  static constexpr size_t kMaxBytes = 16u << 20;
  static constexpr size_t kMaxLineBytes = 4096;

  // Parse a script; `file` names it in errors. Raises InputScriptError.
  static InputScript Parse(std::string_view text, std::string file);
  // Read and parse a script file: a regular file (a pipe or a device is
  // refused at once, without waiting for it) of at most kMaxBytes as read.
  // Raises InputScriptError.
  static InputScript Load(const std::filesystem::path& path);

  // Return the name used in messages.
  const std::string& File() const { return file_; }
  // Return the steps in time order.
  const std::vector<InputStep>& Steps() const { return steps_; }
  // Return the directives the script holds.
  const InputDirectives& Directives() const { return directives_; }

 private:
  std::string file_;
  std::vector<InputStep> steps_;
  InputDirectives directives_;
};

// Return the screen point of a script target in the world's active scene: an
// object found by name (active ones first, in scene order) or by path (from a
// root, else the first object whose path ends with it). An interface element
// gives the centre of its screen rectangle, a scene object its position
// through InputSystem::WorldToScreen. Raises the engine error saying why when
// there is no such point.
engine::Vec2 ResolveScreenTarget(engine::World& world, std::string_view target);

// Drive the world's pointer from the script. A target that cannot be resolved
// when its step comes writes one error line naming the file and line; that
// step is skipped (a release still releases, where the pointer is).
void AttachInputScript(engine::World& world, InputScript script);

}  // namespace salon::app
