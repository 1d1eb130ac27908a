// The salon's totals survive a kill at any moment, the end menu's writes
// included: the store file always holds the totals of before a visit or of
// after it, never a mix of the two, and never less than it held before.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/ContentTree.h"
#include "tests/support/SimRun.h"

namespace {

namespace fs = std::filesystem;
using Totals = std::tuple<int, int, int, int>;  // coins, stars, served, level

Totals Read(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return {0, 0, 0, 0};  // not written yet
  const auto doc = nlohmann::json::parse(in, nullptr, false);
  EXPECT_TRUE(doc.is_object()) << "the store file is torn";
  if (!doc.is_object()) return {-1, -1, -1, -1};
  auto get = [&](const char* k) { return doc.contains(k) ? doc[k].get<int>() : 0; };
  return {get("coins"), get("stars"), get("served"), get("level")};
}

TEST(RewardKill, AKillAtAnyMomentLeavesTheTotalsOfBeforeOrAfterAVisitNeverAMix) {
  salon::test::TempDir dir("-play"), ref("-ref");
  const fs::path file = dir.Root() / "prefs.json";
  std::mt19937 rng(std::random_device{}());
  int servedBefore = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string seed = std::to_string(20 + round);
    const std::string args = "--autoplay --visits 4 --seed " + seed;
    // The states this run passes through: a run is the same for the same store and seed.
    fs::remove(ref.Root() / "prefs.json");
    if (fs::exists(file)) fs::copy_file(file, ref.Root() / "prefs.json");
    const Totals start = Read(file);
    const auto reference = std::chrono::steady_clock::now();
    const salon::test::SimRun whole = salon::test::RunSim(ref.Root(), args);
    const auto runTime = std::chrono::steady_clock::now() - reference;
    ASSERT_EQ(whole.status, 0);
    std::vector<Totals> states = {start};
    for (const auto& r : whole.Of("reward")) {
      const auto& t = r["totals"];
      states.emplace_back(t["coins"].get<int>(), t["stars"].get<int>(), t["served"].get<int>(), t["level"].get<int>());
    }
    ASSERT_EQ(states.size(), 5u);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::execl(SALON_BINARY, SALON_BINARY, "sim", "--prefs", file.c_str(), "--events", "/dev/null", "--autoplay", "--visits",
              "4", "--seed", seed.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // While it runs, every state the file is seen in is one the run passes through; then kill it,
    // at a random moment or just after the end menu of visit k wrote its totals (the next writes
    // follow within a few frames).
    auto known = [&](const Totals& t) { return std::find(states.begin(), states.end(), t) != states.end(); };
    const auto began = std::chrono::steady_clock::now();
    const auto randomly = std::chrono::duration_cast<std::chrono::microseconds>(runTime) * (rng() % 1000) / 1000;
    const int k = 1 + static_cast<int>(rng() % 3);
    std::optional<std::chrono::steady_clock::time_point> killAt;
    int seen = 0, strange = 0;
    while (true) {
      const auto now = std::chrono::steady_clock::now();
      if (killAt && now >= *killAt) break;
      if (now - began > runTime * 3) break;
      const Totals t = Read(file);
      ++seen;
      if (!known(t)) ++strange;
      if (!killAt && round % 2 == 1) killAt = began + randomly;
      if (!killAt && std::get<2>(t) >= std::get<2>(start) + k) killAt = now + std::chrono::microseconds(rng() % 20000);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    EXPECT_EQ(strange, 0) << strange << " of " << seen << " looks at the store found totals the run never has";
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);

    const Totals now = Read(file);
    EXPECT_NE(std::find(states.begin(), states.end(), now), states.end())
        << "the store holds coins " << std::get<0>(now) << ", stars " << std::get<1>(now) << ", served " << std::get<2>(now)
        << ", level " << std::get<3>(now) << ": no state the run passes through";
    EXPECT_GE(std::get<2>(now), servedBefore) << "served visits were lost";
    servedBefore = std::get<2>(now);
  }
  EXPECT_GT(servedBefore, 0) << "no visit was ever saved";
}

}  // namespace
