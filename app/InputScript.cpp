/*
 * Reads a text of timed pointer steps and "#!" directives, and plays the steps back into a world's
 * input. Load reads the file and hands its text to Parse, which takes it line by line through
 * Parser and throws InputScriptError at the first bad line. AttachInputScript then gives the
 * script to the world's InputSystem inside a ScriptedPointer, whose Poll puts out the steps as
 * their times come. A step aimed at a named object keeps the name until then, when
 * ResolveScreenTarget turns it into pixels. Directives are only collected here; the caller applies
 * them.
 */
#include "app/InputScript.h"

#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Printable.h"
#include "app/Session.h"
#include "engine/content/ContentPath.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/world/World.h"

namespace salon::app {

using namespace engine;

namespace {

// The carriage return counts as blank, so a file with CRLF line ends reads the same as one with
// plain line feeds.
std::string_view Trim(std::string_view s) {
  const char* ws = " \t\r";
  size_t a = s.find_first_not_of(ws);
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(ws);
  return s.substr(a, b - a + 1);
}

// Split off the first blank-separated word of `s`.
std::string_view NextWord(std::string_view& s) {
  s = Trim(s);
  size_t end = s.find_first_of(" \t");
  std::string_view w = s.substr(0, end);
  // What is left is trimmed too: callers rely on it when they test rest.empty() or look at
  // rest.front().
  s = end == std::string_view::npos ? std::string_view{} : Trim(s.substr(end));
  return w;
}

// The number must take up the whole word, so "1.5s" gives nothing. from_chars reads "inf" and
// "nan" as numbers, hence the test for a finite value.
std::optional<double> ParseNumber(std::string_view w) {
  double d = 0;
  auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), d);
  if (ec != std::errc() || p != w.data() + w.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

// Turns one line at a time into a step or a directive. It holds only the file name for its
// messages; Fail throws, so the code after a failed test can count on good values.
class Parser {
 public:
  explicit Parser(std::string file) : file_(std::move(file)) {}

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw InputScriptError(fmt::format("{}:{}: {}", file_, line, what));
  }

  // Takes words off the front of `rest`: "1.5 press 300 200" gives the time 1.5, the action, then
  // the position. A time equal to `previous` is accepted, so several steps may share one moment
  // and keep their order in the file.
  InputStep Line(std::string_view rest, int line, double previous) {
    InputStep step;
    step.line = line;
    std::string_view word = NextWord(rest);
    auto t = ParseNumber(word);
    if (!t || *t < 0) Fail(line, fmt::format("expected a time in seconds (a number, 0 or more), found \"{}\"", Printable(std::string(word), 60)));
    if (*t < previous) Fail(line, fmt::format("time {} comes before the previous step's {}", word, previous));
    step.time = *t;

    word = NextWord(rest);
    if (word == "press") step.kind = PointerEvent::Kind::Press;
    else if (word == "move") step.kind = PointerEvent::Kind::Move;
    else if (word == "release") step.kind = PointerEvent::Kind::Release;
    else if (word.empty()) Fail(line, "expected an action after the time: press, move or release");
    else Fail(line, fmt::format("unknown action \"{}\": expected press, move or release", Printable(std::string(word), 60)));

    // Only a release may stand without a position.
    if (rest.empty()) {
      if (step.kind != PointerEvent::Kind::Release)
        Fail(line, fmt::format("{} needs a position: X Y in pixels, or @name", word));
      return step;
    }
    if (rest.front() == '@') {
      // Names may hold spaces: the target is the rest of the line.
      step.target = std::string(Trim(rest.substr(1)));
      if (step.target.empty()) Fail(line, "expected an object name or path after @");
      return step;
    }
    std::string_view xs = NextWord(rest), ys = NextWord(rest);
    auto x = ParseNumber(xs), y = ys.empty() ? std::nullopt : ParseNumber(ys);
    if (!x || !y || !rest.empty())
      Fail(line, "expected a position: two numbers X Y in pixels (origin bottom left), or @name");
    // Held as floats: a number past their range would be an infinite position.
    const Vec2 p(static_cast<float>(*x), static_cast<float>(*y));
    if (!std::isfinite(p.x) || !std::isfinite(p.y))
      Fail(line, fmt::format("expected a position of finite pixels (each within ±3.4e38), found \"{} {}\"",
                             Printable(std::string(xs), 40), Printable(std::string(ys), 40)));
    step.position = p;
    return step;
  }

  // Read one `#!` line (the text after the mark) into `d`.
  void Directive(std::string_view rest, int line, InputDirectives& d) {
    using D = InputDirectives;
    const std::string name(NextWord(rest));
    // Takes the next word off `rest` and checks it against both bounds, which are themselves
    // allowed.
    auto whole = [&](long long lo, long long hi) {
      std::string_view w = NextWord(rest);
      long long v = 0;
      auto [p, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
      if (ec != std::errc() || p != w.data() + w.size() || v < lo || v > hi)
        Fail(line, fmt::format("directive {} expects a whole number from {} to {}, found \"{}\"", name, lo, hi,
                               Printable(std::string(w), 60)));
      return v;
    };
    if (name == D::kSeed) {
      // The seed is not read with whole(), whose signed 64-bit value ends at 9223372036854775807,
      // about half of the seed's range.
      std::string_view w = NextWord(rest);
      auto v = ParseSeed(w);
      if (!v)
        Fail(line, fmt::format("directive seed expects a whole number from 0 to 18446744073709551615 in decimal digits, "
                               "found \"{}\"", Printable(std::string(w), 60)));
      d.seed = *v;
    } else if (name == D::kFps) {
      std::string_view w = NextWord(rest);
      auto v = ParseNumber(w);
      if (!v || *v < D::kMinFps || *v > D::kMaxFps)
        Fail(line, fmt::format("directive fps expects a frame rate from {} to {}, found \"{}\"", D::kMinFps, D::kMaxFps,
                               Printable(std::string(w), 60)));
      d.fps = *v;
    } else if (name == D::kScreen) {
      // The width is read in a statement of its own: each whole() call takes a word, and two calls
      // among the arguments of one function could run in either order.
      const int w = static_cast<int>(whole(1, 1 << 16));
      d.screen = std::pair<int, int>(w, static_cast<int>(whole(1, 1 << 16)));
    } else if (name == D::kScene || name == D::kContent) {
      // The value is the rest of the line, so it may hold spaces; `rest` is then emptied for the
      // check at the end.
      if (rest.empty()) Fail(line, "directive " + name + " expects a value");
      (name == D::kScene ? d.scene : d.content) = std::string(rest);
      rest = {};
    } else if (name == D::kPrefs) {
      // With exceptions turned off, malformed JSON comes back as a discarded value, which is not
      // an object and so fails with the line's number like other bad input.
      auto j = nlohmann::json::parse(rest, nullptr, false);
      std::map<std::string, int> values;
      if (!j.is_object()) Fail(line, "directive prefs expects a JSON object of whole numbers");
      for (const auto& [k, v] : j.items()) {
        // Unsigned values are tested first because is_number_integer() holds for them as well:
        // 18446744073709551615 read as int64_t would turn into -1 and pass. A value such as 2.0 is
        // a floating-point number and is refused.
        const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= INT32_MAX
                          : v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX;
        if (!fits) Fail(line, "directive prefs expects a JSON object of 32-bit whole numbers");
        values[k] = v.get<int>();
      }
      d.prefs = std::move(values);
      rest = {};
    } else if (name == D::kFrames) {
      // The upper bound, 1099511627776, equals the most frames RunSim accepts.
      d.frames = whole(1, 1LL << 40);
    } else if (name == D::kDone) {
      d.done = true;
    } else if (name == D::kMute) {
      d.mute = true;
    } else {
      Fail(line, fmt::format("unknown directive \"{}\": expected seed, fps, screen, scene, content, prefs, mute, frames or done",
                             Printable(name, 60)));
    }
    // Each branch has taken its own words by now, so "fps 60 30" fails here on the 30.
    if (!Trim(rest).empty()) Fail(line, "unexpected text after the directive " + name);
  }

 private:
  std::string file_;
};

// Return whether `path` is `tail` or ends with "/" + tail.
bool EndsWithPath(const std::string& path, std::string_view tail) {
  if (path.size() < tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0) return false;
  // The tail must begin at a whole name: "Panel/Next" matches "Menu/Panel/Next" but not
  // "Menu/BigPanel/Next".
  return path.size() == tail.size() || path[path.size() - tail.size() - 1] == '/';
}

// Collect, in scene order, the objects of that name or whose path ends with that path.
void Collect(Object& o, std::string_view target, bool isPath, std::vector<Object*>& out) {
  // A parent is added before its children, which gives FindTarget its order among equal names.
  if (isPath ? EndsWithPath(o.Path(), target) : o.Name() == target) out.push_back(&o);
  for (int i = 0; i < o.ChildCount(); ++i) Collect(o.GetChild(i), target, isPath, out);
}

// Looks for a target holding a slash as a full path first, then as the end of a path; a plain
// target is compared with names. Among several matches the first active one wins, then the first
// inactive one; null means that nothing matched.
Object* FindTarget(const Scene& scene, std::string_view target) {
  bool isPath = target.find('/') != std::string_view::npos;
  if (isPath)
    if (Object* o = scene.Find(target).Get()) return o;
  std::vector<Object*> found;
  for (const auto& r : scene.Roots()) Collect(*r, target, isPath, found);
  for (Object* o : found)
    if (o->ActiveInHierarchy()) return o;
  return found.empty() ? nullptr : found.front();
}

// Owns its script but only refers to the world, which must outlive it.
class ScriptedPointer : public PointerSource {
 public:
  ScriptedPointer(World& world, InputScript script) : world_(world), script_(std::move(script)) {}

  // Puts out every step that has come due since the last poll, in file order. With polls at 0.0167
  // s and 0.0333 s, steps at 0.02 and 0.03 both go out at the second. next_ only moves forward, so
  // a step is handled once.
  void Poll(Services&, double now, std::vector<PointerEvent>& out) override {
    const auto& steps = script_.Steps();
    // The tolerance absorbs the rounding of a time summed from frame deltas.
    while (next_ < steps.size() && steps[next_].time <= now + 1e-9) {
      const InputStep& s = steps[next_++];
      PointerEvent e{s.kind, s.position};
      if (!s.target.empty()) {
        try {
          // Looked up when the step is due, so the object may appear during the run and is touched
          // where it is at that moment.
          e.position = ResolveScreenTarget(world_, s.target);
        } catch (const Error& err) {
          Log::Error(fmt::format("{}:{}: {} (input step at {} s)", script_.File(), s.line, err.what(), s.time));
          // A press or move without its target is dropped, but a release still goes out with the
          // step's own position; otherwise the pointer would stay down.
          if (s.kind != PointerEvent::Kind::Release) continue;
        }
      }
      out.push_back(e);
    }
  }

 private:
  World& world_;
  InputScript script_;
  size_t next_ = 0;
};

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::string file) {
  if (text.size() > kMaxBytes)
    throw InputScriptError(fmt::format("{}: the script is {} bytes, more than the {} an input script may have", file,
                                       text.size(), kMaxBytes));
  InputScript script;
  script.file_ = std::move(file);
  Parser parser(script.file_);
  // Binary data or a file of zeros is not a script: said so, at its line.
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
    parser.Fail(static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(nul), '\n')) + 1,
                fmt::format("byte {} is a NUL byte: the file holds binary data or zeros, not an input script", nul));
  double previous = 0;
  int line = 0;
  // Blank and comment lines count too, so `line` matches what an editor shows. A last line without
  // a line feed is still read.
  while (!text.empty()) {
    ++line;
    size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (raw.size() > kMaxLineBytes)
      parser.Fail(line, fmt::format("the line is {} bytes, longer than the {} a line may have", raw.size(), kMaxLineBytes));
    std::string_view l = Trim(raw);
    // Must come before the comment test below, which would swallow directives as they also start
    // with '#'. They may stand anywhere among the steps, and a repeated one replaces the earlier
    // value.
    if (l.size() >= 2 && l[0] == '#' && l[1] == '!') {
      parser.Directive(l.substr(2), line, script.directives_);
      continue;
    }
    if (l.empty() || l.front() == '#') continue;
    script.steps_.push_back(parser.Line(l, line, previous));
    previous = script.steps_.back().time;
  }
  return script;
}

InputScript InputScript::Load(const std::filesystem::path& path) {
  const std::string name = path.string();
  // Never returns; its result type only lets the failing branches be written as return statements.
  auto refuse = [&](const std::string& why) -> InputScript {
    throw InputScriptError("cannot read the input script " + Printable(name, 200) + ": " + why);
  };
  // Non-blocking: a pipe with no writer is refused at once instead of waited on.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ELOOP) return refuse("it is a loop of symbolic links (or a chain too long to follow)");
    return refuse(std::strerror(errno));
  }
  std::string text, why;
  if (!engine::ReadWholeFile(fd, text, -1, &why, kMaxBytes)) {
    // The size limit is recognised by the words "more than" in the reader's message, so the two
    // texts must stay in step.
    if (why.find("more than") != std::string::npos)
      why = fmt::format("it holds more than the {} an input script may have (in bytes, counted as read)", kMaxBytes);
    return refuse(why);
  }
  return Parse(text, name);
}

// An object on a canvas gives the centre of its screen rectangle, another object its position as
// seen through the input system. Throws Error when the target is not found or cannot be placed on
// the screen; Poll catches that and logs it with the script's line.
Vec2 ResolveScreenTarget(World& world, std::string_view target) {
  Object* o = FindTarget(world.ActiveScene(), target);
  if (!o) throw Error(fmt::format("no object named or at the path \"{}\" in the scene", target));
  if (CanvasOf(*o)) return ScreenRect(*o).Center();
  const InputSystem* in = world.GetSystem<InputSystem>();
  if (auto p = in ? in->WorldToScreen(o->Position()) : std::nullopt) return *p;
  throw Error(o->Path() + " is not an interface element, and no camera puts scene objects on the screen");
}

// The input system takes ownership of the pointer source, and with it the script.
void AttachInputScript(World& world, InputScript script) {
  world.Service<InputSystem>().AddSource(std::make_unique<ScriptedPointer>(world, std::move(script)));
}

}  // namespace salon::app
