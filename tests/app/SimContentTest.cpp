// `salon sim` end to end on content trees: it runs the sample content, picks
// scenes by name and index, still reaches the demo, and refuses bad content
// at start-up with the message on stderr.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/support/ContentTree.h"

namespace {

namespace fs = std::filesystem;

struct SimRun {
  int status = -1;
  std::vector<nlohmann::json> events;
  std::string err;
};

// A file that can't be opened gives an empty string, so a run that wrote no log simply ends up
// with no events.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the binary with its settings, log and stderr in a directory made for this call, and reads
// them back before that directory's object goes out of scope. The result therefore stands on its
// own, and settings saved by one run aren't handed to the next.
SimRun Sim(const std::string& args, int frames = 5) {
  salon::test::TempDir temp;
  const fs::path& dir = temp.Root();
  std::string cmd = std::string("'") + SALON_BINARY + "' sim --frames " + std::to_string(frames) + " --prefs '" + (dir / "prefs.json").string() +
                    "' --events '" + (dir / "events.jsonl").string() + "' " + args + " 2>'" + (dir / "err.txt").string() + "'";
  SimRun r;
  int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::istringstream lines(Slurp(dir / "events.jsonl"));
  // Parsing is strict here: a line that isn't valid JSON throws and fails the test.
  for (std::string line; std::getline(lines, line);) r.events.push_back(nlohmann::json::parse(line));
  r.err = Slurp(dir / "err.txt");
  return r;
}

// Lists the scenes in the order they were entered, each as name#index, so one comparison checks
// names, build indices and order, as in "Salon#0".
std::vector<std::string> Scenes(const SimRun& r) {
  std::vector<std::string> out;
  for (const auto& e : r.events)
    if (e["kind"] == "scene") out.push_back(e["name"].get<std::string>() + "#" + std::to_string(e["index"].get<int>()));
  return out;
}

const std::string kSample = std::string(SALON_FIXTURES_DIR) + "/content-sample";

TEST(SimContent, RunsTheSampleContentFromBuildIndexZero) {
  SimRun r = Sim("--content '" + kSample + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Scenes(r), (std::vector<std::string>{"Salon#0"}));
  // Calling back() on an empty vector is undefined, so the test must stop here if there are no
  // events.
  ASSERT_FALSE(r.events.empty());
  EXPECT_EQ(r.events.back()["kind"], "end");
  // The 5 is the default frame count of Sim.
  EXPECT_EQ(r.events.back()["frames"], 5);
  for (const auto& e : r.events) EXPECT_NE(e["kind"], "log") << e.dump();  // no error lines
}

TEST(SimContent, PicksScenesByNameOrIndexAndStillReachesTheDemo) {
  EXPECT_EQ(Scenes(Sim("--content '" + kSample + "' --scene Street")), (std::vector<std::string>{"Street#1"}));
  // A number is taken as a build index, so 1 must reach the same scene as the name Street above.
  EXPECT_EQ(Scenes(Sim("--content '" + kSample + "' --scene 1")), (std::vector<std::string>{"Street#1"}));
  // The demo reports index -1, while the sample's own scenes have 0 and 1.
  EXPECT_EQ(Scenes(Sim("--content '" + kSample + "' --scene Demo")), (std::vector<std::string>{"Demo#-1"}));
  // The project's own content/: the salon's first load reads its content over several frames.
  EXPECT_EQ(Scenes(Sim("", 60)), (std::vector<std::string>{"Boot#0", "Salon#1"}));
}

TEST(SimContent, BadContentAtStartUpExitsNonZeroWithFileAndPlace) {
  SimRun r = Sim("--content '" + std::string(SALON_FIXTURES_DIR) + "/content-bad'");
  EXPECT_EQ(r.status, 1);
  // The place is a path into the JSON that counts from zero: /objects/1/components/0 is the first
  // component of the second object.
  EXPECT_NE(r.err.find("Scenes/Broken.scene.json at /objects/1/components/0/type: expected a registered component type "
                       "(\"Spinnerr\" is not one)"),
            std::string::npos)
      << r.err;
  // No scene event was written, so the run stopped before it entered a scene.
  EXPECT_TRUE(Scenes(r).empty());
}

TEST(SimContent, AnUnknownSceneOrRootIsRefused) {
  SimRun r = Sim("--content '" + kSample + "' --scene Nowhere");
  // A well-formed option whose scene doesn't exist ends with 1, unlike a malformed option value,
  // which ends with 64 in the exit status tests.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Nowhere"), std::string::npos) << r.err;
  SimRun none = Sim("--content /nonexistent/salon-content");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("is not a directory"), std::string::npos) << none.err;
}

}  // namespace
