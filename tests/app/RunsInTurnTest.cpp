// Runs played one after the other in one process: each world owns its
// run's state (screen, random generator, clock, scene), so each run writes
// the event log it writes as the only run of a process.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Headless.h"
#include "tests/support/ContentTree.h"

namespace fs = std::filesystem;

namespace {

struct Turn {
  const char* name;
  std::string args;  // the command line of the standalone run
  uint64_t seed;
  int visits = 1;
  int width = 0, height = 0;
  std::string scene;
};

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The log of the run as a process of its own.
std::string Standalone(const fs::path& dir, const Turn& r) {
  const fs::path events = dir / (std::string(r.name) + ".alone.jsonl");
  const std::string cmd = std::string("'") + SALON_BINARY + "' sim --autoplay " + r.args + " --events '" +
                          events.string() + "' >/dev/null 2>&1";
  (void)std::system(cmd.c_str());
  return Read(events);
}

// The log of the same run made in this process, after whatever ran in it before.
std::string InProcess(const fs::path& dir, const Turn& r) {
  salon::app::SimOptions o;
  o.session.autoplay = true;
  o.session.seed = r.seed;
  o.session.visits = r.visits;
  o.session.scene = r.scene;
  o.width = r.width;
  o.height = r.height;
  o.events = (dir / (std::string(r.name) + ".turn.jsonl")).string();
  (void)salon::app::RunSim(o);
  return Read(o.events);
}

TEST(RunsInTurn, EachRunInOneProcessWritesItsStandaloneLog) {
  salon::test::TempDir temp("turns");
  // A girl's visit, a girl's and a boy's at another seed on another screen, the all-in-one
  // salon, then the first run again: the last one sees what every other run left behind.
  const std::vector<Turn> runs = {
      {"girl", "--seed 1", 1},
      {"girl-boy", "--seed 2 --visits 2 --width 720 --height 1560", 2, 2, 720, 1560},
      {"demo", "--scene Demo --seed 3", 3, 1, 0, 0, "Demo"},
      {"girl-again", "--seed 1", 1},
  };
  for (const Turn& r : runs) {
    const std::string alone = Standalone(temp.Root(), r);
    ASSERT_NE(alone.find("\"kind\":\"end\""), std::string::npos) << r.name << ": the standalone run wrote no log";
    const std::string turn = InProcess(temp.Root(), r);
    EXPECT_TRUE(turn == alone) << r.name << ": the log differs from the one of the run as a process of its own";
  }
}

}  // namespace
