// Frame times over whole visits played by the autoplay bot in-process, the
// way `salon sim --autoplay` plays them: the girl's visit, then the boy's
// (customers come in turn). Each frame is timed on its own; the counters give
// the median, the 99th percentile and the worst frame of each visit (us), the
// worst without the visit's first frame (the one that loads the scene or draws
// the customer), and the frame count.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "app/Session.h"

namespace {

constexpr double kDt = 1.0 / 60;

// Frame times of one visit, in order.
using VisitFrames = std::vector<double>;

void Report(benchmark::State& state, const std::string& prefix, const std::vector<VisitFrames>& runs) {
  std::vector<double> frames;
  double worst = 0, worstAfterFirst = 0;
  for (const VisitFrames& run : runs) {
    if (run.empty()) continue;
    frames.insert(frames.end(), run.begin(), run.end());
    worst = std::max(worst, *std::max_element(run.begin(), run.end()));
    if (run.size() > 1) worstAfterFirst = std::max(worstAfterFirst, *std::max_element(run.begin() + 1, run.end()));
  }
  if (frames.empty()) return;
  std::sort(frames.begin(), frames.end());
  state.counters[prefix + "_median_us"] = frames[frames.size() / 2];
  state.counters[prefix + "_p99_us"] = frames[frames.size() * 99 / 100];
  state.counters[prefix + "_worst_us"] = worst;
  state.counters[prefix + "_worst_after_first_us"] = worstAfterFirst;
  state.counters[prefix + "_frames"] = static_cast<double>(frames.size() / runs.size());
}

void BM_VisitFrames(benchmark::State& state) {
  std::vector<VisitFrames> girl, boy;
  for (auto _ : state) {
    salon::app::SessionOptions options;
    options.seed = 1;
    options.autoplay = true;
    options.visits = 2;
    options.prefsInMemory = true;
    options.drawn = false;  // headless, as `salon sim` runs
    std::string error;
    auto session = salon::app::Session::Open(options, error);
    if (!session) {
      state.SkipWithError(error.c_str());
      return;
    }
    VisitFrames visits[2];
    while (!session->BotDone()) {
      const int visit = session->GetBot()->VisitsEnded();
      if (visit >= 2) break;
      const auto t0 = std::chrono::steady_clock::now();
      session->Frame(kDt);
      const auto t1 = std::chrono::steady_clock::now();
      visits[visit].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    girl.push_back(std::move(visits[0]));
    boy.push_back(std::move(visits[1]));
  }
  Report(state, "girl", girl);
  Report(state, "boy", boy);
}
BENCHMARK(BM_VisitFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
