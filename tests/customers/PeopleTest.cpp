// The single-controller customer figure, dressed from small resource folders
// written per test.

#include "customers/People.h"

#include "customers/HairPlacer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/render/Renderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/world/World.h"
#include "tests/support/ContentTree.h"

using namespace salon;

namespace {

class PeopleFigure : public salon::test::ContentTreeTest {
 protected:
  // Write `hairs` hair templates h0, h1, ... (two pieces each, named after the
  // template: h3a, h3b) and one material per name, in that order.
  void Open(int hairs, const std::vector<std::string>& materials) {
    Reset();
    tree.Write("project.json", R"({"scenes": [{"index": 0, "name": "Shop", "file": "Scenes/Shop.scene.json"}]})");
    tree.Write("Scenes/Shop.scene.json", R"({"objects": [
      {"name": "Figure", "components": [{"type": "People", "fields": {"hairDirectory": {"ref": "Figure/Head"}}}],
       "children": [{"name": "Head"}]},
      {"name": "Placer", "components": [{"type": "HairPlacer", "fields": {
        "mesh": {"asset": "Resources/Hairs/h0"}, "scale": 2, "randomScale": true, "minScaleX": 0.5, "maxScaleZ": 3,
        "baseY": 45, "randomOrientation": false, "randomZ": 10, "delay": 0.5, "rotCam": 180}}]}]})");
    // The folders are there even when empty.
    std::filesystem::create_directories(tree / "Resources/Hairs");
    std::filesystem::create_directories(tree / "Resources/MaterialsHairs");
    for (int i = 0; i < hairs; ++i) {
      const std::string h = "h" + std::to_string(i);
      std::string pieces;
      for (const char* p : {"a", "b"})
        pieces += std::string(pieces.empty() ? "" : ", ") + "{\"name\": \"" + h + p +
                  "\", \"components\": [{\"type\": \"MeshRenderer\"}]}";
      tree.Write("Resources/Hairs/" + h + ".template.json", "{\"name\": \"" + h + "\", \"children\": [" + pieces + "]}");
    }
    for (size_t i = 0; i < materials.size(); ++i)
      tree.Write("Resources/MaterialsHairs/m" + std::to_string(i) + ".material.json",
                 "{\"name\": \"" + materials[i] + "\"}");
    engine::RegisterTypes<People, HairPlacer>();
    OpenWorld();
  }

  // Make a figure with a head and activate it: People does its work then.
  People& Figure(bool withHead = true) {
    engine::Object& figure = world->ActiveScene().CreateObject("Figure");
    figure.SetActive(false);
    engine::Object& head = world->ActiveScene().CreateObject("Head", &figure);
    auto& people = figure.AddComponent<People>();
    if (withHead) people.hairDirectory = head;
    figure.SetActive(true);
    return people;
  }
};

// The material every piece of a hair shares; fails when the pieces disagree.
std::shared_ptr<engine::Material> HairColour(const engine::Object& hair) {
  std::shared_ptr<engine::Material> m = hair.GetChild(0).GetComponent<engine::Renderer>()->GetSharedMaterial();
  for (int i = 0; i < hair.ChildCount(); ++i)
    EXPECT_EQ(hair.GetChild(i).GetComponent<engine::Renderer>()->GetSharedMaterial(), m) << hair.GetChild(i).Path();
  return m;
}

// The template index a hair instance came from, read off its first piece ("h4a" is 4).
int TemplateOf(const engine::Object& hair) {
  const std::string& n = hair.GetChild(0).Name();
  return std::stoi(n.substr(1, n.size() - 2));
}

TEST_F(PeopleFigure, WearsAMatchingCutAndWantsAnotherCutInAnotherColour) {
  for (int count : {6, 7}) {
    SCOPED_TRACE(count);
    Open(count, {"brun", "blond", "noir", "roux", "vert"});
    std::set<std::string> current, wanted;
    std::set<int> cuts;
    for (int seed = 0; seed < 80; ++seed) {
      engine::Random::Seed(static_cast<uint64_t>(seed));
      People& p = Figure();
      engine::Object& head = *p.hairDirectory;
      ASSERT_EQ(head.ChildCount(), 2);
      engine::Object& cote = head.GetChild(0);
      engine::Object& top = head.GetChild(1);
      EXPECT_EQ(cote.Name(), "HairCote");
      EXPECT_EQ(top.Name(), "HairTop");
      const int side = TemplateOf(cote);
      EXPECT_LT(side, 3);                // with seven, the last template is never used
      EXPECT_EQ(TemplateOf(top), side + 3);  // side k and top k + 3 make cut k + 1
      EXPECT_NE(p.goodCut, side + 1);
      EXPECT_FALSE(p.hairPreview[0]);
      ASSERT_TRUE(p.hairPreview[1]);
      EXPECT_EQ(p.hairPreview[1]->Name(), "h" + std::to_string(p.goodCut - 1 + 3));
      EXPECT_EQ(p.hairPreview[1]->GetScene(), nullptr) << "the template itself, not an instance";

      auto now = HairColour(cote);
      EXPECT_EQ(HairColour(top), now);
      auto want = HairColour(*p.hairPreview[1]);
      EXPECT_NE(want, now);
      EXPECT_NE(want->Name(), now->Name());
      current.insert(now->Name());
      wanted.insert(want->Name());
      cuts.insert(p.goodCut);
    }
    EXPECT_EQ(current, (std::set<std::string>{"brun", "blond", "noir", "roux"}));  // the last is never current
    EXPECT_EQ(wanted, (std::set<std::string>{"blond", "roux", "vert"}));          // never noir or brun
    EXPECT_EQ(cuts, (std::set<int>{1, 2, 3}));
  }
}

TEST_F(PeopleFigure, WithTwoColoursTheCurrentIsTheFirstAndTheWantedTheSecond) {
  Open(4, {"blond", "roux"});
  for (int seed = 0; seed < 30; ++seed) {
    engine::Random::Seed(static_cast<uint64_t>(seed));
    People& p = Figure();
    EXPECT_EQ(HairColour(p.hairDirectory->GetChild(0))->Name(), "blond");
    EXPECT_EQ(HairColour(p.hairDirectory->GetChild(1))->Name(), "blond");
    EXPECT_EQ(HairColour(*p.hairPreview[1])->Name(), "roux");
  }
  // The template was recoloured in memory: a later copy of it shows the wanted colour.
  People& p = Figure();
  engine::Object& copy = engine::Instantiate(*p.hairPreview[1], *p.hairDirectory);
  EXPECT_EQ(HairColour(copy)->Name(), "roux");

  // The work is done once: a second activation changes nothing.
  const int cut = p.goodCut;
  p.GetObject().SetActive(false);
  p.GetObject().SetActive(true);
  EXPECT_EQ(p.hairDirectory->ChildCount(), 3);
  EXPECT_EQ(p.goodCut, cut);
}

TEST_F(PeopleFigure, FoldersTheDrawsCannotWorkWithAreAnErrorNotAHang) {
  struct Case {
    int hairs;
    std::vector<std::string> materials;
    const char* error;  // a text of the one error line, or nullptr when the figure is dressed
  };
  const Case cases[] = {
      {2, {"blond", "roux"}, "Hairs"},            // one cut: no other cut to want
      {1, {"blond", "roux"}, "Hairs"},
      {0, {"blond", "roux"}, "Hairs"},
      {4, {}, "MaterialsHairs"},
      {4, {"blond"}, "MaterialsHairs"},           // the only colour is the current one
      {4, {"noir", "brun"}, "MaterialsHairs"},    // no colour may be wanted
      {4, {"blond", "noir"}, "MaterialsHairs"},   // the current is always blond, the only wantable one
      {4, {"noir", "brun", "roux"}, nullptr},     // roux is last: never current, always wanted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.hairs << " hairs, " << c.materials.size() << " materials");
    Open(c.hairs, c.materials);
    engine::LogCapture log;
    People& p = Figure();
    if (c.error) {
      EXPECT_EQ(log.ErrorCount(), 1);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("resource folder ") + c.error + " needs"));
      EXPECT_EQ(p.hairDirectory->ChildCount(), 0) << "nothing half done";
      EXPECT_EQ(p.goodCut, 0);
    } else {
      EXPECT_EQ(log.ErrorCount(), 0);
      EXPECT_EQ(HairColour(*p.hairPreview[1])->Name(), "roux");
      EXPECT_NE(HairColour(p.hairDirectory->GetChild(0))->Name(), "roux");
    }
    world->Frame(1.0 / 60);  // the game goes on
  }
}

TEST_F(PeopleFigure, TheSceneSettingsLoadFromContentAndTheFigureIsDressedOnLoad) {
  Open(4, {"blond", "roux"});
  engine::LogCapture log;
  ASSERT_TRUE(world->LoadSceneNow("Shop"));
  EXPECT_EQ(log.ErrorCount(), 0);
  People& p = *world->ActiveScene().Find("Figure")->GetComponent<People>();
  EXPECT_EQ(p.hairDirectory->ChildCount(), 2);
  EXPECT_EQ(p.hairDirectory->GetChild(1).Name(), "HairTop");
  EXPECT_GE(p.goodCut, 1);
  const HairPlacer& h = *world->ActiveScene().Find("Placer")->GetComponent<HairPlacer>();
  EXPECT_EQ(h.mesh->Name(), "h0");
  EXPECT_EQ(h.scale, 2);
  EXPECT_TRUE(h.randomScale);
  EXPECT_FALSE(h.randomOrientation);
  EXPECT_EQ(h.minScaleX, 0.5f);
  EXPECT_EQ(h.maxScaleX, 1.2f);  // untouched settings keep their defaults
  EXPECT_EQ(h.maxScaleZ, 3.0f);
  EXPECT_EQ(h.baseY, 45.0f);
  EXPECT_EQ(h.randomZ, 10.0f);
  EXPECT_EQ(h.delay, 0.5f);
  EXPECT_EQ(h.rotCam, 180.0f);
  world->Frame(1.0 / 60);
  EXPECT_EQ(h.time, 0.5f) << "the wait starts at the delay";
}

TEST_F(PeopleFigure, AFigureWithoutAHeadIsAnErrorLine) {
  Open(4, {"blond", "roux"});
  engine::LogCapture log;
  People& p = Figure(false);
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "hairDirectory is not set"));
  EXPECT_FALSE(p.hairPreview[1]);
}

}  // namespace
