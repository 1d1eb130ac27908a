// A scene file asked for while the game runs reads its content ahead, a
// share a frame: the running scene goes on meanwhile, no frame does much more
// than a share, the scene's "preload" folders are read too, and the number
// of frames is the same whether vertex data is read at load or when drawn.

#include <gtest/gtest.h>

#include <string>

#include "engine/content/AssetCache.h"
#include "engine/content/ScenePrep.h"
#include "engine/runtime/Error.h"
#include "engine/runtime/Log.h"
#include "tests/support/ContentTree.h"
#include "tests/support/MeshFile.h"

using namespace engine;

namespace {

class ScenePrepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree.Write("project.json", R"({"scenes": [{"name": "Lobby", "file": "Scenes/Lobby.scene.json"},
                                              {"name": "Shop", "file": "Scenes/Shop.scene.json"}]})");
    tree.Write("Scenes/Lobby.scene.json", R"({"objects": [{"name": "Door"}]})");
    // Six templates of about 20 KB each, each with a material of its own, and a mesh file.
    std::string objects;
    for (int i = 0; i < 6; ++i) {
      std::string children;
      for (int c = 0; c < 400; ++c) children += std::string(c ? "," : "") + R"({"name": "Piece", "position": [0.125, 0.25, 0.5]})";
      tree.Write("Templates/T" + std::to_string(i) + ".template.json",
                 R"({"name": "T", "components": [{"type": "MeshRenderer", "fields": {"materials": [{"asset": "Materials/M)" +
                     std::to_string(i) + R"("}]}}], "children": [)" + children + "]}");
      tree.Write("Materials/M" + std::to_string(i) + ".material.json", R"({"color": [1, 0, 0, 1]})");
      objects += std::string(i ? "," : "") + R"({"template": "Templates/T)" + std::to_string(i) + R"(", "name": "T)" +
                 std::to_string(i) + "\"}";
    }
    tree.Write("Meshes/Strip.mesh.glb", salon::test::MeshGlb({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
    objects += R"(,{"name": "Strip", "components": [{"type": "MeshFilter", "fields": {"mesh": {"asset": "Meshes/Strip"}}}]})";
    tree.Write("Resources/Extra/Cap.template.json", R"({"name": "Cap"})");
    tree.Write("Resources/Extra/Blue.material.json", R"({"color": [0, 0, 1, 1]})");
    tree.Write("Scenes/Shop.scene.json", R"({"objects": [)" + objects + R"(], "preload": ["Resources/Extra"]})");
  }

  // Ask for the shop from the running lobby; return the frames until it is the scene, with each frame's load cost.
  int FramesToShop(World& world, std::vector<unsigned long long>& costs) {
    EXPECT_TRUE(world.LoadSceneNow("Lobby"));
    world.Frame(0.02);
    LoadScene("Shop");
    AssetCache& cache = world.Service<AssetCache>();
    int frames = 0;
    while (world.ActiveScene().Name() != "Shop" && frames < 200) {
      const unsigned long long before = cache.LoadCost();
      world.Frame(0.02);
      costs.push_back(cache.LoadCost() - before);
      ++frames;
    }
    return frames;
  }

  salon::test::ContentTree tree;
};

TEST_F(ScenePrepTest, AFirstLoadReadsItsContentAShareAFrameWhileTheOldSceneRuns) {
  auto world = tree.MakeWorld();
  std::vector<unsigned long long> costs;
  const int frames = FramesToShop(*world, costs);
  EXPECT_EQ(world->ActiveScene().Name(), "Shop");
  EXPECT_GT(frames, 3);  // about 480 KB of reading and building, in shares of 64 KB
  // No share goes past its size by more than one template's reading and building.
  for (size_t i = 0; i + 1 < costs.size(); ++i) EXPECT_LT(costs[i], ScenePrep::kFrameShare + 2 * 45 * 1024) << "frame " << i;
  // The preload folder came with it.
  AssetCache& cache = world->Service<AssetCache>();
  EXPECT_TRUE(cache.IsLoaded("Resources/Extra/Cap"));
  EXPECT_TRUE(cache.IsLoaded("Resources/Extra/Blue"));
  EXPECT_TRUE(world->ActiveScene().Find("T5/Piece"));

  // Loaded again: everything is there, so the scene is replaced in the frame that asked.
  EXPECT_FALSE(cache.ScenePrepared("Scenes/Shop.scene.json"));  // the first preparation read its content
  LoadScene("Shop");
  world->Frame(0.02);
  EXPECT_FALSE(world->LoadPending());
  // That preparation read nothing, so the next one has nothing to walk; forgetting the content undoes it.
  EXPECT_TRUE(cache.ScenePrepared("Scenes/Shop.scene.json"));
  LoadScene("Shop");
  world->Frame(0.02);
  EXPECT_FALSE(world->LoadPending());
  EXPECT_TRUE(world->ActiveScene().Find("T5/Piece"));
  cache.Clear();
  EXPECT_FALSE(cache.ScenePrepared("Scenes/Shop.scene.json"));
}

TEST_F(ScenePrepTest, TheFramesAreTheSameWhetherVerticesAreReadAtLoadOrWhenDrawn) {
  auto drawn = tree.MakeWorld();
  std::vector<unsigned long long> drawnCosts, headlessCosts;
  const int drawnFrames = FramesToShop(*drawn, drawnCosts);
  drawn.reset();
  auto headless = tree.MakeWorld();
  headless->Service<AssetCache>().SetVertexDataOnDemand(true);
  EXPECT_EQ(FramesToShop(*headless, headlessCosts), drawnFrames);
  EXPECT_EQ(headlessCosts, drawnCosts);
}

// Preparing never reports: a bad template is met by the build, which names it, and the lobby stays.
TEST_F(ScenePrepTest, AProblemIsLeftForTheBuildToName) {
  tree.Write("Templates/T3.template.json", R"({"name": "T", "colour": 1})");
  auto world = tree.MakeWorld();
  LogCapture capture;
  std::vector<unsigned long long> costs;
  EXPECT_TRUE(world->LoadSceneNow("Lobby"));
  LoadScene("Shop");
  for (int i = 0; i < 100 && world->LoadPending(); ++i) world->Frame(0.02);
  EXPECT_EQ(world->ActiveScene().Name(), "Lobby");
  const auto errors = capture.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Templates/T3.template.json"), std::string::npos) << errors[0];
  // Asked for again, the bad template is read again and named again.
  LoadScene("Shop");
  for (int i = 0; i < 100 && world->LoadPending(); ++i) world->Frame(0.02);
  EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 2u);
  EXPECT_FALSE(world->Service<AssetCache>().ScenePrepared("Scenes/Shop.scene.json"));
}

// A template that holds an instance of itself is followed once: the load ends, and the build names the cycle.
TEST_F(ScenePrepTest, ATemplateInsideItselfEndsTheLoadWithItsError) {
  tree.Write("Templates/T2.template.json", R"({"name": "T", "children": [{"template": "Templates/T2"}]})");
  auto world = tree.MakeWorld();
  LogCapture capture;
  EXPECT_TRUE(world->LoadSceneNow("Lobby"));
  LoadScene("Shop");
  for (int i = 0; i < 100 && world->LoadPending(); ++i) world->Frame(0.02);
  EXPECT_FALSE(world->LoadPending());
  EXPECT_EQ(world->ActiveScene().Name(), "Lobby");
  const auto errors = capture.Texts(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("does not contain an instance of itself"), std::string::npos) << errors[0];
}

TEST_F(ScenePrepTest, APreloadListNamesFoldersOrIsAnErrorAtItsPlace) {
  struct Case {
    const char* preload;
    const char* says;
  } cases[] = {
      {R"("Resources/Extra")", "/preload: expected an array"},
      {R"([3])", "/preload/0: expected the content path of a folder"},
      {R"(["Resources/Nope"])", "/preload/0: expected a folder of assets"},
      {R"(["../outside"])", "/preload/0: expected a folder of assets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preload);
    tree.Write("Scenes/Shop.scene.json", std::string(R"({"objects": [], "preload": )") + c.preload + "}");
    auto world = tree.MakeWorld();
    LogCapture capture;
    EXPECT_FALSE(world->LoadSceneNow("Shop"));
    const auto errors = capture.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
  }
}

}  // namespace
