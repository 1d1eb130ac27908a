// `salon check` on a tree with two broken scenes and a broken template: every
// problem is listed, not only the first, and the exit status is not clean.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Check, ListsEveryProblemOfEveryScene) {
  const fs::path out = fs::temp_directory_path() / ("salon-check-" + std::to_string(::getpid()) + ".out");
  const std::string cmd = std::string("'") + SALON_BINARY + "' check --content '" + SALON_FIXTURES_DIR +
                          "/content-check' >'" + out.string() + "' 2>&1";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1) << "a load error fails the check";
  std::ifstream in(out);
  std::stringstream s;
  s << in.rdbuf();
  fs::remove(out);
  const std::string text = s.str();
  const char* lines[] = {
      // The scene that does not load, with the file, the place and what is missing.
      "load error: Scene 'Unloadable' couldn't be loaded: Scenes/Unloadable.scene.json at "
      "/objects/0/components/1/fields/materials/0/asset: expected a material: there is no file "
      "Materials/Missing.material.json",
      // The template that does not load.
      "load error: Templates/Stool.template.json at /components/0/type",
      // The scene that loads but whose interface lacks its children: the lookup, then the stalled visit.
      "NoButtons: error: Canvas: no child named Bulle (in Start of UI_Manager on Canvas)",
      "NoButtons: stall: no progress for 60 s of game time",
      "NoButtons (answering no): stall: no progress for 60 s of game time",
      "2 load error(s), 4 visit problem(s)",
  };
  for (const char* line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
}

}  // namespace
