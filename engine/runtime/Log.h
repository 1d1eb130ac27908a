#pragma once
// The log: debug and error lines, a capture for tests and the JSON-lines event
// stream of the headless runner. Lines go to every attached sink.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

enum class LogLevel { Debug, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  // Write a debug line.
  static void Debug(const std::string& text);
  // Write an error line.
  static void Error(const std::string& text);
  // Write a line of the given level.
  static void Write(LogLevel level, const std::string& text);
  // Set whether lines are echoed to standard error (off by default).
  static void EchoToStderr(bool on);
};

// Collect every log line written while it lives (tests).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Return every captured line.
  const std::vector<LogLine>& Lines() const { return lines_; }
  // Return the captured lines of one level.
  std::vector<std::string> Texts(LogLevel level) const;
  // Return how many error lines were captured.
  int ErrorCount() const;
  // Return whether some line of the level contains the text.
  bool Contains(LogLevel level, const std::string& text) const;
  // Forget the lines captured so far.
  void Clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  LogCapture* previous_;
};

// The event stream: one JSON object per line with frame, t and kind.
class Events {
 public:
  using Clock = std::function<std::pair<long long, double>()>;

  // Send events to `out` (nullptr stops the stream); `clock` gives frame and time.
  static void Open(std::ostream* out, Clock clock);
  // Stop the stream and forget its clock (events then carry frame 0 and time 0).
  static void Close();
  // Return whether events are being written anywhere.
  static bool Enabled();
  // Write one event of `kind` with the fields of `fields` (an object).
  static void Emit(const std::string& kind, const nlohmann::json& fields);
  // Observe every event (tests, bots); returns an id for RemoveListener.
  static int AddListener(std::function<void(const nlohmann::json&)> fn);
  // Stop observing.
  static void RemoveListener(int id);
};

}  // namespace engine
