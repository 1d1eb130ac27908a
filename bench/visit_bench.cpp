// Whole visits, as a bot farm and a phone see them.
//
// BM_BoyVisitFrames: one iteration is a whole boy's visit in this process,
// headless, the bot playing through the pointer to the filled end menu, the
// settings in a real file seeded with {"gender": 1}. Every frame is timed on
// its own, the start scene's load and the salon's load (frame 1) included.
// Counters: the median and worst frame (and the worst of the per-frame-number
// medians over the visits, which a stall of the machine does not move), the
// load of the salon, the visit's
// game time over its wall time (x real time).
//
// With SALON_BENCH_FRAMES=FILE in the environment, the last visit's frame
// times are written to FILE, one "frame microseconds" line each; with
// SALON_BENCH_MEDIANS=FILE, each frame number's median over the visits.
// first_visit_ms and first_cpu_ms are the process's first visit (nothing of
// the content read yet), in wall time and in this thread's processor time
// (which a busy machine moves less).
//
// BM_LaterVisits: a bot farm's steady state: one session plays six visits
// (the customers alternate), and the five after the first are timed, each
// from the frame after the previous visit's end: the salon is loaded again
// with its content already read. Counters: x real time, worst frame.
//
// BM_SimStartToFirstFrame: `salon sim --frames 1` as a whole process, from
// its start to its exit after one frame (so an upper bound on start to first
// frame), with its shared-library count from the dynamic loader.
//
// BM_SimVisitProcess: a whole boy's visit as a `salon sim --autoplay`
// process: wall time, x real time and the process's peak memory.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Session.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kDt = 1.0 / 60;
constexpr int kMaxFrames = 60 * 180;

// A private folder holding the boy's settings file.
fs::path SeedBoyPrefs() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("salon-visit-bench-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  const fs::path file = dir / "prefs.json";
  std::ofstream(file, std::ios::trunc) << "{\"gender\": 1}\n";
  return file;
}

// The options of the benchmarked sessions: the boy's visits with seed 1, headless, as `salon sim` runs.
salon::app::SessionOptions BoyVisitOptions(int visits) {
  salon::app::SessionOptions o;
  o.seed = 1;
  o.autoplay = true;
  o.visits = visits;
  o.prefs = SeedBoyPrefs().string();
  o.drawn = false;
  return o;
}

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// This thread's processor time so far, in milliseconds.
double ThreadCpuMs() {
  rusage u{};
  ::getrusage(RUSAGE_THREAD, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-3;
}

// Profiling one frame number: with SALON_PERF_FRAME=N and SALON_PERF_CTL=CTL,ACK
// (the fifos of `perf record --control fifo:CTL,ACK -D -1`), perf samples
// only frame N of each visit (N = 0: the whole of the process's first visit).
struct PerfWindow {
  int frame = -1;
  FILE* ctl = nullptr;
  FILE* ack = nullptr;
  PerfWindow() {
    const char* f = std::getenv("SALON_PERF_FRAME");
    const char* c = std::getenv("SALON_PERF_CTL");
    if (!f || !c) return;
    const std::string fifos = c;
    const size_t comma = fifos.find(',');
    if (comma == std::string::npos) return;
    frame = std::atoi(f);
    ctl = std::fopen(fifos.substr(0, comma).c_str(), "w");
    ack = std::fopen(fifos.substr(comma + 1).c_str(), "r");
  }
  void Say(int n, const char* what) {
    if (n != frame || !ctl || !ack) return;
    std::fputs(what, ctl);
    std::fflush(ctl);
    char buf[16];
    std::fgets(buf, sizeof buf, ack);
  }
};

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

void BM_BoyVisitFrames(benchmark::State& state) {
  std::vector<double> frames;   // every frame of every visit, microseconds
  std::vector<double> loads;    // the salon's load (frame 1) of each visit
  std::vector<double> opens;    // the session's set-up with the start scene
  double gameSeconds = 0, wallSeconds = 0;
  double firstSeconds = -1, firstGame = 0, firstCpuMs = 0;  // the process's first visit: nothing of the content read yet
  long long visitFrames = 0;
  bool allDone = true;
  double worstUs = 0;
  int worstFrame = 0;
  std::vector<double> visitWorsts;             // each visit's worst frame
  std::vector<std::vector<double>> byFrame;    // each frame number's times over the visits
  static PerfWindow perf;
  for (auto _ : state) {
    state.PauseTiming();
    const salon::app::SessionOptions o = BoyVisitOptions(1);
    state.ResumeTiming();

    const bool firstVisit = firstSeconds < 0;
    if (firstVisit) perf.Say(0, "enable\n");
    const double cpuStart = ThreadCpuMs();
    const auto start = Clock::now();
    std::string error;
    auto session = salon::app::Session::Open(o, error);
    auto t0 = Clock::now();
    opens.push_back(Micros(t0 - start));
    if (!session) {
      state.SkipWithError(error.c_str());
      return;
    }
    int n = 0;
    double visitWorst = 0;
    while (n < kMaxFrames && !session->BotDone()) {
      perf.Say(n + 1, "enable\n");
      session->Frame(kDt);
      const auto t1 = Clock::now();
      perf.Say(n + 1, "disable\n");
      const double us = Micros(t1 - t0);
      frames.push_back(us);
      if (n == 0) loads.push_back(us);
      visitWorst = std::max(visitWorst, us);
      byFrame.resize(std::max(byFrame.size(), static_cast<size_t>(n + 1)));
      byFrame[static_cast<size_t>(n)].push_back(us);
      if (us > worstUs) {
        worstUs = us;
        worstFrame = n + 1;
      }
      t0 = t1;
      ++n;
    }
    allDone = allDone && session->BotDone();
    visitWorsts.push_back(visitWorst);
    gameSeconds += n * kDt;
    session.reset();  // the teardown and the settings' last write belong to the visit
    const double visitSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (firstVisit) perf.Say(0, "disable\n");
    if (firstSeconds < 0) {
      firstCpuMs = ThreadCpuMs() - cpuStart;
      firstSeconds = visitSeconds;
      firstGame = n * kDt;
    }
    wallSeconds += visitSeconds;
    visitFrames = n;
  }
  if (!allDone) state.SkipWithError("the bot did not finish the visit");
  if (const char* out = std::getenv("SALON_BENCH_FRAMES")) {
    // The last visit's frames, written once the timing is over.
    std::ofstream f(out, std::ios::trunc);
    for (size_t i = 0; i < static_cast<size_t>(visitFrames); ++i) f << i + 1 << " " << byFrame[i].back() << "\n";
  }
  if (const char* out = std::getenv("SALON_BENCH_MEDIANS")) {
    std::ofstream f(out, std::ios::trunc);
    for (size_t i = 0; i < byFrame.size(); ++i) f << i + 1 << " " << Percentile(byFrame[i], 0.5) << "\n";
  }
  state.counters["frames"] = static_cast<double>(visitFrames);
  state.counters["median_us"] = Percentile(frames, 0.5);
  state.counters["p99_us"] = Percentile(frames, 0.99);
  state.counters["worst_us"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
  state.counters["worst_frame"] = worstFrame;
  // A loaded machine stalls a process now and then: the worst frame that
  // every visit has in common is the median over visits of each frame number.
  double typicalWorst = 0;
  int typicalWorstFrame = 0;
  for (size_t i = 0; i < byFrame.size(); ++i)
    if (double m = Percentile(byFrame[i], 0.5); m > typicalWorst) {
      typicalWorst = m;
      typicalWorstFrame = static_cast<int>(i + 1);
    }
  state.counters["visit_worst_median_us"] = Percentile(visitWorsts, 0.5);
  state.counters["frame_worst_median_us"] = typicalWorst;
  state.counters["frame_worst_median_at"] = typicalWorstFrame;
  state.counters["salon_load_us"] = Percentile(loads, 0.5);
  state.counters["open_us"] = Percentile(opens, 0.5);
  state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["first_visit_ms"] = firstSeconds * 1e3;
  state.counters["first_cpu_ms"] = firstCpuMs;
  state.counters["first_x_realtime"] = firstSeconds > 0 ? firstGame / firstSeconds : 0;
  // The frames alone: without the set-up and the teardown (which waits for the settings' last write).
  double frameSeconds = 0;
  for (double us : frames) frameSeconds += us * 1e-6;
  state.counters["frames_x_realtime"] = frameSeconds > 0 ? gameSeconds / frameSeconds : 0;
  state.counters["frames_total_ms"] = frameSeconds * 1e3 / static_cast<double>(std::max<size_t>(1, visitWorsts.size()));
}
BENCHMARK(BM_BoyVisitFrames)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LaterVisits(benchmark::State& state) {
  constexpr int kVisits = 6;
  double gameSeconds = 0, wallSeconds = 0, worstUs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const salon::app::SessionOptions o = BoyVisitOptions(kVisits);
    std::string error;
    auto session = salon::app::Session::Open(o, error);
    if (!session) {
      state.SkipWithError(error.c_str());
      return;
    }
    // The first visit, untimed.
    int n = 0;
    while (n < kMaxFrames * kVisits && session->GetBot()->VisitsEnded() + session->GetBot()->VisitsDeclined() < 1) {
      session->Frame(kDt);
      ++n;
    }
    state.ResumeTiming();
    int later = 0;
    auto t0 = Clock::now();
    const auto start = t0;
    while (n < kMaxFrames * kVisits && !session->BotDone()) {
      session->Frame(kDt);
      const auto t1 = Clock::now();
      worstUs = std::max(worstUs, Micros(t1 - t0));
      t0 = t1;
      ++n;
      ++later;
    }
    wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    gameSeconds += later * kDt;
    if (!session->BotDone()) state.SkipWithError("the bot did not finish its visits");
    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  state.counters["x_realtime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["worst_us"] = worstUs;
  state.counters["game_s_per_visit"] = gameSeconds / static_cast<double>(state.iterations()) / (kVisits - 1);
}
BENCHMARK(BM_LaterVisits)->Unit(benchmark::kMillisecond)->Iterations(5);

// Run the salon binary with `args`; return its wall time and fill its resource use.
double RunSalon(const std::vector<std::string>& args, rusage& usage, int& status) {
  std::vector<std::string> all{SALON_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    status = -1;
    return 0;
  }
  ::wait4(pid, &status, 0, &usage);
  const double s = std::chrono::duration<double>(Clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return s;
}

// The shared libraries the loader maps for the binary (ldd's line count, the vdso included).
int SharedLibraries() {
  FILE* p = ::popen(("ldd '" + std::string(SALON_BINARY) + "' 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  int lines = 0;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) ++lines;
  ::pclose(p);
  return lines;
}

void BM_SimStartToFirstFrame(benchmark::State& state) {
  std::vector<double> runs;
  for (auto _ : state) {
    rusage usage{};
    int status = 0;
    const double s = RunSalon({"sim", "--frames", "1", "--events", "/dev/null"}, usage, status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("salon sim --frames 1 failed");
      return;
    }
    runs.push_back(s * 1e3);
    state.SetIterationTime(s);
  }
  state.counters["median_ms"] = Percentile(runs, 0.5);
  state.counters["libraries"] = SharedLibraries();
}
BENCHMARK(BM_SimStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_SimVisitProcess(benchmark::State& state) {
  double peakKb = 0, game = 0, wall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string prefs = SeedBoyPrefs().string();
    state.ResumeTiming();
    rusage usage{};
    int status = 0;
    const double s = RunSalon({"sim", "--autoplay", "--prefs", prefs, "--events", "/dev/null"}, usage, status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("salon sim --autoplay failed");
      return;
    }
    state.SetIterationTime(s);
    peakKb = std::max(peakKb, static_cast<double>(usage.ru_maxrss));
    wall += s;
    game += 1;  // filled in below from the visit's length
  }
  // The in-process benchmark gives the visit's length; a process plays the same visit (seed 1).
  salon::app::SessionOptions o;
  o.autoplay = true;
  o.prefs = SeedBoyPrefs().string();
  std::string error;
  auto session = salon::app::Session::Open(o, error);
  int n = 0;
  while (session && n < kMaxFrames && !session->BotDone()) {
    session->Frame(kDt);
    ++n;
  }
  state.counters["peak_MB"] = peakKb / 1024.0;
  state.counters["x_realtime"] = wall > 0 ? game * n * kDt / wall : 0;
}
BENCHMARK(BM_SimVisitProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
