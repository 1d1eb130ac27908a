/*
 * Sets up one run of the game and steps it frame by frame. Open builds the world from the content
 * root, then puts the input script, settings store, bot and recorder in place, and loads the start
 * scene last, so that scene starts with all of them ready. Frame then runs the bot, the world and
 * the recorder in that order. Closing the recording needs the world's frame count, so it happens
 * while the world still exists, at the latest in the destructor.
 */
#include "app/Session.h"

#include <algorithm>
#include <cstdint>

#include "app/DemoScene.h"
#include "app/GameTypes.h"
#include "app/InputScript.h"
#include "engine/audio/Audio.h"
#include "engine/content/AssetCache.h"
#include "engine/content/ProjectFile.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"
#include "engine/world/Content.h"
#include "engine/world/RegisterEngineTypes.h"

namespace salon::app {

namespace {
// The scene built in code; reachable by this name unless a content scene takes it.
constexpr const char* kDemoScene = "Demo";
}  // namespace

// At most eight digits, so the value (up to 99999999) fits the int that std::stoi returns in Open.
// A longer run of digits is taken as a scene name.
bool IsSceneIndex(const std::string& s) {
  return !s.empty() && s.size() < 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<uint64_t> ParseSeed(std::string_view text) {
  if (text.empty() || text.size() > 20 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, because unsigned arithmetic would wrap silently. With v =
    // 1844674407370955161, digit 5 gives a limit equal to v and passes as 2^64-1; digit 6 lowers
    // the limit by one and is refused.
    if (v > (UINT64_MAX - digit) / 10) return std::nullopt;  // past 2^64-1
    v = v * 10 + digit;
  }
  return v;
}

std::optional<std::string> CheckStartScene(const std::string& content, const std::string& scene) {
  if (scene.empty()) return std::nullopt;
  engine::ProjectSettings settings;
  try {
    settings = engine::LoadProject(content.empty() ? std::string(SALON_CONTENT_DIR) : content);
  } catch (const engine::Error&) {
    return std::nullopt;
  }
  const auto& list = settings.buildList;
  if (IsSceneIndex(scene)) {
    if (std::stoul(scene) < list.size()) return std::nullopt;
    return "no scene at build index " + scene + " (the build list has " + std::to_string(list.size()) + ")";
  }
  // The demo counts as present even when the build list lacks it, since Open registers it from
  // code.
  if (scene == kDemoScene || settings.SceneIndex(scene) >= 0) return std::nullopt;
  std::string names;
  for (const auto& e : list) names += (names.empty() ? "" : ", ") + e.name;
  if (settings.SceneIndex(kDemoScene) < 0) names += std::string(names.empty() ? "" : ", ") + kDemoScene;
  return "no scene named \"" + scene + "\" (the scenes are " + names + ")";
}

// A destructor cannot report a failed write, so a caller that wants the reason calls
// CloseRecording first.
Session::~Session() { (void)CloseRecording(); }

std::optional<std::string> Session::CloseRecording() {
  if (!recorder_) return std::nullopt;
  // The recorder is kept after this, so the destructor reaches Finish again after an explicit
  // call; Finish has to accept that.
  return recorder_->Finish(world_->FrameCount(), BotDone());
}

bool Session::BotDone() const {
  return (bot_ && bot_->Done()) || (demoBot_ && demoBot_->Done()) ||
         (replayDoneAt && world_->FrameCount() >= *replayDoneAt);
}

std::unique_ptr<Session> Session::Open(const SessionOptions& o, std::string& error) {
  engine::RegisterEngineTypes();
  salon::RegisterGameTypes();

  // The constructor is private, which rules out std::make_unique. Each early return below destroys
  // the half-built session through this pointer.
  std::unique_ptr<Session> s(new Session());
  const std::string root = o.content.empty() ? std::string(SALON_CONTENT_DIR) : o.content;
  engine::ProjectSettings settings;
  try {
    settings = engine::LoadProject(root);
  } catch (const engine::Error& e) {
    error = e.what();
    return nullptr;
  }
  s->world_ = std::make_unique<engine::World>(settings, o.seed);
  engine::World& world = *s->world_;
  try {
    if (o.screen) world.SetScreenSize(o.screen->first, o.screen->second);
    engine::UseContent(world, root);
    world.Service<engine::AssetCache>().SetVertexDataOnDemand(!o.drawn);
    if (!o.input.empty()) {
      InputScript script = InputScript::Load(o.input);
      const InputDirectives& d = script.Directives();
      // Both directives are needed: a script with only one of them never makes BotDone true. Read
      // here because d refers into the script, which is moved away on the next line.
      if (d.done && d.frames) s->replayDoneAt = *d.frames;
      AttachInputScript(world, std::move(script));
    }
  } catch (const engine::Error& e) {
    error = e.what();
    return nullptr;
  }
  int demo = settings.SceneIndex(kDemoScene);
  if (demo < 0 || settings.buildList[static_cast<size_t>(demo)].file.empty())
    world.RegisterScene(kDemoScene, BuildDemoScene);
  // Scene objects reach the screen through the main camera (scripts and the bot aim at them).
  world.Service<engine::InputSystem>().SetWorldToScreen([](engine::Vec3 p) -> std::optional<engine::Vec2> {
    // Looked up on each call, so aiming follows whichever camera is the main one at that moment.
    auto camera = engine::Camera::Main();
    if (!camera) return std::nullopt;
    const engine::Vec3 s = camera->WorldToScreenPoint(p);
    if (s.z <= 0) return std::nullopt;  // behind the camera
    return engine::Vec2(s.x, s.y);
  });
  // A named file wins over start values, and those over the default file. This comes before the
  // recorder is made, whose header stores the values as they are before the start scene loads.
  if (!o.prefs.empty()) engine::PlayerPrefs::Open(o.prefs);
  else if (o.startPrefs) engine::PlayerPrefs::SetMemoryValues(*o.startPrefs);
  else if (!o.prefsInMemory) engine::PlayerPrefs::Open(engine::DefaultPrefsPath());
  if (o.mute) engine::Audio::MuteSession();
  // The content's all-in-one salon has a bot of its own.
  const bool demoStart = demo >= 0 && !settings.buildList[static_cast<size_t>(demo)].file.empty() &&
                         (o.scene == kDemoScene || (IsSceneIndex(o.scene) && std::stoi(o.scene) == demo));
  if (o.autoplay && demoStart)
    s->demoBot_ = std::make_unique<DemoBot>(DemoBot::Options{o.decline, o.visits, false, o.sighted}, Finger(o.skill, o.seed));
  else if (o.autoplay) s->bot_ = std::make_unique<Bot>(Bot::Options{o.decline, o.visits, o.skill, o.seed, o.stallSeconds, o.sighted});
  if (!o.record.empty()) {
    try {
      s->recorder_ = std::make_unique<InputRecorder>(
          o.record, RecordingHeader{o.seed, o.fps, engine::Screen::Width(), engine::Screen::Height(), o.scene, o.content,
                                    engine::PlayerPrefs::Values(), o.mute, o.madeBy});
    } catch (const engine::Error& e) {
      error = e.what();
      return nullptr;
    }
  }

  bool loaded;
  std::vector<std::string> errors;
  {
    // Captures only while the scene loads, so that the errors logged there can become the message
    // returned to the caller.
    engine::LogCapture capture;
    if (o.scene.empty()) loaded = settings.buildList.empty() ? world.LoadSceneNow(kDemoScene) : world.LoadSceneNow(0);
    else if (IsSceneIndex(o.scene)) loaded = world.LoadSceneNow(std::stoi(o.scene));
    else loaded = world.LoadSceneNow(o.scene);
    errors = capture.Texts(engine::LogLevel::Error);
  }
  if (!loaded) {
    error = errors.empty() ? "the scene " + o.scene + " could not be loaded" : errors.front();
    for (size_t i = 1; i < errors.size(); ++i) error += "\n" + errors[i];
    return nullptr;
  }
  return s;
}

void Session::Frame(double dt) {
  if (bot_) bot_->BeforeFrame(*world_);
  if (demoBot_) demoBot_->BeforeFrame(*world_);
  world_->Frame(dt);
  if (recorder_) recorder_->AfterFrame(*world_);
}

}  // namespace salon::app
