// The customer record, drawn from small resource folders written per test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "customers/Customer.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/content/ProjectFile.h"
#include "engine/runtime/Random.h"
#include "engine/world/Content.h"
#include "engine/world/RegisterEngineTypes.h"
#include "engine/world/World.h"

using namespace salon;
namespace fs = std::filesystem;

namespace {

// A 1x1 PNG.
const unsigned char kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
                              0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F,
                              0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8,
                              0xFF, 0xFF, 0x3F, 0x00, 0x05, 0xFE, 0x02, 0xFE, 0xA7, 0x35, 0x81, 0x84, 0x00, 0x00, 0x00,
                              0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

class CustomerRecord : public ::testing::Test {
 protected:
  fs::path root = fs::temp_directory_path() / ("salon-customer-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::unique_ptr<engine::World> world;

  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << text;
  }
  void Png(const std::string& rel) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
  }
  void Template(const std::string& folder, const std::string& name) {
    Write("Resources/" + folder + "/" + name + ".template.json", "{\"name\": \"" + name + "\"}");
  }

  // Write the folders a record draws from, with `hairBoy` templates in HairBoy.
  void Open(int hairBoy) {
    world.reset();
    fs::remove_all(root);
    Write("project.json", "{\"scenes\": []}");
    Write("Resources/HairMaterial.material.json", "{\"name\": \"HairMaterial\"}");
    for (const char* f : {"MaleTextureHead", "MaleTextureBody", "FemaleTextureHead", "FemaleTextureBody"})
      for (int i = 0; i < 3; ++i) Png(std::string("Resources/") + f + "/t" + std::to_string(i) + ".png");
    for (const char* n : {"A1", "A2"}) Template("Accessories", n);
    Template("Brush", "Brush");
    // Sides first, then tops, in file-name order.
    for (int i = 0; i < hairBoy; ++i) Template("HairBoy", std::string("h").append(std::to_string(i)));
    for (const char* n : {"Long1", "Long2"}) Template("HairGirl", n);
    for (const char* n : {"Done1", "Done2", "Done3"}) Template("HairGirlFinished", n);
    engine::RegisterEngineTypes();
    world = std::make_unique<engine::World>(engine::LoadProject(root));
    engine::UseContent(*world, root);
  }
  void TearDown() override {
    world.reset();
    fs::remove_all(root);
  }
};

int IndexOf(const std::string& templateName) { return std::stoi(templateName.substr(1)); }

TEST_F(CustomerRecord, ABoyWearsAMatchingPairAndWantsAnotherTopCut) {
  for (int count : {6, 7}) {
    SCOPED_TRACE(count);
    Open(count);
    std::set<int> goodCuts, sides;
    for (int seed = 0; seed < 60; ++seed) {
      engine::Random::Seed(static_cast<uint64_t>(seed));
      Boy b;
      int side = IndexOf(b._hairSide()->Name());
      int top = IndexOf(b._hairTop()->Name());
      int wanted = IndexOf(b.previewHairTop()->Name());
      EXPECT_LT(side, 3);                 // the seventh template is never used
      EXPECT_EQ(top, side + 3);           // top k belongs to side k
      EXPECT_NE(b.goodCut(), side + 1);   // never the current cut
      EXPECT_EQ(wanted, b.goodCut() - 1 + 3);
      EXPECT_EQ(b.gender(), Customer::Gender::boy);
      EXPECT_TRUE(b.accessory());
      EXPECT_TRUE(b.brushHair());
      EXPECT_EQ(b.hairColor().a, 1.0f);
      EXPECT_EQ(b.previewHairColor().a, 1.0f);
      goodCuts.insert(b.goodCut());
      sides.insert(side);
    }
    EXPECT_EQ(goodCuts, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(sides, (std::set<int>{0, 1, 2}));
  }
}

TEST_F(CustomerRecord, AGirlHasLongHairAFinishedStyleAndNoCut) {
  Open(6);
  Girl g;
  EXPECT_EQ(g.gender(), Customer::Gender::girl);
  EXPECT_EQ(g.goodCut(), 0);
  EXPECT_FALSE(g._hairSide());
  EXPECT_EQ(g._hairTop()->Name().rfind("Long", 0), 0u);
  EXPECT_EQ(g.previewHairTop()->Name().rfind("Done", 0), 0u);
  EXPECT_EQ(g.hairMat()->Name(), "HairMaterial");
  EXPECT_EQ(g.headText()->AssetPath().rfind("Resources/FemaleTextureHead/", 0), 0u);
  EXPECT_EQ(g.bodyText()->AssetPath().rfind("Resources/FemaleTextureBody/", 0), 0u);
}

TEST_F(CustomerRecord, GetGameNamesStageThreeForAnyOtherIndex) {
  Open(6);
  Boy b;
  Girl g;
  for (int index : {0, 3, -1}) {
    EXPECT_EQ(b.GetGame(index), b.GetGame(3));
    EXPECT_EQ(g.GetGame(index), g.GetGame(3));
  }
  static const std::set<std::string> boy1{"bowl", "shaveTot", "shaveTopDown"}, girl2{"turnSaw", "axe", "shaveFront"};
  EXPECT_EQ(boy1.count(b.GetGame(1)), 1u);
  EXPECT_EQ(b.GetGame(2), "choose");
  EXPECT_EQ(girl2.count(g.GetGame(2)), 1u);
}

TEST_F(CustomerRecord, TooFewBoyHairPairsIsAnErrorNotAHang) {
  Open(3);  // one pair: no other top cut to want
  EXPECT_THROW(Boy(), engine::Error);
}

}  // namespace
