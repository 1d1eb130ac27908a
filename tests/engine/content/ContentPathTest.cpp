// Content files are reached below the root held open when they can be, and
// the name-by-name way otherwise: either way a relative symlink that stays
// inside the root is followed, one that leads out is refused with the same
// words, and what is not a regular file is not read.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/content/AssetCache.h"
#include "engine/runtime/Log.h"
#include "tests/support/ContentTree.h"
#include "tests/support/MeshFile.h"

using namespace engine;
using salon::test::ContentTree;
using salon::test::MakeContentWorld;
namespace fs = std::filesystem;

namespace {

// Loads `path` as a T and turns the result into text: what an AssetPathError says it expected, or
// "(loaded)" when nothing is thrown. Successes and refusals can then stand side by side in one
// table of strings. An exception of another type is not caught here and ends the calling test as a
// failure.
template <class T = Material>
std::string ExpectedOf(AssetCache& cache, const std::string& path) {
  try {
    cache.Load<T>(path);
  } catch (const AssetPathError& e) {
    return e.Expected();
  }
  return "(loaded)";
}

TEST(ContentPath, RelativeLinksInsideTheRootAreFollowedAndOthersRefused) {
  // The second tree lies beyond the content root. Its files do exist, so a link to one of them is
  // refused for where it leads and not for a missing target.
  ContentTree dir, outside("-outside");
  outside.Write("Red.material.json", R"({"color": [1, 0, 0]})");
  dir.Write("project.json", "");
  dir.Write("Shared/Blue.material.json", R"({"color": [0, 0, 1]})");
  dir.Write("Shared/Green.material.json", R"({"color": [0, 1, 0]})");
  fs::create_directories(dir.Root() / "Materials");
  // A link's target is resolved from the folder that holds the link, so "../Shared" seen from
  // Materials is the root's own Shared.
  fs::create_symlink("../Shared/Blue.material.json", dir.Root() / "Materials/Blue.material.json");
  fs::create_directory_symlink("../Shared", dir.Root() / "Materials/Linked");
  // This target is written as a relative path as well, so being absolute can't be what gets the
  // link refused.
  fs::create_symlink(fs::relative(outside.Root() / "Red.material.json", dir.Root() / "Materials"),
                     dir.Root() / "Materials/Red.material.json");
  // A folder that bears a material's full file name: the name matches, the kind of entry doesn't.
  fs::create_directories(dir.Root() / "Materials/Folder.material.json");
  // Opening a pipe for reading normally waits until something writes to it, so a loader that
  // simply opened this one would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((dir.Root() / "Materials/Pipe.material.json").c_str(), 0600), 0);
  auto world = MakeContentWorld(dir.Root());
  auto& cache = world->Service<AssetCache>();

  // The colour tells which file was read: only Shared/Blue has blue, so the link was followed. The
  // path is given without its suffix, which the load adds, as the messages below show.
  EXPECT_EQ(cache.Load<Material>("Materials/Blue")->color, Color(0, 0, 1));
  EXPECT_EQ(cache.Load<Material>("Materials/Linked/Green")->color, Color(0, 1, 0));
  // Blue and Green, the two files of Shared, counted through the linked folder.
  EXPECT_EQ(cache.LoadAll<Material>("Materials/Linked").size(), 2u);
  // The message names the link by its path in the content and doesn't give away the target.
  EXPECT_EQ(ExpectedOf(cache, "Materials/Red"),
            "a material inside the content root (Materials/Red.material.json leads outside it)");
  EXPECT_EQ(ExpectedOf(cache, "Materials/Folder"), "a material: Materials/Folder.material.json is not a file");
  EXPECT_EQ(ExpectedOf(cache, "Materials/Pipe"), "a material: Materials/Pipe.material.json is not a file");
  EXPECT_EQ(ExpectedOf(cache, "Materials/None"), "a material: there is no file Materials/None.material.json");
}

// Textures, meshes read when drawn and models are looked up in their folder's
// listing once it is read (a folder is read when one of them is first loaded
// from it, or when it is listed): what a load says is the same either way,
// symlinks, folders and pipes where files should be included.
TEST(ContentPath, LoadsAnsweredFromAFoldersListingSayWhatTheFilesWould) {
  ContentTree dir, outside("-outside");
  outside.Png("Red.png");
  dir.Write("project.json", "");
  dir.Png("Shared/Blue.png");
  dir.Png("Textures/Plain.png");
  // One triangle, three corners and three indices, used for both the plain mesh and the linked
  // one.
  const std::string tri = salon::test::MeshGlb({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
  dir.Write("Meshes/Plain.mesh.glb", tri);
  dir.Write("Shared/Linked.mesh.glb", tri);
  fs::create_symlink("../Shared/Blue.png", dir.Root() / "Textures/Blue.png");
  fs::create_symlink(fs::relative(outside.Root() / "Red.png", dir.Root() / "Textures"), dir.Root() / "Textures/Red.png");
  fs::create_directories(dir.Root() / "Textures/Folder.png");
  // Loading a texture also considers this suffix, so the row for Textures/Target expects words
  // about a render target and not about a missing .png.
  fs::create_directories(dir.Root() / "Textures/Target.rendertarget.json");
  ASSERT_EQ(::mkfifo((dir.Root() / "Textures/Pipe.png").c_str(), 0600), 0);
  fs::create_symlink("../Shared/Linked.mesh.glb", dir.Root() / "Meshes/Linked.mesh.glb");
  fs::create_directories(dir.Root() / "Meshes/Folder.mesh.glb");
  // The bytes of these files don't matter: the errors expected for Models are about two files that
  // claim one name.
  dir.Png("Models/Both.glb");
  dir.Png("Models/Both.gltf");
  dir.Write("Models/Twice.template.json", R"({"name": "Twice"})");
  dir.Png("Models/Twice.glb");
  // A symlink that leads nowhere is as if not there.
  dir.Png("Broken/Fine.png");
  fs::create_symlink("Gone.png", dir.Root() / "Broken/Dangling.png");

  const std::pair<const char*, std::string> textures[] = {
      {"Textures/Plain", "(loaded)"},
      {"Textures/Blue", "(loaded)"},
      {"Textures/Red", "a texture inside the content root (Textures/Red.png leads outside it)"},
      {"Textures/Folder", "a texture: Textures/Folder.png is not a file"},
      {"Textures/Pipe", "a texture: Textures/Pipe.png is not a file"},
      {"Textures/None", "a texture: there is no file Textures/None.png"},
      {"Textures/Target", "a render target: Textures/Target.rendertarget.json is not a file"},
      {"Broken/Fine", "(loaded)"},
      {"Broken/Dangling", "a texture: there is no file Broken/Dangling.png"},
  };
  const std::pair<const char*, std::string> meshes[] = {
      {"Meshes/Plain", "(loaded)"},
      {"Meshes/Linked", "(loaded)"},
      {"Meshes/Folder", "a mesh: Meshes/Folder.mesh.glb is not a file"},
      {"Meshes/None", "a mesh: there is no file Meshes/None.mesh.glb"},
  };
  const std::pair<const char*, std::string> models[] = {
      {"Models/Both", "one file for the model \"Models/Both\" (both Models/Both.glb and Models/Both.gltf are there)"},
      {"Models/Twice", "one file for the template \"Models/Twice\" (both Models/Twice.template.json and Models/Twice.glb are there)"},
  };
  // Each round makes its own world and so starts with a new cache; a listing read in the first
  // round can't answer loads in the second.
  for (bool listedFirst : {false, true}) {
    SCOPED_TRACE(listedFirst ? "folders listed first" : "loaded first");
    auto world = MakeContentWorld(dir.Root());
    auto& cache = world->Service<AssetCache>();
    // The setting belongs to the cache, so each round makes it again, before the first mesh is
    // listed or loaded.
    cache.SetVertexDataOnDemand(true);
    if (listedFirst) {
      // Red is listed although loading it is refused: being in the listing doesn't mean that a
      // link stays inside the root. The folder and the pipe are left out, yet their loads must
      // still say "is not a file" rather than "there is no file".
      EXPECT_EQ(cache.List<Texture>("Textures"), (std::vector<std::string>{"Textures/Blue", "Textures/Plain", "Textures/Red"}));
      EXPECT_EQ(cache.List<Mesh>("Meshes"), (std::vector<std::string>{"Meshes/Linked", "Meshes/Plain"}));
      // Four files but two names: Both and Twice are each listed once, and the clash is reported
      // only when one is loaded.
      EXPECT_EQ(cache.List<Object>("Models").size(), 2u);
    }
    for (const auto& [path, expected] : textures) EXPECT_EQ(ExpectedOf<Texture>(cache, path), expected) << path;
    for (const auto& [path, expected] : meshes) EXPECT_EQ(ExpectedOf<Mesh>(cache, path), expected) << path;
    for (const auto& [path, expected] : models) EXPECT_EQ(ExpectedOf<Object>(cache, path), expected) << path;
    // Broken is not among the folders listed up front, so this listing comes after loads from it
    // in both rounds. The load that follows checks that the dangling link gets the same words once
    // more.
    EXPECT_EQ(cache.List<Texture>("Broken"), std::vector<std::string>{"Broken/Fine"});
    EXPECT_EQ(ExpectedOf<Texture>(cache, "Broken/Dangling"), "a texture: there is no file Broken/Dangling.png");
  }
}

// A scene's preload entries are checked as folders inside the root, whether
// their listing was read before (the scene's preparing lists them) or not.
TEST(ContentPath, PreloadFoldersAreFoldersInsideTheRoot) {
  ContentTree dir, outside("-outside");
  outside.Write("Hair/Cut.template.json", R"({"name": "Cut"})");
  dir.Write("Shared/Hair/Cut.template.json", R"({"name": "Cut"})");
  dir.Write("Resources/Hair/Cut.template.json", R"({"name": "Cut"})");
  // Two linked folders with the same content, one leading to Shared/Hair inside the root and one
  // out of it, so only the destination can make the difference.
  fs::create_directory_symlink("../Shared/Hair", dir.Root() / "Resources/Linked");
  fs::create_directory_symlink(fs::relative(outside.Root() / "Hair", dir.Root() / "Resources"),
                               dir.Root() / "Resources/Outside");
  dir.Write("Resources/File.template.json", R"({"name": "File"})");
  dir.Write("project.json", R"({"scenes": [{"name": "Ok", "file": "Scenes/Ok.scene.json"},
      {"name": "Out", "file": "Scenes/Out.scene.json"}, {"name": "File", "file": "Scenes/File.scene.json"}]})");
  dir.Write("Scenes/Ok.scene.json", R"({"preload": ["Resources/Hair", "Resources/Linked"], "objects": []})");
  // The good folder comes first on purpose: the error must then point at /preload/1, which shows
  // that the entry at fault is named and not just the list.
  dir.Write("Scenes/Out.scene.json", R"({"preload": ["Resources/Hair", "Resources/Outside"], "objects": []})");
  dir.Write("Scenes/File.scene.json", R"({"preload": ["Resources/File.template.json"], "objects": []})");
  for (bool listedFirst : {false, true}) {
    SCOPED_TRACE(listedFirst ? "folders listed first" : "not listed");
    auto world = MakeContentWorld(dir.Root());
    auto& cache = world->Service<AssetCache>();
    // Only the two good folders are listed beforehand, each holding the single template Cut. The
    // outside folder and the plain file are met for the first time by the scene load in both
    // rounds.
    if (listedFirst)
      for (const char* f : {"Resources/Hair", "Resources/Linked"}) EXPECT_EQ(cache.List<Object>(f).size(), 1u);
    EXPECT_TRUE(world->LoadSceneNow("Ok"));
    // Gives the error logged by a failed scene load. The capture has to exist before the load, or
    // the line would be missed. Exactly one error is wanted: with two, the text becomes "(2
    // errors)", which matches no expected message and shows the count in the failure.
    auto failure = [&](const char* scene) -> std::string {
      LogCapture capture;
      if (world->LoadSceneNow(scene)) return "(loaded)";
      const auto errors = capture.Texts(LogLevel::Error);
      return errors.size() == 1 ? errors[0] : "(" + std::to_string(errors.size()) + " errors)";
    };
    // The message is built from the outside in: the scene, its file and the place in it, then the
    // reason the folder itself was refused.
    EXPECT_EQ(failure("Out"),
              "Scene 'Out' couldn't be loaded: Scenes/Out.scene.json at /preload/1: expected a folder of assets "
              "(Resources/Outside: expected a folder of assets inside the content root (Resources/Outside leads "
              "outside it))");
    EXPECT_EQ(failure("File"),
              "Scene 'File' couldn't be loaded: Scenes/File.scene.json at /preload/0: expected a folder of assets "
              "(Resources/File.template.json: expected a folder of assets: Resources/File.template.json is not a "
              "folder)");
  }
}

}  // namespace
