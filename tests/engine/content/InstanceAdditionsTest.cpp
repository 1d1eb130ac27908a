// Template instances with additions: components and children added to an
// object at a child path inside the copy, and the load errors that name the
// file and the place when the path is wrong.

#include <gtest/gtest.h>

#include "engine/behaviour/Behaviour.h"
#include "engine/content/AssetCache.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scene.h"
#include "tests/support/ContentTree.h"

using namespace engine;
using salon::test::ContentTree;
using salon::test::MakeContentWorld;

namespace {

// A component with a reference, to show where additions' fields point.
class AddProbe : public Behaviour {
 public:
  // Stays 0 when an addition's "fields" leaves it out, as the probe on Ring does by giving only
  // "target".
  int count = 0;
  Handle<Object> target;
  static void Declare(Describe<AddProbe>& d) {
    // These strings are the keys the scene text uses under "type" and "fields", so renaming one
    // here breaks the JSON in the tests below.
    d.Name("AddProbe").Field("count", &AddProbe::count).Field("target", &AddProbe::target);
  }
};

class InstanceAdditions : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before any load: a component type that isn't registered is itself a load error, as
    // the "Nope" case expects.
    RegisterTypes<AddProbe>();
    dir_.Write("project.json", R"({"scenes": [{"name": "Rigs", "file": "Scenes/Rigs.scene.json"}]})");
    // One chain, Rig/Arm/Hand/Thumb, with a single child at each level. Anything added under Arm
    // or Hand therefore shows up at index 1.
    dir_.Write("Templates/Rig.template.json", R"({"name": "Rig", "children": [
      {"name": "Arm", "children": [{"name": "Hand", "children": [{"name": "Thumb"}]}]}]})");
  }
  // Load the scene text; on failure return the error lines.
  bool Load(const std::string& scene, std::string* errors = nullptr) {
    // Each call overwrites the same scene file and replaces the world, so references taken from an
    // earlier load must not be used after another one.
    dir_.Write("Scenes/Rigs.scene.json", scene);
    world_ = MakeContentWorld(dir_.Root());
    // Created after the world and before the load, so the texts gathered are those logged while
    // the scene loads.
    LogCapture log;
    bool ok = world_->LoadSceneNow("Rigs");
    // Appends without clearing; a caller that wants one load's errors passes an empty string.
    if (errors)
      for (const auto& t : log.Texts(LogLevel::Error)) *errors += t + "\n";
    return ok;
  }
  ContentTree dir_;
  // Declared after dir_, so it is destroyed first, while the content tree object still exists.
  std::unique_ptr<World> world_;
};

// RigA gets two additions at different depths and RigB gets none, so one load shows both what the
// additions do and how far they reach.
TEST_F(InstanceAdditions, AddComponentsAndChildrenAtAPathInsideTheCopy) {
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Stage"},
    {"template": "Templates/Rig", "name": "RigA", "children": [{"name": "Extra"}], "additions": [
      {"path": "Arm/Hand", "components": [{"type": "AddProbe", "fields": {"count": 4, "target": {"ref": "RigA/Arm/Hand/Ring"}}}],
       "children": [{"name": "Ring", "position": [0, 1, 0], "components": [{"type": "AddProbe", "fields": {"target": {"ref": "Stage"}}}],
                     "children": [{"name": "Gem"}]}]},
      {"path": "Arm", "children": [{"name": "Watch"}]}
    ]},
    {"template": "Templates/Rig", "name": "RigB"}
  ]})"));
  Scene& scene = world_->ActiveScene();
  Object& a = *scene.Find("RigA");
  Object& hand = *a.Find("Arm/Hand");
  // Added after the template's own children, so the copy's child indices stay as they were.
  ASSERT_EQ(hand.ChildCount(), 2);
  EXPECT_EQ(hand.GetChild(0).Name(), "Thumb");
  // Thumb came from the template and keeps index 0; Ring follows at 1.
  EXPECT_EQ(hand.GetChild(1).Name(), "Ring");
  EXPECT_EQ(hand.GetChild(1).LocalPosition(), Vec3(0, 1, 0));
  EXPECT_TRUE(a.Find("Arm/Hand/Ring/Gem"));
  // Arm already had Hand at index 0, so Watch is its second child.
  EXPECT_EQ(a.Find("Arm")->GetChild(1).Name(), "Watch");
  // "children" written directly on the instance go under its root, beside the ones that
  // "additions" place deeper.
  EXPECT_TRUE(a.FindChild("Extra"));
  // Fields are read like any other, references naming objects of the file.
  auto probe = hand.GetComponent<AddProbe>();
  ASSERT_TRUE(probe);
  EXPECT_EQ(probe->count, 4);
  // The reference names Ring, which the same addition creates, so it can only be resolved once the
  // added children exist.
  EXPECT_EQ(probe->target.Get(), a.Find("Arm/Hand/Ring").Get());
  // A reference from inside an addition may also lead out of the instance, here to a root object
  // of the scene.
  EXPECT_EQ(a.Find("Arm/Hand/Ring")->GetComponent<AddProbe>()->target.Get(), scene.Find("Stage").Get());
  // The other copy and the template itself are untouched.
  Object& b = *scene.Find("RigB");
  EXPECT_EQ(b.Find("Arm/Hand")->ChildCount(), 1);
  EXPECT_FALSE(b.Find("Arm/Hand")->GetComponent<AddProbe>());
  // Had the additions been made on the shared template instead of the copy, Hand would have two
  // children here.
  Handle<Object> tmpl = world_->Service<AssetCache>().Load<Object>("Templates/Rig");
  EXPECT_EQ(tmpl->Find("Arm/Hand")->ChildCount(), 1);
}

// Additions nest: the template is itself an instance of Rig with an addition, and the scene's
// second copy adds to what that addition made.
TEST_F(InstanceAdditions, ATemplateMadeAsAnInstanceKeepsItsAdditionsInEveryCopy) {
  dir_.Write("Templates/RingedRig.template.json", R"({"template": "Templates/Rig", "name": "RingedRig",
    "additions": [{"path": "Arm/Hand/Thumb", "components": [{"type": "AddProbe", "fields": {"count": 7}}], "children": [{"name": "Ring"}]}]})");
  // The first object gives no name and takes the template's, RingedRig. The second one's path ends
  // at Ring, which exists only if the template's own additions were applied before the scene's.
  ASSERT_TRUE(Load(R"({"objects": [{"template": "Templates/RingedRig"},
    {"template": "Templates/RingedRig", "name": "Second", "additions": [{"path": "Arm/Hand/Thumb/Ring", "children": [{"name": "Gem"}]}]}]})"));
  Scene& scene = world_->ActiveScene();
  EXPECT_EQ(scene.Find("RingedRig/Arm/Hand/Thumb")->GetComponent<AddProbe>()->count, 7);
  EXPECT_TRUE(scene.Find("RingedRig/Arm/Hand/Thumb/Ring"));
  // Gem belongs to Second alone; finding it here would mean the copies share their added objects.
  EXPECT_FALSE(scene.Find("RingedRig/Arm/Hand/Thumb/Ring/Gem"));
  EXPECT_TRUE(scene.Find("Second/Arm/Hand/Thumb/Ring/Gem"));
}

TEST_F(InstanceAdditions, AWrongAdditionIsALoadErrorNamingTheFileAndPlace) {
  struct Case {
    // The name labels the trace, node is the text of the scene's only object, and error is a part
    // of the expected message.
    const char* name;
    const char* node;
    const char* error;
  };
  // Every node is the first object, so each pointer starts with /objects/0. In the first case Arm
  // exists but has only Hand below it, so "Arm/Foot" fails even though its list of children is
  // empty.
  const Case cases[] = {
      {"PathNotInTheInstance", R"({"template": "Templates/Rig", "additions": [{"path": "Arm/Foot", "children": []}]})",
       "Scenes/Rigs.scene.json at /objects/0/additions/0/path: expected a child path inside the instance (nothing is at \"Arm/Foot\")"},
      {"NoPath", R"({"template": "Templates/Rig", "additions": [{"children": [{"name": "X"}]}]})",
       "at /objects/0/additions/0/path: expected a child path inside the instance (a non-empty string"},
      {"UnknownKey", R"({"template": "Templates/Rig", "additions": [{"path": "Arm", "overrides": []}]})",
       "at /objects/0/additions/0"},
      {"NotAList", R"({"template": "Templates/Rig", "additions": {"path": "Arm"}})", "at /objects/0/additions: expected an array of additions"},
      {"ErrorInAnAddedChild", R"({"template": "Templates/Rig", "additions": [{"path": "Arm", "children": [{"name": "X", "components": [{"type": "Nope"}]}]}]})",
       "at /objects/0/additions/0/children/0/components/0/type: expected a registered component type"},
      {"WithoutTemplate", R"({"name": "A", "additions": []})", "at /objects/0/additions: expected additions only on a template instance"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string errors;
    // The errors string is new for each case, so a message from an earlier case can't satisfy this
    // one.
    EXPECT_FALSE(Load(std::string(R"({"objects": [)") + c.node + "]}", &errors));
    EXPECT_NE(errors.find(c.error), std::string::npos) << errors;
  }
}

}  // namespace
