// The customer record, drawn from small resource folders written per test.

#include <gtest/gtest.h>

#include <set>

#include "customers/Customer.h"
#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/runtime/Random.h"
#include "engine/world/World.h"
#include "tests/support/ContentTree.h"

using namespace salon;

namespace {

// Writes a small content tree for each test and opens a world on it. Open() has to come before a
// Boy or Girl is made, since their records draw from these folders.
class CustomerRecord : public salon::test::ContentTreeTest {
 protected:
  void Template(const std::string& folder, const std::string& name) {
    // The object is named after its file, so a test can tell from Name() which template was drawn.
    tree.Template("Resources/" + folder + "/" + name, name);
  }

  // Write the folders a record draws from, with `hairBoy` templates in HairBoy.
  void Open(int hairBoy) {
    // A test may call Open() several times with different counts, so each call starts over, and
    // the files must all be written before OpenWorld() at the end.
    Reset();
    tree.Write("project.json", "{\"scenes\": []}");
    tree.Write("Resources/HairMaterial.material.json", "{\"name\": \"HairMaterial\"}");
    for (const char* f : {"MaleTextureHead", "MaleTextureBody", "FemaleTextureHead", "FemaleTextureBody"})
      for (int i = 0; i < 3; ++i) tree.Png(std::string("Resources/") + f + "/t" + std::to_string(i) + ".png");
    for (const char* n : {"A1", "A2"}) Template("Accessories", n);
    Template("Brush", "Brush");
    // Sides first, then tops, in file-name order.
    for (int i = 0; i < hairBoy; ++i) Template("HairBoy", std::string("h").append(std::to_string(i)));
    for (const char* n : {"Long1", "Long2"}) Template("HairGirl", n);
    for (const char* n : {"Done1", "Done2", "Done3"}) Template("HairGirlFinished", n);
    OpenWorld();
  }
};

// Reads the number after the one-letter prefix, so "h4" gives 4.
int IndexOf(const std::string& templateName) { return std::stoi(templateName.substr(1)); }

TEST_F(CustomerRecord, ABoyWearsAMatchingPairAndWantsAnotherTopCut) {
  // With 6 templates h0 to h2 are sides and h3 to h5 their tops. Counts above ten would break this
  // layout, as "h10" sorts before "h2".
  for (int count : {6, 8}) {
    SCOPED_TRACE(count);
    Open(count);
    std::set<int> goodCuts, sides;
    // Fixed seeds make the draws repeatable, and 60 of them are enough for every side and every
    // cut to turn up in the checks below.
    for (int seed = 0; seed < 60; ++seed) {
      engine::Random::Seed(static_cast<uint64_t>(seed));
      Boy b;
      int side = IndexOf(b._hairSide()->Name());
      int top = IndexOf(b._hairTop()->Name());
      int wanted = IndexOf(b.previewHairTop()->Name());
      const int half = count / 2;
      EXPECT_LT(side, half);
      EXPECT_EQ(top, side + half);        // top k belongs to side k
      EXPECT_NE(b.goodCut(), side + 1);   // never the current cut
      // goodCut() counts from 1 and the tops start at half, so with 6 templates cut 2 wants h4.
      EXPECT_EQ(wanted, b.goodCut() - 1 + half);
      EXPECT_EQ(b.gender(), Customer::Gender::boy);
      EXPECT_TRUE(b.accessory());
      EXPECT_TRUE(b.brushHair());
      EXPECT_EQ(b.hairColor().a, 1.0f);
      EXPECT_EQ(b.previewHairColor().a, 1.0f);
      goodCuts.insert(b.goodCut());
      sides.insert(side);
    }
    // Every side must have been drawn at least once, and every cut from 1 to half wanted at least
    // once.
    std::set<int> all;
    for (int k = 0; k < count / 2; ++k) all.insert(k);
    EXPECT_EQ(sides, all);
    for (int k : all) EXPECT_EQ(goodCuts.count(k + 1), 1u);
  }
}

TEST_F(CustomerRecord, AGirlHasLongHairAFinishedStyleAndNoCut) {
  Open(6);
  Girl g;
  EXPECT_EQ(g.gender(), Customer::Gender::girl);
  // Zero stands for no cut, which cannot clash with a boy's cuts as those start at 1.
  EXPECT_EQ(g.goodCut(), 0);
  EXPECT_FALSE(g._hairSide());
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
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
    // This also needs repeated calls on one customer to give the same name.
    EXPECT_EQ(b.GetGame(index), b.GetGame(3));
    EXPECT_EQ(g.GetGame(index), g.GetGame(3));
  }
  // No seed is set here, so stages with several possible games are checked for membership and only
  // the boy's fixed second stage by name.
  static const std::set<std::string> boy1{"bowl", "shaveTot", "shaveTopDown"}, girl2{"turnSaw", "axe", "shaveFront"};
  EXPECT_EQ(boy1.count(b.GetGame(1)), 1u);
  EXPECT_EQ(b.GetGame(2), "choose");
  EXPECT_EQ(girl2.count(g.GetGame(2)), 1u);
}

TEST_F(CustomerRecord, AHairFolderThatDoesNotPairIsAnErrorNamingItNotAHang) {
  struct Case {
    int templates;
    const char* says;
  } cases[] = {
      {2, "HairBoy needs at least two side/top pairs"},  // one pair: no other top cut to want
      {7, "HairBoy holds 7 templates: its sides and tops must pair"},
  };
  for (const Case& c : cases) {
    Open(c.templates);
    try {
      // The constructor itself has to throw; reaching the next line means that the bad folder was
      // accepted.
      Boy b;
      ADD_FAILURE() << c.templates << " templates made a boy";
    } catch (const engine::Error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

}  // namespace
