/*
 * Sends each log line to the newest live capture, to standard error when echoing is on, and to the
 * event stream as a "log" event. Events in turn go to the open stream as one JSON line each and to
 * the registered listeners. All of these sinks are globals without a lock, so calls must not
 * overlap between threads.
 */
#include "engine/runtime/Log.h"

#include <algorithm>
#include <iostream>
#include <map>

#include <nlohmann/json.hpp>

namespace engine {

namespace {
LogCapture* gCapture = nullptr;
bool gEcho = false;
std::ostream* gEventOut = nullptr;
Events::Clock gClock;
std::map<int, std::function<void(const nlohmann::json&)>> gListeners;
int gNextListener = 1;
}  // namespace

void Log::Debug(const std::string& text) { Write(LogLevel::Debug, text); }
void Log::Error(const std::string& text) { Write(LogLevel::Error, text); }
void Log::EchoToStderr(bool on) { gEcho = on; }

void Log::Write(LogLevel level, const std::string& text) {
  // Only the newest capture gets the line; an outer one misses what is written while an inner one
  // lives.
  if (gCapture) gCapture->lines_.push_back({level, text});
  if (gEcho) std::cerr << (level == LogLevel::Error ? "error: " : "debug: ") << text << '\n';
  // Asked first so that no JSON is built when nobody observes. A listener that logs comes back
  // here through Emit, so it must not log for every event it gets.
  if (Events::Enabled()) {
    Events::Emit("log", {{"level", level == LogLevel::Error ? "error" : "debug"}, {"text", text}});
  }
}

LogCapture::LogCapture() : previous_(gCapture) { gCapture = this; }
// Brings back the capture that was current before, so captures must end in the reverse order of
// their creation.
LogCapture::~LogCapture() { gCapture = previous_; }

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

int LogCapture::ErrorCount() const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [](const LogLine& l) { return l.level == LogLevel::Error; }));
}

bool LogCapture::Contains(LogLevel level, const std::string& text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
    return l.level == level && l.text.find(text) != std::string::npos;
  });
}

void Events::Open(std::ostream* out, Clock clock) {
  gEventOut = out;
  gClock = std::move(clock);
}

void Events::Close() {
  if (gEventOut) gEventOut->flush();
  gEventOut = nullptr;
  // The clock reads the run that opened the stream; a later event (a test's listener) must not.
  gClock = nullptr;
}

bool Events::Enabled() { return gEventOut != nullptr || !gListeners.empty(); }

void Events::Emit(const std::string& kind, const nlohmann::json& fields) {
  if (!Enabled()) return;
  nlohmann::json e = nlohmann::json::object();
  auto [frame, t] = gClock ? gClock() : std::pair<long long, double>{0, 0.0};
  e["frame"] = frame;
  e["t"] = t;
  e["kind"] = kind;
  // Copied last, so a field called "frame", "t" or "kind" replaces the value set above; anything
  // but an object adds nothing.
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) e[it.key()] = it.value();
  // The indent of -1 keeps the event on one line, and invalid UTF-8 in a text is replaced instead
  // of making dump throw.
  if (gEventOut) *gEventOut << e.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  // Copy: a listener may remove itself.
  auto listeners = gListeners;
  // Walking the copy means a listener removed during this event may still be called for it, and
  // one added starts with the next event.
  for (auto& [id, fn] : listeners) fn(e);
}

int Events::AddListener(std::function<void(const nlohmann::json&)> fn) {
  // Ids count up and are not handed out again, so removing an old id cannot hit a newer listener.
  int id = gNextListener++;
  gListeners[id] = std::move(fn);
  return id;
}

void Events::RemoveListener(int id) { gListeners.erase(id); }

}  // namespace engine
