#pragma once
// A game session: the engine world set up from the content tree, the
// settings store, the start scene, an optional input script and the optional
// autoplay bot. Both front ends (the headless runner and the viewer) run one.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/Bot.h"
#include "app/DemoBot.h"
#include "app/InputRecorder.h"
#include "app/Skill.h"
#include "engine/world/World.h"

namespace salon::app {

struct SessionOptions {
  uint64_t seed = 1;
  std::string scene;    // name or build index; empty: build index 0 (the demo without a build list)
  std::string content;  // content root; empty: the project's content/ folder
  std::string prefs;    // settings store file; empty: engine::DefaultPrefsPath(), or memory (below)
  bool prefsInMemory = false;  // without --prefs, keep the settings in memory (tool runs never touch the player's)
  std::string input;    // input script file; empty: none
  bool autoplay = false;
  bool decline = false;  // the bot answers no
  bool mute = false;     // no sound this run (the store's mute choice is left as it is)
  int visits = 1;        // visits the bot plays to the filled end menu
  Skill skill = Skill::Human;  // how well the bot plays
  bool sighted = false;        // the bot plays the stages from what is drawn alone
  double stallSeconds = 60;    // the bot gives up on a visit without progress for this long
  std::string record;    // write the run's pointer actions to this input script; empty: none
  double fps = 60;       // the fixed frame rate, for the recording's header
  std::optional<std::map<std::string, int>> startPrefs;  // without --prefs: the in-memory store starts with these
  std::string madeBy;    // the recording's note of what made it
  bool drawn = true;     // false (headless): meshes' vertex data is read only if something draws it
  std::optional<std::pair<int, int>> screen;  // the world's screen in pixels; none: the project's screen size
};

class Session {
 public:
  // Set up the world and load the start scene; on failure return null with `error` set.
  static std::unique_ptr<Session> Open(const SessionOptions& options, std::string& error);
  ~Session();

  // Return the world.
  engine::World& World() { return *world_; }
  // Run one frame of `dt` seconds (the bot looks first).
  void Frame(double dt);
  // Return whether the player has finished its run: the bot, or a replayed
  // recording whose bot had finished, once it has run its frames (never otherwise).
  bool BotDone() const;
  // Write the recording's end and close it (when the run records); return why
  // it could not be written to its end, naming the file, or nothing.
  std::optional<std::string> CloseRecording();
  // Return the bot, or null without autoplay.
  const Bot* GetBot() const { return bot_.get(); }

 private:
  Session() = default;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<Bot> bot_;
  std::unique_ptr<DemoBot> demoBot_;  // the all-in-one salon's bot, in place of bot_
  std::unique_ptr<InputRecorder> recorder_;
  std::optional<long long> replayDoneAt;  // a replayed recording's player was done at this frame
};

// Return whether a scene argument is a build index.
bool IsSceneIndex(const std::string& s);

// Return the seed `text` writes: 0 to 2^64-1 in decimal digits only (no sign,
// space, prefix or exponent); nothing for anything else.
std::optional<uint64_t> ParseSeed(std::string_view text);

// Return why the start scene `scene` (a name or a build index; "" is the
// default) is not one the content root `content` ("" for the project's
// content/) has, or nothing when it is, or when the project file cannot be
// read (opening the session then says so).
std::optional<std::string> CheckStartScene(const std::string& content, const std::string& scene);

}  // namespace salon::app
