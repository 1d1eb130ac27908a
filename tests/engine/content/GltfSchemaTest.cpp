// glTF files that are not valid glTF 2.0 are refused, each naming the file,
// the JSON place and what was expected, never loaded as an empty or stripped
// model: other versions, schema type errors, a default scene that is not
// there, negative or out-of-range indices, required and compression
// extensions. And the glTF files of Debian's assimp-testmodels each load with
// something to draw or are refused so.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/content/AssetCache.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/LoadError.h"
#include "tests/support/ContentTree.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

// A triangle: one buffer of three positions, a node drawing it.
nlohmann::json Triangle() {
  // Every list holds one entry, so 0 is the only index in range and a case needs just one wrong
  // number to fall outside it. The sizes agree exactly: three VEC3 elements of 12 bytes fill the
  // 36 bytes of both the view and the buffer. There are no materials, textures, images or
  // animations, so a case about one of these adds it first.
  return nlohmann::json::parse(R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
    "buffers": [{"uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA", "byteLength": 36}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}]})");
}

// One way to spoil the triangle, with the refusal it must bring. The place is compared whole and
// the reason by a piece of its text, so the loader's wording may grow around that piece but the
// place may not shift.
struct Bad {
  const char* what;
  // Changes the parsed document in place. The test parses a new triangle for each case, so an edit
  // may delete or retype whatever it likes without touching the next case.
  std::function<void(nlohmann::json&)> edit;
  // An empty pointer is the document as a whole. It serves where no single member is at fault: a
  // missing "asset", or a scene with nothing to draw.
  std::string pointer;  // the JSON place the error names
  std::string says;     // in what it expected
};

TEST(GltfSchema, WhatIsNotValidGltf2IsRefusedNamingTheFileAndThePlace) {
  using J = nlohmann::json;
  // In these edits a braced list of pairs that start with a string becomes a JSON object and other
  // lists become arrays: {{"m", x}} is an object, {1, 2} an array. UINT64_MAX is kept as an
  // unsigned number, so the message must show 18446744073709551615 and not a wrapped -1. Where an
  // edit adds several parts, the extra ones are there to keep the rest of the document valid, so
  // that the fault under test is the one named.
  const std::vector<Bad> cases = {
      {"glTF 1.0", [](J& d) { d["asset"]["version"] = "1.0"; }, "/asset/version", "this file says \"1.0\""},
      {"glTF 1.0.2", [](J& d) { d["asset"]["version"] = "1.0.2"; }, "/asset/version", "\"1.0.2\""},
      {"glTF 3.0", [](J& d) { d["asset"]["version"] = "3.0"; }, "/asset/version", "glTF 2 only"},
      {"a version that is a number", [](J& d) { d["asset"]["version"] = 2; }, "/asset/version", "this file says 2, an integer"},
      {"no version", [](J& d) { d["asset"].erase("version"); }, "/asset", "the member \"version\""},
      {"no asset", [](J& d) { d.erase("asset"); }, "", "the member \"asset\""},
      {"a minimum version past 2.0", [](J& d) { d["asset"]["minVersion"] = "2.1"; }, "/asset/minVersion", "2.1"},
      {"primitives that are an object", [](J& d) { d["meshes"][0]["primitives"] = J::object(); }, "/meshes/0/primitives",
       "an array (found an object)"},
      {"no primitives", [](J& d) { d["meshes"][0]["primitives"] = J::array(); }, "/meshes/0/primitives", "at least 1"},
      {"meshes that are an object (glTF 1.0's dictionaries)", [](J& d) { d["meshes"] = {{"m", d["meshes"][0]}}; }, "/meshes",
       "an array (found an object)"},
      {"a default scene with no scenes", [](J& d) { d.erase("scenes"); }, "/scene", "there is none; 0 is not one"},
      {"a default scene past the scenes", [](J& d) { d["scene"] = 3; }, "/scene", "0 to 0; 3 is not one"},
      {"a default scene that is a string", [](J& d) { d["scene"] = "hello"; }, "/scene", "a whole number (found a string)"},
      {"a texture index of -1",
       [](J& d) {
         d["meshes"][0]["primitives"][0]["material"] = 0;
         // The index must be refused as out of range, not taken to mean that the material has no
         // texture.
         d["materials"] = J::parse(R"([{"pbrMetallicRoughness": {"baseColorTexture": {"index": -1}}}])");
       },
       "/materials/0/pbrMetallicRoughness/baseColorTexture/index", "-1 is not one"},
      {"a texture index past the textures",
       [](J& d) {
         // No primitive uses this material, so the case also shows that materials are checked when
         // nothing is drawn with them.
         d["materials"] = J::parse(R"([{"pbrMetallicRoughness": {"baseColorTexture": {"index": 2}}}])");
         d["textures"] = J::parse(R"([{"source": 0}])");
         // The image makes the texture's source 0 a valid index, leaving 2 as the only bad one. No
         // x.png is written to the content root, so the index has to be refused before the image
         // file is missed.
         d["images"] = J::parse(R"([{"uri": "x.png"}])");
       },
       "/materials/0/pbrMetallicRoughness/baseColorTexture/index", "0 to 0; 2 is not one"},
      {"a node index of -1", [](J& d) { d["scenes"][0]["nodes"][0] = -1; }, "/scenes/0/nodes/0", "the index of a node"},
      {"a child past the nodes", [](J& d) { d["nodes"][0]["children"] = {5}; }, "/nodes/0/children/0", "5 is not one"},
      {"an accessor index past the accessors", [](J& d) { d["meshes"][0]["primitives"][0]["attributes"]["NORMAL"] = 1; },
       "/meshes/0/primitives/0/attributes/NORMAL", "the index of an accessor"},
      {"an index past the largest signed number", [](J& d) { d["scene"] = UINT64_MAX; }, "/scene",
       "0 to 0; 18446744073709551615 is not one"},
      {"a buffer index of 1.5", [](J& d) { d["bufferViews"][0]["buffer"] = 1.5; }, "/bufferViews/0/buffer", "a whole number (found a number)"},
      {"a name that is a number", [](J& d) { d["nodes"][0]["name"] = 42; }, "/nodes/0/name", "a string (found an integer)"},
      {"a material that is an array", [](J& d) { d["materials"] = J::parse(R"([{"pbrMetallicRoughness": ["not an object"]}])"); },
       "/materials/0/pbrMetallicRoughness", "an object (found an array)"},
      {"a scale that is not a number", [](J& d) { d["materials"] = J::parse(R"([{"normalTexture": {"index": 0, "scale": "x"}}])"); d["textures"] = J::parse(R"([{}])"); },
       "/materials/0/normalTexture/scale", "a number (found a string)"},
      {"an extension that is not an object", [](J& d) { d["nodes"][0]["extensions"] = {{"KHR_x", "Not an object"}}; },
       "/nodes/0/extensions/KHR_x", "an object (found a string)"},
      {"a translation of two numbers", [](J& d) { d["nodes"][0]["translation"] = {1, 2}; }, "/nodes/0/translation",
       "an array of 3 numbers (found 2)"},
      {"an unknown component type", [](J& d) { d["accessors"][0]["componentType"] = 5130; }, "/accessors/0/componentType",
       "5130 is not"},
      {"an unknown element type", [](J& d) { d["accessors"][0]["type"] = "VEC5"; }, "/accessors/0/type", "\"VEC5\" is not one"},
      {"a required extension", [](J& d) { d["extensionsRequired"] = {"KHR_materials_variants"}; }, "/extensionsRequired/0",
       "it requires KHR_materials_variants, which the model loader does not support"},
      {"Draco compression, required or not",
       [](J& d) { d["meshes"][0]["primitives"][0]["extensions"] = J::parse(R"({"KHR_draco_mesh_compression": {"bufferView": 0}})"); },
       "/meshes/0/primitives/0/extensions/KHR_draco_mesh_compression", "uses KHR_draco_mesh_compression"},
      {"an animation channel naming a sampler it has not",
       [](J& d) {
         // Sampler indices count within their own animation. This one has a single sampler, so 1
         // is past the end, while accessor 0 and node 0 both exist and give no other cause for
         // refusal.
         d["animations"] = J::parse(R"([{"samplers": [{"input": 0, "output": 0}], "channels": [{"sampler": 1, "target": {"node": 0, "path": "translation"}}]}])");
       },
       "/animations/0/channels/0/sampler", "the index of a sampler of this animation"},
      {"nothing to draw: no scene nodes", [](J& d) { d["scenes"][0]["nodes"] = J::array(); }, "", "its scene has no nodes"},
      {"nothing to draw: no mesh", [](J& d) { d["nodes"][0].erase("mesh"); }, "", "no node of its scene has a mesh"},
      {"nothing to draw: points only", [](J& d) { d["meshes"][0]["primitives"][0]["mode"] = 0; }, "", "points and lines only"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.what);
    // A new content root and world for each case, so the cache cannot answer with a model or an
    // error from the case before, although all of them load the same path.
    salon::test::ContentTree tree;
    nlohmann::json doc = Triangle();
    c.edit(doc);
    tree.Write("Models/M.gltf", doc.dump());
    auto world = tree.MakeWorld();
    try {
      world->Service<AssetCache>().Load<Object>("Models/M");
      // FAIL would return from the test here and leave the remaining cases unrun; ADD_FAILURE
      // records the failure and lets the loop go on.
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), "Models/M.gltf");
      EXPECT_EQ(e.Pointer(), c.pointer) << e.what();
      EXPECT_NE(e.Expected().find(c.says), std::string::npos) << e.what();
    }
  }
  // The triangle itself loads, drawn.
  salon::test::ContentTree tree;
  // The control for the table above: if the unedited triangle were refused too, the refusals would
  // say nothing about the edits.
  tree.Write("Models/M.gltf", Triangle().dump());
  auto world = tree.MakeWorld();
  Handle<Object> m = world->Service<AssetCache>().Load<Object>("Models/M");
  ASSERT_TRUE(m);
  // The triangle's one node is child 0 of the loaded root. It has no skin, so a plain MeshRenderer
  // is looked for.
  EXPECT_TRUE(m->GetChild(0).GetComponent<MeshRenderer>());
}

// Objects are checked in key order whatever order the text has them in, and
// of a repeated key only the last counts: a file is refused for the same
// problem however its writer ordered it.
TEST(GltfSchema, ProblemsAreNamedInKeyOrderAndTheLastOfARepeatedKeyCounts) {
  struct Case {
    const char* what;
    // Pieces of text, because a parsed json object keeps its keys sorted and each key once.
    // Neither a different order nor a repeated key could be made by editing the document as the
    // other test does.
    std::string from, to;  // a piece of the triangle's text and what it becomes
    std::string pointer;   // the place named; none when it loads
  };
  // In the first case 9 and 8 are both past the single accessor; COLOR_0 sorts before TEXCOORD_0,
  // so it is named although the text has it second. Likewise EXT_ sorts before KHR_. For the
  // repeated "scene", 7 then 0 leaves 0 and the model loads, while 0 then 7 leaves 7 and is
  // refused.
  const std::vector<Case> cases = {
      {"two bad attributes, the text's second first by key", R"("attributes":{"POSITION":0})",
       R"("attributes":{"POSITION":0,"TEXCOORD_0":9,"COLOR_0":8})", "/meshes/0/primitives/0/attributes/COLOR_0"},
      {"two compressions", R"("attributes":{"POSITION":0})",
       R"("attributes":{"POSITION":0},"extensions":{"KHR_meshopt_compression":{},"EXT_meshopt_compression":{}})",
       "/meshes/0/primitives/0/extensions/EXT_meshopt_compression"},
      {"a bad default scene given again, rightly", R"("scene":0,)", R"("scene":7,"scene":0,)", ""},
      {"a default scene given again, wrongly", R"("scene":0,)", R"("scene":0,"scene":7,)", "/scene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // dump() writes no spaces and puts the keys in sorted order, and the pieces to replace are
    // spelt to match. "scene" is followed by "scenes", which is why its piece can end in a comma.
    std::string text = Triangle().dump();
    const size_t at = text.find(c.from);
    // Stops if the triangle's text has changed and the piece is gone, since replacing at npos
    // would throw an error that hides the reason.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    salon::test::ContentTree tree;
    tree.Write("Models/M.gltf", text);
    auto world = tree.MakeWorld();
    try {
      EXPECT_TRUE(world->Service<AssetCache>().Load<Object>("Models/M"));
      // Reached only when nothing was thrown, so a case that expects a place fails here.
      EXPECT_EQ(c.pointer, "") << "loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.Pointer(), c.pointer) << e.what();
    }
  }
}

// A .glb of glTF 1.0 (its container's version) is refused for what it is.
TEST(GltfSchema, ABinaryOfAnotherVersionIsRefused) {
  salon::test::ContentTree tree;
  std::string glb = "glTF";
  const std::string json = R"({"asset": {"version": "1.0"}})";
  // Appends a 32-bit number lowest byte first, so 49 becomes the bytes 49, 0, 0, 0. It adds to the
  // end of glb, so the order of the calls below is the layout of the header.
  auto le32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) glb += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  le32(1);
  // The whole file's length: 4 bytes of magic and four 4-byte numbers make 20, and the 29 bytes of
  // JSON bring it to 49.
  le32(static_cast<uint32_t>(20 + json.size()));
  le32(static_cast<uint32_t>(json.size()));
  le32(0);
  glb += json;
  tree.Write("Models/Old.glb", glb);
  auto world = tree.MakeWorld();
  try {
    world->Service<AssetCache>().Load<Object>("Models/Old");
    ADD_FAILURE() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.File(), "Models/Old.glb");
    // The JSON inside says 1.0 as well, so the words about the header are what show that the
    // container's own version was the reason.
    EXPECT_NE(e.Expected().find("its header says version 1"), std::string::npos) << e.what();
  }
}

// Return how many renderers the tree below `o` has.
int Renderers(const Object& o) {
  // Counts the object itself and then everything below it; an object with both kinds of renderer
  // counts as two.
  int n = (o.GetComponent<MeshRenderer>() ? 1 : 0) + (o.GetComponent<SkinnedMeshRenderer>() ? 1 : 0);
  for (int i = 0; i < o.ChildCount(); ++i) n += Renderers(o.GetChild(i));
  return n;
}

// The model files of a folder of the test models, each with its folder's other files beside it.
std::vector<fs::path> ModelFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && (e.path().extension() == ".gltf" || e.path().extension() == ".glb")) out.push_back(e.path());
  // Directory iteration has no fixed order; sorting makes each run take the files in the same one.
  std::sort(out.begin(), out.end());
  return out;
}

// Load one test model in a content root of its own; "" when it loaded with something to draw, else the error.
std::string LoadTestModel(const fs::path& file) {
  salon::test::ContentTree tree;
  fs::create_directories(tree / "Models");
  for (const auto& e : fs::directory_iterator(file.parent_path())) {
    const bool model = e.path().extension() == ".gltf" || e.path().extension() == ".glb";
    // Buffers and images are copied along because the model may name them. Other model files are
    // left behind: M.gltf and M.glb side by side would both answer to Models/M, and such a pair is
    // refused for that alone. Subfolders are not copied.
    if (e.is_regular_file() && (!model || e.path() == file)) fs::copy_file(e.path(), tree / "Models" / e.path().filename());
  }
  auto world = tree.MakeWorld();
  // Loading takes the name without its extension, while errors name the file with it, hence the
  // two strings.
  const std::string path = "Models/" + file.stem().string();
  const std::string content = "Models/" + file.filename().string();
  try {
    Handle<Object> m = world->Service<AssetCache>().Load<Object>(path);
    if (!m) return "loaded as nothing";
    // A model that loads but draws nothing counts as a fault, as the loader should have refused it
    // with a reason.
    if (Renderers(*m) == 0) return "loaded with nothing to draw, without a word";
    return "";
  } catch (const LoadError& e) {
    // A refusal names the model file (or the file it reads) and says why.
    if (e.File() != content && e.File().rfind("Models/", 0) != 0) return std::string("an error naming another file: ") + e.what();
    if (e.Expected().empty()) return std::string("an error without a reason: ") + e.what();
    // Only this result begins with "refused: ", which is how the caller tells a proper refusal
    // from the other failures returned here.
    return std::string("refused: ") + e.what();
  } catch (const std::exception& e) {
    // Turned into text like the rest, so that one file's unexpected exception does not end the run
    // over the others.
    return std::string("not a load error: ") + e.what();
  }
}

const fs::path kTestModels = "/usr/share/assimp/models";

TEST(GltfSchema, TheAssimpTestModelsLoadOrAreRefusedNamingTheFileAndTheReason) {
  // The models come from a system package, so a machine without it skips the test rather than
  // failing it.
  if (!fs::is_directory(kTestModels / "glTF2"))
    GTEST_SKIP() << "no " << (kTestModels / "glTF2") << ": Debian's assimp-testmodels is not installed (tools/install-deps.sh installs it)";
  int loaded = 0, refused = 0;
  std::map<std::string, std::string> outcome;
  for (const fs::path& f : ModelFiles(kTestModels / "glTF2")) {
    // Relative to the models' root, for example glTF2/wrongTypes/badArray.gltf, which is the form
    // of the keys looked up further down.
    const std::string name = f.lexically_relative(kTestModels).string();
    const std::string r = LoadTestModel(f);
    outcome[name] = r.empty() ? "loaded" : r;
    SCOPED_TRACE(name);
    if (r.empty()) {
      ++loaded;
      continue;
    }
    // Finding the text at position 0 means that r starts with it. A silent empty load or an
    // exception of another type starts differently and fails here.
    EXPECT_EQ(r.rfind("refused: Models/", 0), 0u) << r;
    ++refused;
  }
  std::string table;
  for (const auto& [name, r] : outcome) table += "  " + name + ": " + r + "\n";
  std::printf("assimp-testmodels glTF2: %d loaded, %d refused\n%s", loaded, refused, table.c_str());
  // Without a lower limit, a loader that refused every file with a good reason would pass.
  EXPECT_GT(loaded, 10) << table;
  // The faults of the issue, each refused for what it is.
  const std::map<std::string, std::string> expected = {
      {"glTF2/wrongTypes/badArray.gltf", "/meshes/0/primitives: expected an array (found an object)"},
      {"glTF2/wrongTypes/badUint.gltf", "-1 is not one"},
      {"glTF2/wrongTypes/badString.gltf", "a string (found an integer)"},
      {"glTF2/wrongTypes/badObject.gltf", "an object (found an array)"},
      {"glTF2/wrongTypes/badNumber.gltf", "at /materials/0/normalTexture"},
      {"glTF2/wrongTypes/badExtension.gltf", "an extension's settings: an object"},
      {"glTF2/SchemaFailures/sceneWrongType.gltf", "at /scene"},
      {"glTF2/draco/2CylinderEngine.gltf", "KHR_draco_mesh_compression"},
  };
  for (const auto& [name, says] : expected) {
    // Checked first because operator[] would add an empty entry for a file the package does not
    // have, and the failure would then look like a wrong message.
    ASSERT_TRUE(outcome.count(name)) << name;
    EXPECT_NE(outcome[name].find(says), std::string::npos) << name << ": " << outcome[name];
  }
  // The glTF 1.0 files beside them: every one refused, naming its version.
  for (const fs::path& f : ModelFiles(kTestModels / "glTF")) {
    const std::string r = LoadTestModel(f);
    SCOPED_TRACE(f.string());
    // A text file is refused at its asset version and a binary one may be refused by its header
    // before its JSON is read, so either message will do.
    EXPECT_TRUE(r.find("at /asset/version: expected glTF 2.0") != std::string::npos ||
                r.find("its header says version 1") != std::string::npos)
        << r;
  }
}

}  // namespace
