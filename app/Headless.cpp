#include "app/Headless.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/InputScript.h"
#include "app/ScreenReport.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Screen.h"

namespace salon::app {

namespace {
// Without --seconds or --frames an autoplay run stops when the bot is done,
// or at this many game seconds per visit.
constexpr double kAutoplayLimitSeconds = 180;
// Without either, and without the bot, a run lasts this long.
constexpr double kDefaultSeconds = 10;
// The frame rates a run takes.
constexpr double kMinFps = InputDirectives::kMinFps, kMaxFps = InputDirectives::kMaxFps;
// A visit has reached its end menu when this object plays this state.
constexpr const char* kEndMenu = "Menu Fin";
constexpr const char* kEndMenuOpens = "OpenMenu";
// The most frames a run takes: the clock then still counts single frames exactly.
constexpr long long kMaxFrames = 1LL << 40;

// What the run logged and loaded, for its exit status.
struct RunWatch {
  int errorLines = 0;
  std::string firstError;
  int failedLoads = 0;
  std::string firstFailedLoad;
  int endings = 0;
};

// Take a replayed recording's directives as the defaults of the options it needs.
void UseRecordedRun(const InputDirectives& d, SimOptions& o) {
  SessionOptions& s = o.session;
  if (d.seed && !o.seedGiven) s.seed = *d.seed;
  if (d.fps && !o.fpsGiven) o.fps = *d.fps;
  if (d.scene && s.scene.empty()) s.scene = *d.scene;
  if (d.content && s.content.empty()) s.content = *d.content;
  if (d.prefs && s.prefs.empty()) s.startPrefs = *d.prefs;
  if (d.frames && !o.frames && !o.seconds) o.frames = *d.frames;
  if (d.mute) s.mute = true;
}
}  // namespace

std::optional<std::string> CheckSimOptions(const SimOptions& o) {
  if (!std::isfinite(o.fps) || o.fps < kMinFps || o.fps > kMaxFps)
    return fmt::format("--fps must be a finite number from {} to {} ({} is not)", kMinFps, kMaxFps, o.fps);
  if (o.seconds && (!std::isfinite(*o.seconds) || *o.seconds <= 0)) return "--seconds must be a finite number above 0";
  // A run of no frames would end at once and look clean.
  if (o.seconds && *o.seconds * o.fps + 0.5 < 1)
    return fmt::format("--seconds at this --fps is less than one frame ({} s at {} frames a second)", *o.seconds, o.fps);
  if (o.frames && *o.frames <= 0) return "--frames must be above 0";
  if (o.frames && *o.frames > kMaxFrames) return "--frames is more than the clock can count (at most " + std::to_string(kMaxFrames) + ")";
  if (o.seconds && *o.seconds * o.fps > static_cast<double>(kMaxFrames))
    return "--seconds at this --fps is more frames than the clock can count (at most " + std::to_string(kMaxFrames) + ")";
  if ((o.width != 0 || o.height != 0) && (o.width < 1 || o.height < 1 || o.width > 8192 || o.height > 8192))
    return "--width and --height go together, each 1..8192";
  for (double t : o.screenAt)
    if (!std::isfinite(t) || t < 0) return "--screen-at takes finite game times of 0 or more";
  return std::nullopt;
}

int RunSim(const SimOptions& given) {
  SimOptions o = given;
  std::optional<std::pair<int, int>> screen;
  if (!o.session.input.empty()) {
    try {
      const InputDirectives d = InputScript::Load(o.session.input).Directives();
      UseRecordedRun(d, o);
      screen = d.screen;
    } catch (const InputScriptError& e) {
      // The script is part of the command line: a bad one refuses it.
      std::cerr << "salon sim: --input: " << e.what() << "\n";
      return kSimBadOptions;
    } catch (const engine::Error& e) {
      std::cerr << "salon sim: " << e.what() << "\n";
      return kSimLoadFailed;
    }
  }
  if (auto bad = CheckSimOptions(o)) {
    std::cerr << "salon sim: " << *bad << "\n";
    return kSimBadOptions;
  }
  std::ofstream file;
  std::ostream* out = &std::cout;
  if (o.events != "-") {
    file.open(o.events, std::ios::out | std::ios::trunc);
    if (!file) {
      std::cerr << "salon sim: cannot write the event log " << o.events << "\n";
      return kSimLoadFailed;
    }
    out = &file;
  }

  RunWatch watch;
  const int listener = engine::Events::AddListener([&watch](const nlohmann::json& e) {
    const std::string kind = e.value("kind", "");
    if (kind == "log" && e.value("level", "") == "error") {
      if (watch.errorLines++ == 0) watch.firstError = e.value("text", "");
    } else if (kind == "sceneFailed") {
      if (watch.failedLoads++ == 0) watch.firstFailedLoad = e.value("error", "");
    } else if (kind == "animState" && e.value("object", "") == kEndMenu && e.value("state", "") == kEndMenuOpens) {
      // Both salons open their end menu so, once a visit; the all-in-one salon sends no "ending".
      ++watch.endings;
    }
  });

  // The event stream opens before the world so the start scene's load is in it.
  long long frame = 0;
  double time = 0;
  engine::Events::Open(out, [&] { return std::pair<long long, double>{frame, time}; });
  SessionOptions sessionOptions = o.session;
  sessionOptions.prefsInMemory = true;  // a tool run never touches the player's own store
  sessionOptions.fps = o.fps;
  sessionOptions.drawn = false;
  // A screen of the asked shape: the game sees its portrait frame, as in the viewer. Else a recording
  // replays on the screen it was made on (a viewer's window may differ from the headless size).
  const bool sized = o.width > 0 && o.height > 0;
  if (sized) {
    const ScreenFrame f = FitPortrait(o.width, o.height);
    sessionOptions.screen = std::pair<int, int>{f.width, f.height};
  } else if (screen) {
    sessionOptions.screen = *screen;
  }
  std::string error;
  auto session = Session::Open(sessionOptions, error);
  if (!session) {
    engine::Events::Close();
    engine::Events::RemoveListener(listener);
    std::cerr << "salon sim: " << error << "\n";
    return kSimLoadFailed;
  }
  engine::World& world = session->World();
  const ScreenFrame shown = sized ? FitPortrait(o.width, o.height) : FitPortrait(engine::Screen::Width(), engine::Screen::Height());
  engine::Events::Open(out, [&world] { return std::pair<long long, double>{world.FrameCount(), world.TimeNow()}; });

  const double dt = 1.0 / o.fps;
  const bool untilBot = o.session.autoplay && !o.frames && !o.seconds;
  const double botLimit = o.botLimitSeconds ? *o.botLimitSeconds : kAutoplayLimitSeconds * o.session.visits;
  const double seconds = o.seconds ? *o.seconds : (untilBot ? botLimit : kDefaultSeconds);
  const long long frames = o.frames ? *o.frames : static_cast<long long>(seconds * o.fps + 0.5);
  std::vector<double> screenAt = o.screenAt;
  std::sort(screenAt.begin(), screenAt.end());
  size_t nextScreen = 0;
  for (long long i = 0; i < frames; ++i) {
    session->Frame(dt);
    // A screen asked for at time T is the first frame that reaches T.
    while (nextScreen < screenAt.size() && world.TimeNow() + 1e-9 >= screenAt[nextScreen]) {
      EmitScreen(world, shown);
      ++nextScreen;
    }
    if (untilBot && session->BotDone()) break;
    if (!*out) break;  // the event log cannot be written: stop early
  }
  // The settings' last write lands before the end, so its outcome is in the log and the status.
  engine::PlayerPrefs::Flush();
  EmitScreen(world, shown);
  if (o.atEnd) o.atEnd(*session);
  // The end line tells what the game did, so a replayed recording ends the same way.
  engine::Events::Emit("end", {{"frames", world.FrameCount()}, {"botDone", session->BotDone()}, {"visits", watch.endings}});
  engine::Events::Close();
  engine::Events::RemoveListener(listener);
  // The recording gets its last lines, written out to the end.
  const std::optional<std::string> recordingError = session->CloseRecording();
  session.reset();
  // The event log to its end: the last flush, and the close of its file.
  out->flush();
  bool logWritten = static_cast<bool>(*out);
  if (file.is_open()) {
    file.close();
    logWritten = logWritten && !file.fail();
  } else {
    logWritten = logWritten && std::fflush(stdout) == 0 && !std::ferror(stdout);
  }

  if (!logWritten) {
    std::cerr << "salon sim: cannot write the event log " << (o.events == "-" ? "to standard output" : o.events) << "\n";
    return kSimLoadFailed;
  }
  if (recordingError) {
    std::cerr << "salon sim: " << *recordingError << "\n";
    return kSimLoadFailed;
  }
  if (watch.failedLoads > 0) {
    std::cerr << "salon sim: " << watch.failedLoads << " scene load(s) failed; the first: " << watch.firstFailedLoad << "\n";
    return kSimLoadFailed;
  }
  if (watch.errorLines > 0) {
    std::cerr << "salon sim: " << watch.errorLines << " error line(s); the first: " << watch.firstError << "\n";
    return kSimErrorLines;
  }
  return kSimClean;
}

}  // namespace salon::app
