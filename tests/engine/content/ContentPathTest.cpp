// Content files are reached below the root held open when they can be, and
// the name-by-name way otherwise: either way a relative symlink that stays
// inside the root is followed, one that leads out is refused with the same
// words, and what is not a regular file is not read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/assets/Material.h"
#include "engine/content/AssetCache.h"
#include "tests/support/ContentTree.h"

using namespace engine;
using salon::test::ContentTree;
using salon::test::MakeContentWorld;
namespace fs = std::filesystem;

namespace {

std::string ExpectedOf(AssetCache& cache, const std::string& path) {
  try {
    cache.Load<Material>(path);
  } catch (const AssetPathError& e) {
    return e.Expected();
  }
  return "(loaded)";
}

TEST(ContentPath, RelativeLinksInsideTheRootAreFollowedAndOthersRefused) {
  ContentTree dir, outside("-outside");
  outside.Write("Red.material.json", R"({"color": [1, 0, 0]})");
  dir.Write("project.json", "");
  dir.Write("Shared/Blue.material.json", R"({"color": [0, 0, 1]})");
  dir.Write("Shared/Green.material.json", R"({"color": [0, 1, 0]})");
  fs::create_directories(dir.Root() / "Materials");
  fs::create_symlink("../Shared/Blue.material.json", dir.Root() / "Materials/Blue.material.json");
  fs::create_directory_symlink("../Shared", dir.Root() / "Materials/Linked");
  fs::create_symlink(fs::relative(outside.Root() / "Red.material.json", dir.Root() / "Materials"),
                     dir.Root() / "Materials/Red.material.json");
  fs::create_directories(dir.Root() / "Materials/Folder.material.json");
  ASSERT_EQ(::mkfifo((dir.Root() / "Materials/Pipe.material.json").c_str(), 0600), 0);
  auto world = MakeContentWorld(dir.Root());
  auto& cache = world->Service<AssetCache>();

  EXPECT_EQ(cache.Load<Material>("Materials/Blue")->color, Color(0, 0, 1));
  EXPECT_EQ(cache.Load<Material>("Materials/Linked/Green")->color, Color(0, 1, 0));
  EXPECT_EQ(cache.LoadAll<Material>("Materials/Linked").size(), 2u);
  EXPECT_EQ(ExpectedOf(cache, "Materials/Red"),
            "a material inside the content root (Materials/Red.material.json leads outside it)");
  EXPECT_EQ(ExpectedOf(cache, "Materials/Folder"), "a material: Materials/Folder.material.json is not a file");
  EXPECT_EQ(ExpectedOf(cache, "Materials/Pipe"), "a material: Materials/Pipe.material.json is not a file");
  EXPECT_EQ(ExpectedOf(cache, "Materials/None"), "a material: there is no file Materials/None.material.json");
}

}  // namespace
