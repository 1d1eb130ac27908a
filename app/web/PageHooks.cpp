// The page's hooks (only the browser build's salon-play links this file): the
// game's event stream handed line by line to the page's JavaScript
// (Module.salonOnEvent), the screen of the moment on demand, and the frame
// count, so that the page and its tests see what the headless runner logs.
// They observe the game and change nothing in it.

#include <emscripten.h>

#include <ostream>
#include <streambuf>
#include <string>

#include "app/ScreenReport.h"
#include "engine/runtime/Log.h"
#include "engine/world/World.h"

EM_JS(void, salon_page_event_line, (const char* line), {
  if (Module['salonOnEvent']) Module['salonOnEvent'](UTF8ToString(line));
});

namespace {

// Collects what is written and hands over each complete line.
class LinesToPage : public std::streambuf {
 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    if (c == '\n') {
      salon_page_event_line(line_.c_str());
      line_.clear();
    } else {
      line_.push_back(static_cast<char>(c));
    }
    return c;
  }

 private:
  std::string line_;
};

}  // namespace

extern "C" {

// Start handing the event stream to the page (before the game starts: main calls it first).
EMSCRIPTEN_KEEPALIVE void salon_page_open_events() {
  static LinesToPage lines;
  static std::ostream out(&lines);
  engine::Events::Open(&out, [] {
    if (!engine::World::Exists()) return std::pair<long long, double>{0, 0.0};
    engine::World& w = engine::World::Current();
    return std::pair<long long, double>{w.FrameCount(), w.TimeNow()};
  });
}

// Write a `screen` event of what the player sees now.
EMSCRIPTEN_KEEPALIVE void salon_page_screen() {
  if (engine::World::Exists()) salon::app::EmitScreen(engine::World::Current());
}

// Return the frames the game has run.
EMSCRIPTEN_KEEPALIVE double salon_page_frame() {
  return engine::World::Exists() ? static_cast<double>(engine::World::Current().FrameCount()) : -1;
}

}  // extern "C"
