// Bad content: each kind of mistake is a LoadError naming the file, the JSON
// pointer of the place and what was expected; a scene that fails to load
// leaves the running game as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/behaviour/Behaviour.h"
#include "engine/content/AssetCache.h"
#include "engine/content/SceneLoader.h"
#include "engine/scene/ObjectFields.h"
#include "tests/support/ContentTree.h"

using namespace engine;
using salon::test::ContentTree;
using salon::test::MakeContentWorld;

namespace {

// A component with one field for each kind of value the bad scenes need: a number, references to
// an object and to a component, single assets and a list of assets. Its callback rejects a value
// that is well typed but not acceptable.
class ErrProbe : public Behaviour {
 public:
  int count = 0;
  Handle<Object> target;
  Handle<ErrProbe> peer;
  std::shared_ptr<Material> material;
  std::shared_ptr<Mesh> mesh;
  std::vector<std::shared_ptr<Texture>> textures;
  // The names given here are the keys under "fields" in a scene. Their order matters too:
  // OverrideOfAnUnknownField expects the message to list "count, target" first, so a field
  // declared ahead of these two would break that case.
  static void Declare(Describe<ErrProbe>& d) {
    d.Name("ErrProbe")
        .Field("count", &ErrProbe::count)
        .Field("target", &ErrProbe::target)
        .Field("peer", &ErrProbe::peer)
        .Field("material", &ErrProbe::material)
        .Field("mesh", &ErrProbe::mesh)
        .Field("textures", &ErrProbe::textures);
  }
  // Turns a value that parsed correctly into a load failure. The loader reports it at the
  // component, /objects/0/components/0, and not at the count field, because the callback judges
  // the component as a whole; the text thrown here ends up in brackets in the expectation.
  void OnFieldsApplied() override {
    if (count < 0) throw Error("count must not be negative");
  }
};

// One row of the table. Rows are filled by position, so a new member or a changed order has to be
// followed in each row of Cases().
struct Case {
  const char* name;
  std::string scene;                          // text of Scenes/S.scene.json
  std::map<std::string, std::string> files;  // other files of the tree
  std::string file;                           // the file the error must name
  // JSON pointer into the file named above, not into the scene that led to it. It is compared
  // exactly, except for TooDeep.
  std::string pointer;
  std::string expected;  // part of what was expected
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Wraps a JSON object of field values in a scene where object A carries the ErrProbe, so mistakes
// land under kProbeFields. B has no components, which makes it a valid target for an object
// reference but a wrong one for a reference to an ErrProbe.
std::string Probe(const std::string& fields) {
  return R"({"objects": [{"name": "A", "components": [{"type": "ErrProbe", "fields": )" + fields + "}]}, {\"name\": \"B\"}]}";
}

const std::string kScene = "Scenes/S.scene.json";
// Has to match the layout that Probe() builds: first object, first component.
const std::string kProbeFields = "/objects/0/components/0/fields";

// Builds the table, one mistake per row. When a template, material or texture file is at fault,
// the row names that file and the pointer starts again from its root: a broken template gives
// /components/0/type, not a path through /objects. Array positions count null entries, so the
// missing texture after a null is at /textures/1. In pointers "/" is written ~1 and "~" is written
// ~0, so the key a/b~c becomes a~1b~0c.
std::vector<Case> Cases() {
  std::string deep = R"({"name": "n"})";
  // Each round wraps the previous text in one more parent, so 150 rounds give 151 nested nodes,
  // well over the limit of 100.
  for (int i = 0; i < 150; ++i) deep = R"({"name": "n", "children": [)" + deep + "]}";
  return {
      {"MalformedJson", R"({"objects": [)", {}, kScene, "", "well-formed JSON (parse error at line 1, column 14"},
      {"NumberTooLargeToParse", R"({"objects": [{"name": "A", "position": [-5e5555555, 0, 0]}]})", {}, kScene, "",
       "well-formed JSON (number overflow"},
      {"NotUtf8", "{\"objects\": [{\"name\": \"\xff\"}]}", {}, kScene, "", "well-formed JSON"},
      {"UnknownComponent", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", {}, kScene,
       "/objects/0/components/0/type", "a registered component type (\"Nope\" is not one)"},
      {"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "MeshRenderer", "fields": {"colour": 1}}]}]})", {},
       kScene, "/objects/0/components/0/fields/colour", "a field of MeshRenderer: one of enabled, materials"},
      {"WrongTypeOfField", R"({"objects": [{"name": "A", "components": [{"type": "Image", "fields": {"fillAmount": "full"}}]}]})",
       {}, kScene, "/objects/0/components/0/fields/fillAmount", "a number"},
      {"WrongTypeInsideAnArray", R"({"objects": [{"name": "A", "rect": {"anchorMin": [0, "x"]}}]})", {}, kScene,
       "/objects/0/rect/anchorMin/1", "a number"},
      {"WrongTypeOfObjectKey", R"({"objects": [{"name": "A", "active": "yes"}]})", {}, kScene, "/objects/0/active", "a boolean"},
      {"IntegerOutOfRange", Probe(R"({"count": 3000000000})"), {}, kScene, kProbeFields + "/count", "a 32-bit integer"},
      {"UnknownObjectKey", R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", {}, kScene, "/objects/0/positon",
       "one of the keys name, tag"},
      {"MissingName", R"({"objects": [{}]})", {}, kScene, "/objects/0", "an object node with a \"name\""},
      {"UnknownTag", R"({"objects": [{"name": "A", "tag": "Hiar"}]})", {}, kScene, "/objects/0/tag",
       "a tag declared in project.json (\"Hiar\" is not one)"},
      {"UnknownLayer", R"({"objects": [{"name": "A", "layer": "Peeple"}]})", {}, kScene, "/objects/0/layer",
       "a layer named in project.json"},
      {"DanglingReference", Probe(R"({"target": {"ref": "Nobody/Here"}})"), {}, kScene, kProbeFields + "/target/ref",
       "nothing is at \"Nobody/Here\""},
      {"ReferenceWithoutTheComponent", Probe(R"({"peer": {"ref": "B"}})"), {}, kScene, kProbeFields + "/peer",
       "has the component ErrProbe"},
      {"MalformedReference", Probe(R"({"target": "B"})"), {}, kScene, kProbeFields + "/target", "a reference: {\"ref\""},
      {"MissingMaterial", Probe(R"({"material": {"asset": "Resources/Nope"}})"), {}, kScene, kProbeFields + "/material/asset",
       "a material: there is no file Resources/Nope.material.json"},
      {"MissingBuiltinMesh", Probe(R"({"mesh": {"asset": "Builtin/Cone"}})"), {}, kScene, kProbeFields + "/mesh/asset",
       "a built-in mesh"},
      {"MissingTextureInsideAList", Probe(R"({"textures": [null, {"asset": "Textures/None"}]})"), {}, kScene,
       kProbeFields + "/textures/1/asset", "there is no file Textures/None.png"},
      {"NotAPng", Probe(R"({"textures": [{"asset": "Textures/Fake"}]})"), {{"Textures/Fake.png", "hello"}}, "Textures/Fake.png",
       "", "PNG signature"},
      {"BadFileOfAMaterial", Probe(R"({"material": {"asset": "Resources/Bad"}})"),
       {{"Resources/Bad.material.json", R"({"textures": {"_MainTex": {"asset": "Textures/None"}}})"}},
       "Resources/Bad.material.json", "/textures/_MainTex/asset", "a texture: there is no file Textures/None.png"},
      {"PathClimbingOut", Probe(R"({"material": {"asset": "../outside/Red"}})"), {}, kScene, kProbeFields + "/material/asset",
       "plain names joined by \"/\" (\"../outside/Red\" is not"},
      {"PathClimbingInside", Probe(R"({"material": {"asset": "Resources/../Resources/Red"}})"), {}, kScene,
       kProbeFields + "/material/asset", "plain names"},
      {"AbsolutePath", Probe(R"({"material": {"asset": "/etc/passwd"}})"), {}, kScene, kProbeFields + "/material/asset",
       "plain names"},
      {"MissingTemplate", R"({"objects": [{"template": "Templates/Nope"}]})", {}, kScene, "/objects/0/template",
       "an object template: there is no file Templates/Nope.template.json"},
      {"ErrorInsideATemplate", R"({"objects": [{"name": "A"}, {"template": "Templates/Broken"}]})",
       {{"Templates/Broken.template.json", R"({"components": [{"type": "Nope"}]})"}}, "Templates/Broken.template.json",
       "/components/0/type", "a registered component type"},
      {"TemplateContainingItself", R"({"objects": [{"template": "Templates/Loop"}]})",
       {{"Templates/Loop.template.json", R"({"children": [{"name": "In", "children": [{"template": "Templates/Loop"}]}]})"}},
       "Templates/Loop.template.json", "/children/0/children/0/template", "does not contain an instance of itself"},
      {"OverrideOfAMissingChild",
       R"({"objects": [{"template": "Templates/Pin", "overrides": [{"path": "Nope", "component": "ErrProbe", "field": "count", "value": 1}]}]})",
       {{"Templates/Pin.template.json", R"({"components": [{"type": "ErrProbe"}]})"}}, kScene, "/objects/0/overrides/0/path",
       "nothing is at \"Nope\""},
      {"OverrideOfAnUnknownField",
       R"({"objects": [{"template": "Templates/Pin", "overrides": [{"component": "ErrProbe", "field": "cuont", "value": 1}]}]})",
       {{"Templates/Pin.template.json", R"({"components": [{"type": "ErrProbe"}]})"}}, kScene, "/objects/0/overrides/0/field",
       "a field of ErrProbe: one of count, target"},
      {"OverridesWithoutTemplate", R"({"objects": [{"name": "A", "overrides": []}]})", {}, kScene, "/objects/0/overrides",
       "only on a template instance"},
      {"RejectedByOnFieldsApplied", Probe(R"({"count": -1})"), {}, kScene, "/objects/0/components/0",
       "values that ErrProbe accepts (count must not be negative)"},
      {"EnabledOnAPlainComponent", R"({"objects": [{"name": "A", "components": [{"type": "MeshFilter", "enabled": false}]}]})",
       {}, kScene, "/objects/0/components/0/enabled", "MeshFilter is not a behaviour"},
      {"KeysAreEscapedInPointers", Probe(R"({"a/b~c": 1})"), {}, kScene, kProbeFields + "/a~1b~0c", "a field of ErrProbe"},
      {"TooDeep", "{\"objects\": [" + deep + "]}", {}, kScene, "", "at most 100 levels of nested children"},
  };
}

class ContentErrors : public ::testing::TestWithParam<Case> {};

// Writes one broken tree, loads its scene directly and checks the three parts of the error one by
// one, then that the combined message holds the file and the pointer as well.
TEST_P(ContentErrors, NameTheFileThePlaceAndWhatWasExpected) {
  const Case& c = GetParam();
  // Needed before loading, or the scenes would fail on an unknown ErrProbe instead of on the
  // mistake under test. It runs again for each case in the same process, so registering a type
  // twice has to be harmless.
  RegisterTypes<ErrProbe>();
  ContentTree dir;
  dir.Write("project.json", R"({"scenes": [{"name": "S", "file": "Scenes/S.scene.json"}]})");
  dir.Write(kScene, c.scene);
  // Present in each case so that PathClimbingInside points at a material that really exists:
  // Resources/../Resources/Red would resolve to this file, so its error must come from the ".."
  // and not from a missing file.
  dir.Write("Resources/Red.material.json", R"({"color": [1, 0, 0]})");
  for (const auto& [path, text] : c.files) dir.Write(path, text);
  auto world = MakeContentWorld(dir.Root());

  // A scene of its own, outside the world. Calling LoadSceneFile on it lets the LoadError reach
  // the test, whereas a load through the world ends in a log line and a false result.
  Scene scene("S");
  try {
    LoadSceneFile(scene, kScene, world->Service<AssetCache>());
    FAIL() << "loaded without an error";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.File(), c.file) << e.what();
    // The nesting check may stop at some depth within the chain, so only the start of the pointer
    // is pinned down here; rfind with position 0 is a prefix test.
    if (std::string(c.name) == "TooDeep") EXPECT_EQ(e.Pointer().rfind("/objects/0/children/0", 0), 0u) << e.what();
    else EXPECT_EQ(e.Pointer(), c.pointer) << e.what();
    // A substring match, since the table holds only the telling part of longer texts such as the
    // list of known fields.
    EXPECT_NE(e.Expected().find(c.expected), std::string::npos) << e.what();
    // The message carries all three, for logs and the runner's stderr.
    EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos);
    EXPECT_NE(std::string(e.what()).find(e.Pointer()), std::string::npos);
  }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. Cases() reads kScene and kProbeFields, which are defined above it and so are
// initialised first.
INSTANTIATE_TEST_SUITE_P(Each, ContentErrors, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContentErrorsMore, AnErrorInsideATemplateSaysWhereItWasLoadedFrom) {
  ContentTree dir;
  dir.Write("project.json", "");
  dir.Write("Templates/Broken.template.json", R"({"components": [{"type": "Nope"}]})");
  dir.Write(kScene, R"({"objects": [{"name": "A"}, {"template": "Templates/Broken"}]})");
  auto world = MakeContentWorld(dir.Root());
  Scene scene("S");
  try {
    LoadSceneFile(scene, kScene, world->Service<AssetCache>());
    FAIL();
  } catch (const LoadError& e) {
    // File and pointer already describe the place inside the template; Via adds the place that
    // asked for it. The instance is the second object, hence index 1.
    EXPECT_EQ(e.Via(), "loaded from Scenes/S.scene.json at /objects/1/template");
  }
}

TEST(ContentErrorsMore, ASymlinkLeadingOutOfTheRootIsRefused) {
  // Both trees exist at the same time, and the second lies outside the root of the first, which
  // gives the link below somewhere to escape to.
  ContentTree dir, outside("-outside");
  outside.Write("Red.material.json", R"({"color": [1, 0, 0]})");
  dir.Write("project.json", "");
  // Creating a symlink does not create its parent folder, so Resources has to exist first.
  std::filesystem::create_directories(dir.Root() / "Resources");
  std::filesystem::create_directory_symlink(outside.Root(), dir.Root() / "Resources/Out");
  // A symlink that stays inside the root is fine.
  dir.Write("Shared/Blue.material.json", R"({"color": [0, 0, 1]})");
  std::filesystem::create_directory_symlink(dir.Root() / "Shared", dir.Root() / "Resources/In");
  auto world = MakeContentWorld(dir.Root());
  auto& cache = world->Service<AssetCache>();

  // Shows that links as such are accepted: what counts is where the path ends up, here Shared/Blue
  // within the root.
  EXPECT_EQ(cache.Load<Material>("Resources/In/Blue")->color, Color(0, 0, 1));
  try {
    // The path has no ".." and the file behind it is a valid material, so neither the check on
    // names nor a missing file can explain the error; only following the link can.
    cache.Load<Material>("Resources/Out/Red");
    FAIL();
  } catch (const AssetPathError& e) {
    EXPECT_NE(e.Expected().find("inside the content root (Resources/Out/Red.material.json leads outside it)"), std::string::npos)
        << e.what();
  }
  // Listing a folder does not slip past the check either.
  EXPECT_THROW(cache.LoadAll<Material>("Resources/Out"), AssetPathError);
}

TEST(ContentErrorsMore, AFailedSceneLoadLeavesTheRunningSceneAsItWas) {
  ContentTree dir;
  dir.Write("project.json", R"({"scenes": [{"name": "Good", "file": "Scenes/Good.scene.json"},
                                           {"name": "Bad", "file": "Scenes/Bad.scene.json"}]})");
  dir.Write("Scenes/Good.scene.json", R"({"objects": [{"name": "Keeper"}]})");
  // The first object is valid and the second is not, so a loader that filled the running scene as
  // it went would leave Half behind.
  dir.Write("Scenes/Bad.scene.json", R"({"objects": [{"name": "Half"}, {"name": "X", "components": [{"type": "Nope"}]}]})");
  auto world = MakeContentWorld(dir.Root());
  ASSERT_TRUE(world->LoadSceneNow("Good"));
  // Keeps the address, so the later comparison proves that it is the same Scene object and not a
  // fresh load of one with the same name.
  Scene* before = &world->ActiveScene();

  LogCapture log;
  LoadScene("Bad");
  // The result is checked after a whole frame. The failure must not escape from Frame as an
  // exception; it shows up as one log line with file, pointer and expectation.
  world->Frame(1.0 / 60);
  EXPECT_EQ(&world->ActiveScene(), before);
  EXPECT_EQ(world->ActiveScene().Name(), "Good");
  EXPECT_TRUE(world->ActiveScene().Find("Keeper"));
  EXPECT_FALSE(world->ActiveScene().Find("Half"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Scenes/Bad.scene.json at /objects/1/components/0/type: expected a registered component type"));
  world->Frame(1.0 / 60);  // and the game goes on
  // The frame with the failed load counts as well, and LoadSceneNow adds none: two calls of Frame
  // give 2.
  EXPECT_EQ(world->FrameCount(), 2);
}

}  // namespace
