#pragma once
// A visit's timeline, as a player would note it down: the event log's lines
// with the game time they came at, and what chosen things on screen showed
// frame by frame. Tests play a visit with the bot in-process and then check
// when things happened against each other, whatever the bot's own timing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "engine/math/Math.h"
#include "engine/runtime/Log.h"
#include "engine/world/World.h"
#include "tests/support/SalonFixture.h"

namespace salon::test {

class Timeline {
 public:
  struct Line {
    double t;
    nlohmann::json e;
  };
  // A value a watch showed, from the frame at `t` on.
  struct Shown {
    double t;
    std::string value;
  };

  explicit Timeline(const engine::World& world) : world_(world) {
    listener_ = engine::Events::AddListener([this](const nlohmann::json& e) { lines_.push_back({world_.TimeNow(), e}); });
  }
  ~Timeline() { engine::Events::RemoveListener(listener_); }
  Timeline(const Timeline&) = delete;
  Timeline& operator=(const Timeline&) = delete;

  // Note what `show` gives after each frame (an empty string: nothing shown); only changes are kept.
  void Watch(const std::string& name, std::function<std::string()> show) { watches_[name].show = std::move(show); }
  // Run `each` after every frame, with the frame's time.
  void EachFrame(std::function<void(double)> each) { each_.push_back(std::move(each)); }
  // Call after each frame.
  void Sample() {
    const double t = world_.TimeNow();
    for (auto& [name, w] : watches_) {
      std::string v = w.show();
      if (w.seen.empty() || w.seen.back().value != v) w.seen.push_back({t, std::move(v)});
    }
    for (auto& f : each_) f(t);
  }

  // The lines of one kind whose fields hold the given values, in order.
  std::vector<Line> All(const std::string& kind, const nlohmann::json& fields = nlohmann::json::object()) const {
    std::vector<Line> out;
    for (const Line& l : lines_) {
      if (l.e.value("kind", "") != kind) continue;
      bool match = true;
      for (auto it = fields.begin(); it != fields.end() && match; ++it) match = l.e.contains(it.key()) && l.e[it.key()] == *it;
      if (match) out.push_back(l);
    }
    return out;
  }
  // The time of the first such line at or after `from`; nothing if there is none.
  std::optional<double> First(const std::string& kind, const nlohmann::json& fields = nlohmann::json::object(),
                              double from = -1) const {
    for (const Line& l : All(kind, fields))
      if (l.t >= from - 1e-9) return l.t;
    return std::nullopt;
  }
  // What a watch showed, change by change.
  const std::vector<Shown>& Seen(const std::string& name) const { return watches_.at(name).seen; }
  // The first time at or after `from` a watch showed `value`.
  std::optional<double> FirstShown(const std::string& name, const std::string& value, double from = -1) const {
    for (const Shown& s : Seen(name))
      if (s.value == value && s.t >= from - 1e-9) return s.t;
    return std::nullopt;
  }
  // The first time at or after `from` a watch showed something other than `value`.
  std::optional<double> FirstNot(const std::string& name, const std::string& value, double from = -1) const {
    if (At(name, from) != value) return from;
    for (const Shown& s : Seen(name))
      if (s.t > from && s.value != value) return s.t;
    return std::nullopt;
  }
  // What a watch showed at time t.
  std::string At(const std::string& name, double t) const {
    std::string v;
    for (const Shown& s : Seen(name))
      if (s.t <= t + 1e-9) v = s.value;
    return v;
  }
  // The spans [from, to) in which a watch showed `value`; an open span ends at infinity.
  std::vector<std::pair<double, double>> Spans(const std::string& name, const std::string& value) const {
    std::vector<std::pair<double, double>> out;
    const auto& seen = Seen(name);
    for (size_t i = 0; i < seen.size(); ++i)
      if (seen[i].value == value) out.push_back({seen[i].t, i + 1 < seen.size() ? seen[i + 1].t : INFINITY});
    return out;
  }

 private:
  struct Watched {
    std::function<std::string()> show;
    std::vector<Shown> seen;
  };
  const engine::World& world_;
  int listener_ = 0;
  std::vector<Line> lines_;
  std::map<std::string, Watched> watches_;
  std::vector<std::function<void(double)>> each_;
};

// One frame of the visits (played at kDt) as a tolerance.
constexpr double kFrame = kDt + 1e-6;

// Check that `at` came `after` seconds after `from`, within `frames` frames.
inline void ExpectAfter(std::optional<double> at, std::optional<double> from, double after, const std::string& what,
                        double frames = 1) {
  ASSERT_TRUE(from.has_value()) << what << ": the moment it is counted from never came";
  ASSERT_TRUE(at.has_value()) << what << ": never came";
  EXPECT_NEAR(*at - *from, after, frames * kFrame) << what;
}

// "1"/"" for a flag, so that a watch notes when it turns on and off.
inline std::string Flag(bool on) { return on ? "1" : ""; }

// Whether rotation q is within `degrees` of the rotation of Euler angles e.
inline bool Near(engine::Quat q, engine::Vec3 e, float degrees = 0.5f) {
  return engine::math::Angle(q, engine::math::FromEuler(e)) < degrees;
}

// A bot's visit played in-process at 60 frames a second, the settings store in memory.
struct BotVisit {
  explicit BotVisit(salon::app::SessionOptions o) {
    o.autoplay = true;
    o.prefsInMemory = true;
    o.drawn = false;
    std::string error;
    session = salon::app::Session::Open(o, error);
    EXPECT_TRUE(session) << error;
    if (session) timeline.emplace(session->World());
  }
  // Play frames until the bot is done (at most `seconds` of game time); return whether it was.
  bool Play(double seconds = 120) {
    if (!session) return false;
    for (int i = 0; i < seconds / kDt && !session->BotDone(); ++i) {
      session->Frame(kDt);
      timeline->Sample();
    }
    return session->BotDone();
  }
  engine::World& World() { return session->World(); }

  std::unique_ptr<salon::app::Session> session;
  std::optional<Timeline> timeline;
};

}  // namespace salon::test
