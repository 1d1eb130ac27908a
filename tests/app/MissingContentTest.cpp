// Content with one thing missing: the run ends non-clean with an error line
// that names the missing thing and the game code that looked for it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/ContentTree.h"

namespace {

namespace fs = std::filesystem;
using salon::test::TempDir;

const char* kSalonScene = "Scenes/Salon.scene.json";

// Remove the object at a path of names from a scene file.
void RemoveObject(const fs::path& content, const std::vector<std::string>& path) {
  const fs::path file = content / kSalonScene;
  nlohmann::json scene;
  std::ifstream(file) >> scene;
  // Points into the loaded document, not at a copy, so the erase below changes what is written
  // back. For {"Canvas", "AcceptCustomer"} the first round finds Canvas among the scene's objects
  // and moves on to its children; the second erases AcceptCustomer there.
  nlohmann::json* list = &scene["objects"];
  for (size_t i = 0; i < path.size(); ++i) {
    // An object without a name counts as "" instead of throwing, and the first match at a level is
    // taken.
    auto it = std::find_if(list->begin(), list->end(), [&](const nlohmann::json& o) { return o.value("name", "") == path[i]; });
    // A failed assertion leaves only this helper, not the test that called it. The file is still
    // untouched then, since it is written back last.
    ASSERT_NE(it, list->end()) << path[i];
    if (i + 1 == path.size()) {
      list->erase(it);
      // Erasing makes the iterator invalid, so the loop has to end before the step down below
      // would read it.
      break;
    }
    list = &(*it)["children"];
  }
  std::ofstream(file) << scene.dump();
}

struct SimRun {
  int status = -1;
  std::vector<std::string> errors;  // error lines and failed scene loads, in order
};

// Plays 4 s of the given content and collects its errors from the event log. The extra options go
// in unquoted, so one string can carry several of them, and a path inside it must bring its own
// quotes.
SimRun Sim(const fs::path& content, const TempDir& dir, const std::string& extra) {
  const fs::path events = dir / "events.jsonl";
  const std::string cmd = std::string("'") + SALON_BINARY + "' sim --seconds 4 --content '" +
                          content.string() + "' --events '" + events.string() + "' " + extra + " 2>/dev/null";
  const int raw = std::system(cmd.c_str());
  SimRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(events);
  for (std::string line; std::getline(in, line);) {
    // Parsing without exceptions lets a line that isn't valid JSON be skipped, so the errors on
    // the other lines are still collected.
    const auto e = nlohmann::json::parse(line, nullptr, false);
    if (e.is_discarded()) continue;
    // Missing content shows up either as a logged error or as a failed scene load. Both go into
    // one list, so a case needn't say which kind it expects.
    if (e.value("kind", "") == "log" && e.value("level", "") == "error") r.errors.push_back(e.value("text", ""));
    if (e.value("kind", "") == "sceneFailed") r.errors.push_back(e.value("error", ""));
  }
  return r;
}

TEST(MissingContent, EachCaseNamesTheMissingThingAndItsLooker) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> remove;
    std::string extra;                // more options for the run
    int status;
    std::vector<std::string> says;    // all in one error line
  };
  // The statuses split the cases in two. Where the scene can't be loaded at all, as without a
  // template or material, the run ends with 1. Where it loads and game code then misses something,
  // the run goes on, logs the error and ends with 2.
  const Case cases[] = {
      {"an interface child", [](const fs::path& c) { RemoveObject(c, {"Canvas", "AcceptCustomer"}); }, "--scene Salon", 2,
       {"Canvas: no child named AcceptCustomer", "looked up in Start of UI_Manager on Canvas",
        "(in message StartCameraEnd of CamManager on CameraRig)"}},
      {"a camera rig", [](const fs::path& c) { RemoveObject(c, {"CameraRig"}); }, "--scene Salon", 2,
       {"no camera rig: the scene has no CamManager", "(in Start of Manager on GameManager)"}},
      // The boot scene loads the salon, whose customer template names the material.
      {"a material", [](const fs::path& c) { fs::remove(c / "Resources/HairMaterial.material.json"); }, "--scene Boot",
       1,
       {"Scene 'Salon' couldn't be loaded", "there is no file Resources/HairMaterial.material.json",
        "Templates/Customer.template.json at /additions/", "loaded from Scenes/Salon.scene.json at /objects/"}},
      {"a template", [](const fs::path& c) { fs::remove(c / "Templates/Customer.template.json"); }, "--scene Salon", 1,
       {"Scene 'Salon' couldn't be loaded", "Templates/Customer", "Scenes/Salon.scene.json at /objects/"}},
      {"an odd hair folder", [](const fs::path& c) { fs::remove(c / "Resources/HairBoy/5_Top3.template.json"); },
       "--scene Salon --prefs boy.json", 2, {"the resource folder HairBoy holds 5 templates", "(in Start of Manager on GameManager)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir(std::string("-") + c.what);
    const fs::path content = dir / "content";
    // Each case cuts into its own full copy, so the game's content stays whole and one case's
    // removal can't affect the next.
    fs::copy(salon::test::GameContentDir(), content, fs::copy_options::recursive);
    c.remove(content);
    // The store that draws a boy next.
    dir.Write("boy.json", R"({"gender": 1})");
    std::string extra = c.extra;
    // The table is built before the case's directory exists, so it holds the bare name, and these
    // 8 characters are swapped for the full path. The quotes are needed because the directory is
    // named after the case, as in "an odd hair folder", which has spaces.
    if (const size_t at = extra.find("boy.json"); at != std::string::npos)
      extra.replace(at, 8, "'" + (dir / "boy.json").string() + "'");
    const SimRun r = Sim(content, dir, extra);
    EXPECT_EQ(r.status, c.status);
    bool named = false;
    for (const std::string& line : r.errors) {
      // Starts again at true for each line, so fragments spread over several lines don't add up:
      // the material case needs all four of its texts in a single error.
      bool all = true;
      for (const std::string& s : c.says) all = all && line.find(s) != std::string::npos;
      named = named || all;
    }
    // Gathered only for the failure message, to show what was logged when no line matched.
    std::string lines;
    for (const std::string& line : r.errors) lines += "\n  " + line;
    EXPECT_TRUE(named) << "error lines:" << lines;
  }
}

}  // namespace
