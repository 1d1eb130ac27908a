// The soak over a planted fault: a fixture scene whose one component crashes
// or does nothing (the visit never reaches an end menu) as the seed draws.
// The summary counts both, keeps their seeds and inputs, and each replays.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Headless.h"
#include "app/Soak.h"
#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Random.h"
#include "tests/support/ContentTree.h"

namespace fs = std::filesystem;

namespace {

// Test-only: the planted fault of the soak fixture's scene.
class PlantedFault : public engine::Behaviour {
 public:
  static void Declare(engine::Describe<PlantedFault>& d) { d.Name("TestPlantedFault"); }
  void Start() override {
    if (engine::Random::Range(0, 2) != 0) return;  // the other half: nothing happens, ever
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    std::abort();
  }
};

std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Soak, CountsAPlantedCrashAndHangKeepsTheirSeedsAndReplaysThem) {
  engine::RegisterTypes<PlantedFault>();
  salon::test::TempDir temp;
  salon::app::SoakOptions o;
  o.visits = 6;
  o.jobs = 3;
  o.content = std::string(SALON_FIXTURES_DIR) + "/soak";
  o.results = (temp.Root() / "results").string();
  o.json = (temp.Root() / "soak.json").string();
  o.progress = false;
  ::testing::internal::CaptureStdout();
  const int status = salon::app::RunSoak(o);
  const std::string table = ::testing::internal::GetCapturedStdout();

  EXPECT_EQ(status, salon::app::kSoakCrashOrHang);
  const auto j = nlohmann::json::parse(std::ifstream(o.json));
  const int crashes = j["crashes"], hangs = j["hangs"];
  EXPECT_EQ(crashes + hangs, 6);
  EXPECT_GE(crashes, 1);
  EXPECT_GE(hangs, 1);
  EXPECT_NE(table.find("crashes"), std::string::npos) << table;
  ASSERT_EQ(j["kept"].size(), 6u) << table;

  for (const auto& k : j["kept"]) {
    const uint64_t seed = k["seed"];
    const fs::path input = temp.Root() / "results" / ("seed-" + std::to_string(seed) + ".input");
    ASSERT_TRUE(fs::exists(input)) << input;
    EXPECT_NE(k["replay"].get<std::string>().find(input.string()), std::string::npos) << k;
    EXPECT_NE(table.find("seed " + std::to_string(seed) + " " + k["why"].get<std::string>()), std::string::npos) << table;

    salon::app::SimOptions replay;
    replay.session.input = input.string();
    replay.events = (temp.Root() / "replay.jsonl").string();
    if (k["why"] == "crash") {
      // The crash again, in a process of its own, from the kept input alone.
      replay.seconds = 600;
      std::fflush(nullptr);
      const pid_t pid = ::fork();
      if (pid == 0) ::_exit(salon::app::RunSim(replay) == 0 ? 0 : 3);
      int raw = 0;
      ::waitpid(pid, &raw, 0);
      EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGABRT) << "seed " << seed;
    } else {
      ASSERT_EQ(k["why"], "hang");
      // The hang again: the same log, to the limit, with no end menu.
      EXPECT_EQ(salon::app::RunSim(replay), 0);
      const auto kept = Lines(temp.Root() / "results" / ("seed-" + std::to_string(seed) + ".jsonl"));
      const auto again = Lines(replay.events);
      EXPECT_EQ(kept, again) << "seed " << seed;
      ASSERT_FALSE(again.empty());
      const auto end = nlohmann::json::parse(again.back());
      EXPECT_FALSE(end["botDone"].get<bool>());
      EXPECT_NEAR(end["t"].get<double>(), 600, 0.05);
    }
  }
}

TEST(Soak, RefusesNoVisits) {
  salon::app::SoakOptions o;
  o.visits = 0;
  EXPECT_EQ(salon::app::RunSoak(o), salon::app::kSoakBadOptions);
}

}  // namespace
