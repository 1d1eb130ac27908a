#include "app/Headless.h"

#include <algorithm>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/ScreenReport.h"
#include "engine/runtime/Log.h"

namespace salon::app {

namespace {
// Without --seconds or --frames an autoplay run stops when the bot is done,
// or at this many game seconds.
constexpr double kAutoplayLimitSeconds = 120;
}  // namespace

int RunSim(const SimOptions& o) {
  if (o.fps <= 0) {
    std::cerr << "salon sim: --fps must be positive\n";
    return 2;
  }
  std::ofstream file;
  std::ostream* out = &std::cout;
  if (o.events != "-") {
    file.open(o.events, std::ios::out | std::ios::trunc);
    if (!file) {
      std::cerr << "salon sim: cannot write the event log " << o.events << "\n";
      return 2;
    }
    out = &file;
  }

  // The event stream opens before the world so the start scene's load is in it.
  long long frame = 0;
  double time = 0;
  engine::Events::Open(out, [&] { return std::pair<long long, double>{frame, time}; });
  std::string error;
  auto session = Session::Open(o.session, error);
  if (!session) {
    engine::Events::Close();
    std::cerr << "salon sim: " << error << "\n";
    return 1;
  }
  engine::World& world = session->World();
  engine::Events::Open(out, [&world] { return std::pair<long long, double>{world.FrameCount(), world.TimeNow()}; });

  const double dt = 1.0 / o.fps;
  const bool untilBot = o.session.autoplay && o.frames < 0 && o.seconds < 0;
  long long frames = o.frames >= 0 ? o.frames
                                   : static_cast<long long>((o.seconds >= 0 ? o.seconds : (untilBot ? kAutoplayLimitSeconds : 10.0)) * o.fps + 0.5);
  std::vector<double> screenAt = o.screenAt;
  std::sort(screenAt.begin(), screenAt.end());
  size_t nextScreen = 0;
  for (long long i = 0; i < frames; ++i) {
    session->Frame(dt);
    // A screen asked for at time T is the first frame that reaches T.
    while (nextScreen < screenAt.size() && world.TimeNow() + 1e-9 >= screenAt[nextScreen]) {
      EmitScreen(world);
      ++nextScreen;
    }
    if (untilBot && session->BotDone()) break;
  }
  EmitScreen(world);
  engine::Events::Emit("end", {{"frames", world.FrameCount()}, {"botDone", session->BotDone()}});
  engine::Events::Close();
  return 0;
}

}  // namespace salon::app
