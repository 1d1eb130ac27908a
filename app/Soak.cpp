/*
 * Plays a batch of visits, each in a child process of its own, and sums up how they ended. RunSoak
 * checks the options, then forks a Worker for each seed while job slots are free. A Worker plays
 * its visit through RunSim and leaves files named after the seed; these and its wait status are
 * what the parent learns about it. Account sorts that evidence into the shared Summary and deletes
 * the files of visits with nothing to report. When the last visit is accounted for, the totals are
 * printed, written as JSON if asked for, and turned into the exit status.
 */
#include "app/Soak.h"

#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Headless.h"
#include "app/Printable.h"
#include "singlecontroller/GameManager.h"
#include "singlecontroller/fill_pourcent.h"

namespace salon::app {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Clock = std::chrono::steady_clock;

// The files a visit leaves, by seed.
fs::path VisitFile(const fs::path& dir, uint64_t seed, const char* ext) {
  // Worker writes and Account reads through these names, so they are the contract between the
  // processes: seed 7 with "result" gives seed-7.result. RunSoak's clean-up of old files matches
  // the "seed-" prefix, so the two must change together.
  return dir / fmt::format("seed-{}.{}", seed, ext);
}

// The settings a soak visit starts from: the gender before it alternates from the seed, colours drawn.
std::map<std::string, int> StartPrefs(uint64_t seed) {
  return {{"gender", static_cast<int>(seed % 2)}, {"firstPlay0", 1}, {"firstPlay1", 1}};
}

// The all-in-one salon's results are its score bars' percentages.
void ReadScoreBars(Session& session, json& result) {
  // A GameManager in the active scene tells this flow from the other one, whose gender and stages
  // come from the event log instead.
  auto gm = session.World().ActiveScene().FindObjectOfType<GameManager>();
  if (!gm) return;
  // Set before the log is read: Worker takes the gender of a visit event only while this key is
  // absent.
  result["gender"] = "boy";  // that flow always shows a boy's stages
  // Scores count only when the bot has finished; an unfinished visit adds no stages here.
  if (!session.BotDone() || !gm->pourcentage) return;
  const fill_pourcent& bars = *gm->pourcentage;
  const char* names[] = {"shaving %", "top cut %", "colouring %"};
  const int scores[] = {bars.score1, bars.score2, bars.score3};
  for (int i = 0; i < 3; ++i) result["stages"].push_back({{"stage", i + 1}, {"game", names[i]}, {"result", scores[i]}});
}

// A worker's exit status when it could not write its result (or its run could not write its files).
constexpr int kWorkerCannotWrite = 75;

// Play one visit in this (child) process and write its result line; never returns.
[[noreturn]] void Worker(const SoakOptions& o, uint64_t seed, const fs::path& dir) {
  // The worker's own messages (and a sanitizer's report) go beside its files.
  const int err = ::open(VisitFile(dir, seed, "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Standard output and error both go to this file from here on. If it could not be opened, the
  // worker plays on with the streams it inherited.
  if (err >= 0) {
    ::dup2(err, 1);
    ::dup2(err, 2);
    ::close(err);
  }
  SimOptions sim;
  sim.events = VisitFile(dir, seed, "jsonl").string();
  sim.botLimitSeconds = o.hangSeconds;
  SessionOptions& s = sim.session;
  s.seed = seed;
  s.autoplay = true;
  s.skill = o.skill;
  s.sighted = o.sighted;
  s.scene = o.scene;
  s.content = o.content;
  s.record = VisitFile(dir, seed, "input").string();
  s.startPrefs = StartPrefs(seed);
  s.stallSeconds = o.hangSeconds;  // a stuck visit is a hang, not the bot giving up
  s.madeBy = fmt::format("salon soak --skill {}{} --seed {}", SkillName(o.skill), o.sighted ? " --sighted" : "", seed);
  // Both arrays exist from the start, so the code below can append to them and Account can loop
  // over them even when the visit logged no stage or error.
  json result = {{"seed", seed}, {"stages", json::array()}, {"errors", json::array()}};
  // Copies out what has to be read from the live session. If this is not called, "botDone" stays
  // absent, and Account reads that as false.
  sim.atEnd = [&result](Session& session) {
    result["botDone"] = session.BotDone();
    ReadScoreBars(session, result);
  };
  // The run's status travels inside the result, not as the exit status, so that Account can tell a
  // run that failed in an orderly way from a worker that died.
  result["status"] = RunSim(sim);

  std::ifstream in(sim.events);
  bool declined = false;
  for (std::string line; std::getline(in, line);) {
    // With exceptions turned off, a line that is not valid JSON gives a discarded value, which is
    // no object and is skipped.
    const json e = json::parse(line, nullptr, false);
    if (!e.is_object()) continue;
    const std::string kind = e.value("kind", "");
    if (kind == "visit" && !result.contains("gender")) result["gender"] = e.value("gender", "");
    else if (kind == "click" && e.value("object", "") == "No") declined = true;
    else if (kind == "stage")
      result["stages"].push_back({{"stage", e.value("stage", 0)}, {"game", e.value("game", "")}, {"result", e.value("success", 0.0)}});
    else if (kind == "log" && e.value("level", "") == "error") result["errors"].push_back(e.value("text", ""));
    else if (kind == "end") result["frames"] = e.value("frames", 0);
  }
  result["declined"] = declined;
  // The result written out to its end (closed), or the worker says it could not.
  const fs::path resultFile = VisitFile(dir, seed, "result");
  std::ofstream out(resultFile);
  out << result.dump() << "\n";
  out.close();
  // _exit runs no exit handlers and flushes no stdio buffers, so the buffered text is pushed out
  // by hand first.
  std::fflush(nullptr);
  ::_exit(out.fail() ? kWorkerCannotWrite : 0);
}

// A visit the summary keeps, with why.
struct Kept {
  // Also the sort key: workers end in varying order, and RunSoak sorts the kept visits by seed
  // before reporting.
  uint64_t seed;
  std::string why;  // "crash", "hang" or "error"
  std::string detail;
  std::string replay;
};

// Filled in the parent alone, by Account, one visit at a time, so it needs no lock. A visit adds
// to at most one of crashes, hangs and errorRuns; an unwritten one adds to visits and unwritten
// and to nothing else.
struct Summary {
  int visits = 0, declines = 0, crashes = 0, hangs = 0, errorRuns = 0;
  int unwritten = 0;  // visits whose files could not be written
  uint64_t firstUnwritten = 0;
  std::map<std::string, int> genders;
  // The seed is that of the visit accounted for first, which need not be the lowest one.
  std::map<std::string, std::pair<int, uint64_t>> errors;  // text: count, first seed
  // Keyed by stage number, then game, so iteration runs in stage order. An entry is made by
  // pushing a result, so no list is empty.
  std::map<std::pair<int, std::string>, std::vector<double>> stages;
  std::vector<Kept> kept;
};

// Takes a copy because it sorts. With five values, p = 0.5 gives 2.5, rounded up to rank 3, the
// middle one; p = 0.9 gives 4.5 and so rank 5. The list must hold at least one value.
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  // Nearest rank: the smallest value with at least p of the values at or below it.
  const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
  return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

// 75.4 seconds give "1:15" and 3725 give "1:02:05"; a negative time counts as zero.
std::string Duration(double seconds) {
  const long s = std::lround(std::max(0.0, seconds));
  return s >= 3600 ? fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60) : fmt::format("{}:{:02}", s / 60, s % 60);
}

// Shows progress on stderr in one of two ways: a bar redrawn in place on a terminal, or occasional
// plain lines when the output goes elsewhere.
class Progress {
 public:
  Progress(int total, bool on) : total_(total), on_(on), terminal_(::isatty(2) == 1), start_(Clock::now()) {}

  // `force` gets past the terminal's redraw limit, so that the first and the last state are shown;
  // the plain lines ignore it.
  void Update(int done, bool force = false) {
    if (!on_) return;
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double rate = elapsed > 0 ? done / elapsed : 0;
    // Uses the average rate since the start: 20 of 100 visits in 10 s make 2 per second, so 80
    // more take "0:40". Before the first visit ends there is no rate to go by.
    const std::string left = rate > 0 ? Duration((total_ - done) / rate) : "?";
    if (terminal_) {
      if (!force && now - last_ < std::chrono::milliseconds(100)) return;
      last_ = now;
      const int width = 30;
      // Integer division rounds down: 25 of 100 visits fill 7 of the 30 places.
      const int filled = total_ > 0 ? width * done / total_ : width;
      std::fprintf(stderr, "\r\033[K[%s%s] %d/%d visits  %.1f/s  %s left", std::string(static_cast<size_t>(filled), '#').c_str(),
                   std::string(static_cast<size_t>(width - filled), '.').c_str(), done, total_, rate, left.c_str());
      if (done == total_) std::fprintf(stderr, "\n");
    } else {
      // Plain lines: one per tenth of the run.
      const int step = std::max(1, total_ / 10);
      // With 250 visits a step is 25, so visits 25, 50 and so on print a line; below 20 visits
      // each one does. The last visit passes whatever its step.
      if (done / step == lastStep_ && done != total_) return;
      // -2 records that the closing line is out; no real step is negative, so it cannot be
      // mistaken for one.
      if (done == total_ && lastStep_ == -2) return;
      lastStep_ = done == total_ ? -2 : done / step;
      std::fprintf(stderr, "salon soak: %d/%d visits, %.1f/s, %s left\n", done, total_, rate, left.c_str());
    }
    std::fflush(stderr);
  }

 private:
  int total_;
  bool on_, terminal_;
  Clock::time_point start_, last_{};
  int lastStep_ = -1;
};

// The paths are quoted for the shell, so the command can be pasted as it stands even when they
// contain spaces.
std::string ReplayCommand(const SoakOptions& o, const fs::path& input, bool finished) {
  std::string cmd = ShellQuote(o.salon) + " sim --input " + ShellQuote(input.string());
  // A recording cut short by a crash has no frame count: run to the hang limit.
  if (!finished) cmd += fmt::format(" --seconds {}", o.hangSeconds);
  return cmd + " --events replay.jsonl";
}

// Looks for the frame-count line that a completed recording carries. A file that cannot be opened
// yields no lines and so counts as unfinished.
bool RecordingFinished(const fs::path& input) {
  std::ifstream in(input);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("#! frames", 0) == 0) return true;
  return false;
}

// Classifies one ended visit; the first matching cause wins. The timeout is tested before the wait
// status because a worker stopped with SIGKILL would otherwise read as a crash.
void Account(const SoakOptions& o, const fs::path& dir, uint64_t seed, int waitStatus, bool timedOut, Summary& sum) {
  ++sum.visits;
  const fs::path resultFile = VisitFile(dir, seed, "result");
  if (!timedOut && WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == kWorkerCannotWrite) {
    if (sum.unwritten++ == 0) sum.firstUnwritten = seed;
    return;
  }
  json r;
  // A missing file leaves `r` null and a cut-off one gives a discarded value; neither is an
  // object, so hasResult covers both.
  if (std::ifstream in(resultFile); in) r = json::parse(in, nullptr, false);
  const bool hasResult = r.is_object();
  std::string why, detail;
  if (timedOut) {
    why = "hang";
    detail = fmt::format("over {} s of wall time: stopped", o.timeoutSeconds);
  } else if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0 || !hasResult) {
    why = "crash";
    detail = WIFSIGNALED(waitStatus) ? fmt::format("signal {} ({})", WTERMSIG(waitStatus), strsignal(WTERMSIG(waitStatus)))
                                     : fmt::format("the worker ended with status {} and no result",
                                                   WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1);
  } else if (r.value("status", 0) == kSimLoadFailed) {
    why = "error";
    detail = "the run failed (status 1: a scene failed to load, or its files could not be written; its stderr file says which)";
  } else if (!r.value("botDone", false)) {
    why = "hang";
    detail = fmt::format("no end menu after {} s of game time", o.hangSeconds);
  }
  // Whatever result exists feeds the statistics, even for a visit already classed as a crash or
  // hang.
  if (hasResult) {
    if (r.contains("gender")) ++sum.genders[r["gender"].get<std::string>()];
    if (r.value("declined", false)) ++sum.declines;
    for (const auto& s : r["stages"]) sum.stages[{s["stage"].get<int>(), s["game"].get<std::string>()}].push_back(s["result"].get<double>());
    for (const auto& e : r["errors"]) {
      // try_emplace leaves an existing entry alone, so the seed that first showed the text stays.
      // The same text from seed 12 and then seed 9 ends as count 2, first seed 12.
      auto& [count, first] = sum.errors.try_emplace(e.get<std::string>(), 0, seed).first->second;
      ++count;
    }
    // Error lines name the cause only when nothing worse did; a crash or hang keeps its own label.
    if (why.empty() && !r["errors"].empty()) {
      why = "error";
      detail = fmt::format("{} error line(s); the first: {}", r["errors"].size(), r["errors"][0].get<std::string>());
    }
  }
  if (why == "crash") ++sum.crashes;
  else if (why == "hang") ++sum.hangs;
  else if (why == "error") ++sum.errorRuns;
  std::error_code ec;
  if (why.empty()) {
    for (const char* ext : {"jsonl", "input", "stderr", "result"}) fs::remove(VisitFile(dir, seed, ext), ec);
    return;
  }
  const fs::path input = VisitFile(dir, seed, "input");
  sum.kept.push_back({seed, why, Printable(detail, 200), ReplayCommand(o, input, RecordingFinished(input))});
}

json SummaryJson(const SoakOptions& o, const Summary& sum, double wall, int jobs) {
  json j = {{"visits", sum.visits},
            {"skill", SkillName(o.skill)},
            {"sighted", o.sighted},
            {"scene", o.scene.empty() ? "(start)" : o.scene},
            {"seeds", {o.seed, o.seed + static_cast<uint64_t>(std::max(0, o.visits - 1))}},
            {"jobs", jobs},
            {"wallSeconds", wall},
            {"visitsPerSecond", wall > 0 ? sum.visits / wall : 0},
            {"genders", sum.genders},
            {"declines", sum.declines},
            {"crashes", sum.crashes},
            {"hangs", sum.hangs},
            {"errorRuns", sum.errorRuns},
            {"errors", json::array()},
            {"stages", json::array()},
            {"kept", json::array()},
            {"results", o.results}};
  for (const auto& [text, c] : sum.errors) j["errors"].push_back({{"text", text}, {"count", c.first}, {"firstSeed", c.second}});
  // The map's key has two parts, which a JSON object key cannot hold, so each entry becomes an
  // object in an array.
  for (const auto& [key, v] : sum.stages)
    j["stages"].push_back({{"stage", key.first}, {"game", key.second}, {"visits", v.size()}, {"p10", Percentile(v, 0.1)},
                           {"median", Percentile(v, 0.5)}, {"p90", Percentile(v, 0.9)}});
  for (const Kept& k : sum.kept)
    j["kept"].push_back({{"seed", k.seed}, {"why", k.why}, {"detail", k.detail}, {"replay", k.replay}});
  return j;
}

void PrintSummary(const SoakOptions& o, const Summary& sum, double wall, int jobs) {
  std::string genders;
  for (const auto& [g, n] : sum.genders) genders += fmt::format("{}{} {}", genders.empty() ? "" : ", ", g, n);
  fmt::print("salon soak: {} visits, skill {}{}, scene {}, seeds {}..{}, {} jobs\n", sum.visits, SkillName(o.skill),
             o.sighted ? " (sighted)" : "",
             o.scene.empty() ? "(start)" : o.scene, o.seed, o.seed + static_cast<uint64_t>(std::max(0, o.visits - 1)), jobs);
  fmt::print("wall time {:.1f} s, {:.2f} visits/s\n\n", wall, wall > 0 ? sum.visits / wall : 0);
  fmt::print("{:<12}{:>7}   {}\n", "visits", sum.visits, genders);
  fmt::print("{:<12}{:>7}\n", "declines", sum.declines);
  fmt::print("{:<12}{:>7}\n", "crashes", sum.crashes);
  fmt::print("{:<12}{:>7}\n", "hangs", sum.hangs);
  int lines = 0;
  // Counts lines, not distinct texts: one text seen three times and another seen twice make 5.
  for (const auto& [text, c] : sum.errors) lines += c.first;
  fmt::print("{:<12}{:>7}   in {} visit(s)\n", "error lines", lines, sum.errorRuns);
  for (const auto& [text, c] : sum.errors) fmt::print("  {:>6}  {} (first at seed {})\n", c.first, Printable(text, 160), c.second);
  if (!sum.stages.empty()) {
    fmt::print("\n{:<6}{:<20}{:>7}{:>8}{:>8}{:>8}\n", "stage", "game", "visits", "p10", "median", "p90");
    for (const auto& [key, v] : sum.stages)
      fmt::print("{:<6}{:<20}{:>7}{:>8.2f}{:>8.2f}{:>8.2f}\n", key.first, key.second, v.size(), Percentile(v, 0.1),
                 Percentile(v, 0.5), Percentile(v, 0.9));
  }
  if (!sum.kept.empty()) {
    fmt::print("\nkept under {} (seed, why, replay):\n", o.results);
    for (const Kept& k : sum.kept) fmt::print("  seed {} {}: {}\n    {}\n", k.seed, k.why, k.detail, k.replay);
  }
  // A failed write of buffered text may show only at this flush, and RunSoak tests stdout for an
  // error right afterwards.
  std::fflush(stdout);
}

}  // namespace

// A single thread forks, reaps and times out the workers. Bad options are refused before the first
// fork.
int RunSoak(const SoakOptions& o) {
  if (o.visits < 1) {
    std::cerr << "salon soak: --visits must be 1 or more\n";
    return kSoakBadOptions;
  }
  // The last seed is seed + visits - 1. The test subtracts because the sum itself would wrap
  // around: for 3 visits the highest seed allowed is UINT64_MAX - 2.
  if (o.seed > UINT64_MAX - static_cast<uint64_t>(o.visits - 1)) {
    std::cerr << "salon soak: --seed: the seeds of " << o.visits << " visits from " << o.seed
              << " would pass 18446744073709551615\n";
    return kSoakBadOptions;
  }
  if (auto bad = CheckStartScene(o.content, o.scene)) {
    std::cerr << "salon soak: --scene: " << Printable(*bad, 300) << "\n";
    return kSoakBadOptions;
  }
  if (!o.json.empty()) {
    // The summary file can be written: found out before the visits, not after them.
    std::ofstream out(o.json, std::ios::out | std::ios::trunc);
    out.close();
    if (out.fail()) {
      std::cerr << "salon soak: cannot write the summary file " << o.json << ": " << std::strerror(errno) << "\n";
      return kSoakCrashOrHang;
    }
  }
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1. Three
  // visits on eight cores use three jobs.
  const int jobs = std::max(1, std::min(o.visits, o.jobs > 0 ? o.jobs : static_cast<int>(std::thread::hardware_concurrency())));
  const fs::path dir = o.results;
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    std::cerr << "salon soak: cannot make the results folder " << dir.string() << ": " << ec.message() << "\n";
    return kSoakBadOptions;
  }
  // Files of an earlier soak in the same folder would read as this one's.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().filename().string().rfind("seed-", 0) == 0) fs::remove(entry.path(), ec);

  struct Running {
    uint64_t seed;
    Clock::time_point started;
  };
  // Keyed by process id because that is what waitpid reports; its size is the number of job slots
  // in use.
  std::map<pid_t, Running> running;
  Summary sum;
  Progress progress(o.visits, o.progress);
  const auto start = Clock::now();
  int next = 0, done = 0;
  progress.Update(0, true);
  while (done < o.visits) {
    while (static_cast<int>(running.size()) < jobs && next < o.visits) {
      const uint64_t seed = o.seed + static_cast<uint64_t>(next++);
      // The child gets a copy of unwritten stdio buffers and flushes them when it ends, so text
      // left in them here would come out twice.
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      if (pid < 0) {
        std::cerr << "salon soak: cannot start a worker: " << std::strerror(errno) << "\n";
        return kSoakCrashOrHang;
      }
      if (pid == 0) Worker(o, seed, dir);
      running[pid] = {seed, Clock::now()};
    }
    int status = 0;
    // WNOHANG makes this return at once, with 0 when no worker has ended, so the timeouts below
    // still get checked.
    const pid_t pid = ::waitpid(-1, &status, WNOHANG);
    if (pid > 0) {
      auto it = running.find(pid);
      if (it == running.end()) continue;
      Account(o, dir, it->second.seed, status, false, sum);
      running.erase(it);
      ++done;
      progress.Update(done, done == o.visits);
      // Goes round without sleeping, so the freed slot is filled at once and other ended workers
      // are collected without delay.
      continue;
    }
    // Workers over the wall-clock limit are stopped and count as hung.
    const auto now = Clock::now();
    for (auto it = running.begin(); it != running.end();) {
      if (std::chrono::duration<double>(now - it->second.started).count() <= o.timeoutSeconds) {
        ++it;
        continue;
      }
      ::kill(it->first, SIGKILL);
      ::waitpid(it->first, &status, 0);
      // The blocking wait above comes first: the worker is then gone and can no longer write the
      // files that Account reads and may delete.
      Account(o, dir, it->second.seed, status, true, sum);
      it = running.erase(it);
      ++done;
      progress.Update(done, done == o.visits);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  std::sort(sum.kept.begin(), sum.kept.end(), [](const Kept& a, const Kept& b) { return a.seed < b.seed; });
  PrintSummary(o, sum, wall, jobs);
  // A failed output is noted rather than returned at once, so that the remaining outputs are still
  // tried.
  bool written = true;
  if (std::ferror(stdout)) {
    std::cerr << "salon soak: cannot write the summary to standard output\n";
    written = false;
  }
  if (sum.unwritten > 0) {
    std::cerr << "salon soak: " << sum.unwritten << " visit(s) could not write their files under " << dir.string()
              << "; the first: " << VisitFile(dir, sum.firstUnwritten, "result").string() << "\n";
    written = false;
  }
  if (!o.json.empty()) {
    std::ofstream out(o.json, std::ios::out | std::ios::trunc);
    out << SummaryJson(o, sum, wall, jobs).dump(2) << "\n";
    out.close();
    if (out.fail()) {
      std::cerr << "salon soak: cannot write the summary file " << o.json << ": " << std::strerror(errno) << "\n";
      written = false;
    }
  }
  // fs::remove takes away a folder only if it is empty, so other files in it keep it in place;
  // `ec` absorbs that refusal.
  if (sum.kept.empty() && sum.unwritten == 0) fs::remove(dir, ec);  // an empty results folder says nothing
  // The worst outcome decides: one crash and four error runs give kSoakCrashOrHang, and so does a
  // summary or visit file that could not be written.
  if (sum.crashes > 0 || sum.hangs > 0 || !written) return kSoakCrashOrHang;
  return sum.errorRuns > 0 ? kSoakErrorLines : kSoakClean;
}

}  // namespace salon::app
