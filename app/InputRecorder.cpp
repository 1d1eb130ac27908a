/*
 * Writes a run's pointer input as text while the run goes on: the constructor puts out the header,
 * AfterFrame adds at most one line for the frame just run, and Finish adds the closing directives
 * and closes the file. Text goes out through Line, which keeps the first write failure in error_
 * and drops the lines after it, so a failure after the opening is told only by Finish.
 */
#include "app/InputRecorder.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/InputScript.h"
#include "engine/input/Input.h"
#include "engine/runtime/Error.h"
#include "engine/world/World.h"

namespace salon::app {

InputRecorder::InputRecorder(const std::filesystem::path& file, const RecordingHeader& h) : path_(file) {
  out_.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out_) throw engine::Error("cannot write the input recording " + file.string() + ": " + std::strerror(errno));
  Line("# salon input recording; replay: salon sim --input " + file.string());
  if (!h.madeBy.empty()) Line("# made by: " + h.madeBy);
  Line(fmt::format("#! {} {}", InputDirectives::kSeed, h.seed));
  Line(fmt::format("#! {} {}", InputDirectives::kFps, h.fps));
  Line(fmt::format("#! {} {} {}", InputDirectives::kScreen, h.screenWidth, h.screenHeight));
  if (!h.scene.empty()) Line(fmt::format("#! {} {}", InputDirectives::kScene, h.scene));
  if (!h.content.empty()) Line(fmt::format("#! {} {}", InputDirectives::kContent, h.content));
  // dump() without an indent gives a single line and escapes line breaks inside keys, so the
  // directive cannot spill onto a second line.
  Line(fmt::format("#! {} {}", InputDirectives::kPrefs, nlohmann::json(h.prefs).dump()));
  if (h.mute) Line(fmt::format("#! {}", InputDirectives::kMute));
}

void InputRecorder::Line(const std::string& line) {
  if (error_) return;
  out_ << line << '\n';
  out_.flush();  // a crash keeps everything up to its frame
  if (!out_) error_ = "cannot write the input recording " + path_.string() + ": " + std::strerror(errno);
}

void InputRecorder::AfterFrame(engine::World& world) {
  if (finished_) return;
  const engine::InputSystem* in = world.GetSystem<engine::InputSystem>();
  if (!in) return;
  const engine::Vec2 p = in->Position();
  // Times and positions in their shortest exact form: read back, they are the same numbers.
  const double t = world.TimeNow();
  // A press or release line carries the position itself, so a move in the same frame gets no line
  // of its own.
  if (in->Pressed()) Line(fmt::format("{} press {} {}", t, p.x, p.y));
  else if (in->Released()) Line(fmt::format("{} release {} {}", t, p.x, p.y));
  else if (p != last_) Line(fmt::format("{} move {} {}", t, p.x, p.y));
  last_ = p;
}

std::optional<std::string> InputRecorder::Finish(long long frames, bool done) {
  if (finished_) return error_;
  Line(fmt::format("#! {} {}", InputDirectives::kFrames, frames));
  if (done) Line(fmt::format("#! {}", InputDirectives::kDone));
  finished_ = true;
  // Cleared so that the message cannot name a stale error left by some earlier call.
  errno = 0;
  out_.close();
  if (out_.fail() && !error_)
    error_ = "cannot write the input recording " + path_.string() + (errno ? std::string(": ") + std::strerror(errno) : "");
  return error_;
}

}  // namespace salon::app
