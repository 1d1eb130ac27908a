// The project settings file.

#include <gtest/gtest.h>

#include "engine/content/ProjectFile.h"
#include "tests/support/ContentTree.h"

using namespace engine;
using salon::test::ContentTree;

namespace {

TEST(ProjectFile, ReadsEverySetting) {
  ContentTree dir;
  // Has to exist before the settings are read, since a "file" naming a missing scene is an error.
  dir.Write("Scenes/Salon.scene.json", "{}");
  dir.Write("project.json", R"({
    "layers": {"8": "People", "31": "Last", "4": ""},
    "tags": ["Hair", "Player", "EndShave"],
    "fixedStep": 0.01, "maxFixedStepsPerFrame": 4,
    "referenceResolution": [720, 1280], "screenSize": [360, 640],
    "scenes": [{"index": 0, "name": "Boot"}, {"index": 1, "name": "Salon", "file": "Scenes/Salon.scene.json"}]})");
  ProjectSettings p = LoadProject(dir.Root());
  EXPECT_EQ(p.NameToLayer("People"), 8);
  EXPECT_EQ(p.NameToLayer("Last"), 31);
  EXPECT_EQ(p.NameToLayer("UI"), 5);     // built-in layers stay
  // Slot 4 is given an empty name in the file, which removes Water; a name without a slot gives
  // -1.
  EXPECT_EQ(p.NameToLayer("Water"), -1);  // unless the file clears their slot
  // The built-in tags come first, then the file's in their order. Player is in both and is kept
  // once.
  EXPECT_EQ(p.tags, (std::vector<std::string>{"Untagged", "MainCamera", "Player", "Hair", "EndShave"}));
  EXPECT_FLOAT_EQ(p.fixedStep, 0.01f);
  EXPECT_EQ(p.maxFixedStepsPerFrame, 4);
  EXPECT_EQ(p.referenceWidth, 720);
  EXPECT_EQ(p.referenceHeight, 1280);
  EXPECT_EQ(p.screenWidth, 360);
  EXPECT_EQ(p.screenHeight, 640);
  ASSERT_EQ(p.buildList.size(), 2u);
  EXPECT_EQ(p.buildList[0].name, "Boot");
  // An entry without "file" is allowed and keeps an empty path.
  EXPECT_EQ(p.buildList[0].file, "");
  EXPECT_EQ(p.SceneIndex("Salon"), 1);
  EXPECT_EQ(p.buildList[1].file, "Scenes/Salon.scene.json");
}

TEST(ProjectFile, MissingOrEmptyGivesTheDefaults) {
  ContentTree dir;
  // Nothing has been written yet, so this call meets a folder without project.json.
  EXPECT_TRUE(LoadProject(dir.Root()).buildList.empty());
  // Text of white space alone counts as empty, not as malformed JSON.
  dir.Write("project.json", "  \n");
  ProjectSettings p = LoadProject(dir.Root());
  EXPECT_TRUE(p.buildList.empty());
  EXPECT_EQ(p.NameToLayer("UI"), 5);
}

TEST(ProjectFile, BadSettingsNameTheirPlace) {
  struct Bad {
    // The settings text, the JSON pointer the error must carry exactly, and a fragment of what it
    // says was expected.
    std::string text, pointer, expected;
  };
  // "UI" at slot 8 clashes with the built-in UI at slot 5, so the pointer is the whole /layers
  // object, not one key. An "index" of 1 on the first entry fails because it must equal the
  // position, 0. A problem with the root value has an empty pointer.
  const std::vector<Bad> cases = {
      {R"({"scenes": [{"name": "A"}, {"name": "A"}]})", "/scenes/1/name", "each scene name once"},
      {R"({"scenes": [{"index": 1, "name": "A"}]})", "/scenes/0/index", "the entry's position in the list, 0"},
      {R"({"scenes": [{"name": "A", "file": "Scenes/None.scene.json"}]})", "/scenes/0/file", "there is no file Scenes/None.scene.json"},
      {R"({"scenes": [{"name": "A", "file": "../x.json"}]})", "/scenes/0/file", "plain names"},
      {R"({"layers": {"32": "Over"}})", "/layers/32", "a layer slot number from 0 to 31"},
      {R"({"layers": {"8": "UI"}})", "/layers", "each layer name once (\"UI\" names two slots)"},
      {R"({"fixedStep": 0})", "/fixedStep", "above 0"},
      {R"({"tags": ["Hair", 3]})", "/tags/1", "a string"},
      {R"({"screen": [1, 2]})", "/screen", "one of the keys"},
      {R"([1, 2])", "", "the project settings: an object"},
  };
  for (const auto& c : cases) {
    // A new tree for each case, so no file from one can affect the next.
    ContentTree dir;
    dir.Write("project.json", c.text);
    try {
      LoadProject(dir.Root());
      // Reached only if the load accepted the bad text; without it such a case would pass
      // unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), "project.json");
      EXPECT_EQ(e.Pointer(), c.pointer) << e.what();
      EXPECT_NE(e.Expected().find(c.expected), std::string::npos) << e.what();
    }
  }
}

}  // namespace
