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
  if (!fs::exists(file)) return {0, 0, 0, 0};
  std::ifstream in(file);
  const auto doc = nlohmann::json::parse(in, nullptr, false);
  EXPECT_TRUE(doc.is_object()) << "the store file is torn";
  if (!doc.is_object()) return {-1, -1, -1, -1};
  auto get = [&](const char* k) { return doc.contains(k) ? doc[k].get<int>() : 0; };
  return {get("coins"), get("stars"), get("served"), get("level")};
}

int Served(const fs::path& file) {
  std::ifstream in(file);
  const auto doc = nlohmann::json::parse(in, nullptr, false);
  return doc.is_object() && doc.contains("served") ? doc["served"].get<int>() : 0;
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
    if (round % 2 == 0) {
      // Just after the end menu of visit k wrote its totals: the next writes follow within a few frames.
      const int k = 1 + static_cast<int>(rng() % 3);
      const auto deadline = std::chrono::steady_clock::now() + runTime * 3;
      while (Served(file) < std::get<2>(start) + k && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
    } else {
      std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(runTime) * (rng() % 1000) / 1000);
    }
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
