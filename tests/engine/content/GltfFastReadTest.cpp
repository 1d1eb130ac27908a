// .glb models read the quick way (the container split and the JSON read by the
// engine, no tinygltf parse) give exactly what tinygltf alone gives: the same
// template, meshes, materials, clips and debug line for the game's figure and
// the fixture, and for damaged or unusual files either the same model (the
// quick reader leaves what it is not sure of to tinygltf) or the same error.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/AnimClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/content/GlbReader.h"
#include "engine/content/GltfModel.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Error.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Object.h"
#include "engine/world/RegisterEngineTypes.h"
#include "tests/support/ContentTree.h"

namespace fs = std::filesystem;
using namespace engine;
using nlohmann::json;

namespace {

// ---- what a load gives, as text: equal text, equal result ----

template <class T>
size_t Hash(const std::vector<T>& v) {
  // Hashes the raw bytes of the elements, so 0.0 and -0.0 count as different. std::hash promises
  // equal results only within one run of the program; that is enough here, as both texts being
  // compared are made in the same run.
  return std::hash<std::string_view>()({reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T)});
}

// Hexadecimal floats are exact, where the default six digits would hide small differences. Callers
// pass the address of a first member, such as &p.x with 3, so those members must lie next to each
// other in x, y, z order.
void Put(std::ostream& out, const float* f, int n) {
  for (int i = 0; i < n; ++i) out << ' ' << std::hexfloat << f[i];
}

// One line for each material slot, in slot order. A texture is told apart by its name alone, with
// "-" for none; its pixels are not compared.
void DumpMaterials(std::ostream& out, const Renderer& r) {
  for (int s = 0; s < r.MaterialCount(); ++s) {
    auto m = r.GetSharedMaterial(s);
    out << "  material " << m->Name();
    Put(out, &m->color.r, 4);
    out << " texture " << (m->MainTexture() ? m->MainTexture()->Name() : "-") << "\n";
  }
}

void DumpMesh(std::ostream& out, const Mesh& m) {
  const MeshData& d = m.Data();  // read now when read on demand
  // The number of positions is written plainly, but the eight hashes run together without spaces:
  // a difference shows that some array changed, not which one.
  out << "  mesh " << m.Name() << " " << m.SubMeshCount() << " " << m.Skinned() << " " << d.positions.size() << " "
      << Hash(d.positions) << Hash(d.normals) << Hash(d.uvs) << Hash(d.indices) << Hash(d.joints) << Hash(d.weights)
      << Hash(d.bindPoses) << Hash(d.subMeshes) << "\n";
}

// Writes an object, then its children one space deeper, in child order. The indent is what tells a
// child from a sibling: a child of the root starts with one space, a grandchild with two.
void DumpObject(std::ostream& out, const Object& o, int depth) {
  out << std::string(static_cast<size_t>(depth), ' ') << o.Name();
  const Vec3 p = o.LocalPosition(), s = o.LocalScale();
  const Quat r = o.LocalRotation();
  Put(out, &p.x, 3);
  Put(out, &r.x, 4);
  Put(out, &s.x, 3);
  out << "\n";
  if (auto f = o.GetComponent<MeshFilter>()) DumpMesh(out, *f->mesh);
  if (auto r = o.GetComponent<MeshRenderer>()) DumpMaterials(out, *r);
  if (auto r = o.GetComponent<SkinnedMeshRenderer>()) {
    DumpMesh(out, *r->mesh);
    DumpMaterials(out, *r);
    out << "  bones";
    // The bones are written in the order the renderer holds them, so the same bones in another
    // order count as a difference.
    for (const auto& b : r->bones) out << " " << b->Name();
    out << " root " << (r->rootBone ? r->rootBone->Name() : "-") << "\n";
  }
  for (int c = 0; c < o.ChildCount(); ++c) DumpObject(out, o.GetChild(c), depth + 1);
}

// The template, its clips and the debug lines of the load; or the error.
std::string Outcome(const std::function<LoadedModel()>& load) {
  // Runs one load and writes down all that can be seen of it. The capture is made before the load
  // so that its log lines are caught.
  std::ostringstream out;
  LogCapture capture;
  try {
    LoadedModel m = load();
    // The dump is inside the try as well: with vertex data on demand the arrays are read here and
    // not in load(), and an Error from that late read is recorded too. Text written before the
    // error stays in the outcome.
    DumpObject(out, *m.root, 0);
    for (const AnimClip& c : m.clips->clips) {
      out << "clip " << c.name << " " << std::hexfloat << c.length << "\n";
      for (const AnimTrack& t : c.tracks) {
        out << " track " << t.path << " " << static_cast<int>(t.property) << " " << t.step << "\n";
        for (const AnimKey& k : t.keys) {
          out << "  " << std::hexfloat << k.time;
          Put(out, &k.value.x, 3);
          Put(out, &k.rotation.x, 4);
          out << "\n";
        }
      }
    }
  } catch (const Error& e) {
    out << "error: " << e.what() << "\n";
  }
  // Written after the try, so the log of a failed load is compared as well as that of a good one,
  // along with anything logged while the meshes were dumped.
  for (const auto& l : capture.Lines()) out << "log " << static_cast<int>(l.level) << " " << l.text << "\n";
  return out.str();
}

std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Load `file` both ways (eagerly and with vertex data on demand) and expect
// the same; return the outcome.
std::string ExpectSameBothWays(const fs::path& root, const std::string& file) {
  RegisterEngineTypes();
  std::string outcome;
  // The two ways are compared within each mode; the eager and the on-demand outcome are not
  // compared with each other.
  for (bool onDemand : {false, true}) {
    SCOPED_TRACE(onDemand ? "vertex data on demand" : "vertex data at once");
    const std::string quick = Outcome([&] { return LoadGltfModel(root, file, "Model", onDemand); });
    const std::string general = Outcome([&] { return LoadGltfModelWithTinygltf(root, file, "Model", onDemand); });
    EXPECT_EQ(quick, general);
    // The second round overwrites the first, so callers get the quick way's text with vertex data
    // on demand.
    outcome = quick;
  }
  return outcome;
}

TEST(GltfFastRead, TheGameFigureAndTheFixtureGiveWhatTinygltfGives) {
  const fs::path game = fs::canonical(salon::test::GameContentDir());
  const fs::path fixture = fs::canonical(salon::test::FixtureDir("gltf"));
  // The game's figure takes the quick way; the fixture (an embedded image) is left to tinygltf.
  EXPECT_NE(ReadGlbFast(ReadBytes(game / "Models/Figure.glb")), nullptr);
  // Null is how the quick reader declines a file. It is not a failure: the load below still gives
  // the model, with its texture.
  EXPECT_EQ(ReadGlbFast(ReadBytes(fixture / "Binary/Figure.glb")), nullptr);
  // The fixture without its texture (the fuzzing seed of the quick way) takes it too.
  EXPECT_NE(ReadGlbFast(ReadBytes(fixture / "Binary/Plain.glb")), nullptr);
  ExpectSameBothWays(fixture, "Binary/Plain.glb");
  const std::string figure = ExpectSameBothWays(game, "Models/Figure.glb");
  EXPECT_NE(ExpectSameBothWays(fixture, "Binary/Figure.glb").find("texture Checker"), std::string::npos);
  // The comparison sees what matters: the figure has its rig, clips and debug line.
  EXPECT_NE(figure.find("bones basic_rig"), std::string::npos);
  EXPECT_NE(figure.find("clip walk"), std::string::npos);
  EXPECT_NE(figure.find("drawn with base colours and textures only; left out: metallic-roughness"), std::string::npos);
}

// The generated meshes (content/Meshes) take the quick way, to what tinygltf makes of them.
TEST(GltfFastRead, EveryGeneratedMeshGivesWhatTinygltfGives) {
  const fs::path game = fs::canonical(salon::test::GameContentDir());
  int meshes = 0;
  for (const auto& e : fs::recursive_directory_iterator(game / "Meshes")) {
    const std::string file = fs::relative(e.path(), game).string();
    // The suffix ".mesh.glb" has 9 characters. The length is tested first because size() - 9 is
    // unsigned and would wrap round for a shorter name. "Meshes/A.mesh.glb" has 17, so the
    // comparison starts at 8, the dot after A.
    if (file.size() < 9 || file.compare(file.size() - 9, 9, ".mesh.glb") != 0) continue;
    SCOPED_TRACE(file);
    ++meshes;
    EXPECT_NE(ReadGlbFast(ReadBytes(e.path())), nullptr);
    // Two equal errors would also count as the same both ways, so the absence of an error is
    // checked separately.
    EXPECT_EQ(ExpectSameBothWays(game, file).find("error:"), std::string::npos);
  }
  // With no mesh found the loop would check nothing and the test would still pass.
  EXPECT_GT(meshes, 0);
}

// ---- damaged and unusual files, made from the fixture's bytes ----

struct Glb {
  json doc;
  // What the BIN chunk holds, without its 8-byte chunk header. Empty means that Pack writes no BIN
  // chunk at all, not one of length zero.
  std::string bin;
  uint32_t version = 2;
};

// Copies four bytes, as `at` need not be a multiple of 4. They are taken in the machine's own byte
// order, which is the file's on a little-endian machine, and the caller must see to it that all
// four are there.
uint32_t Le32(const std::string& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

void PutLe32(std::string& b, uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }

// Takes a .glb apart by its fixed layout: a 12-byte header, then the JSON chunk with its length at
// 12 and its text from 20, then the BIN chunk. With 100 bytes of JSON the BIN length is at 120 and
// its data starts at 128. Nothing is checked, so the input must be whole and have both chunks in
// this order.
Glb Split(const std::string& bytes) {
  const uint32_t jsonLength = Le32(bytes, 12);
  Glb g;
  g.doc = json::parse(bytes.substr(20, jsonLength));
  g.bin = bytes.substr(20 + jsonLength + 8, Le32(bytes, 20 + jsonLength));
  return g;
}

// The JSON text padded with spaces and the BIN chunk with zeros, as the format has it.
std::string Pack(std::string text, std::string bin, uint32_t version = 2) {
  while (text.size() % 4) text += ' ';
  while (bin.size() % 4) bin += '\0';
  std::string out = "glTF";
  PutLe32(out, version);
  // The length of the whole file, counted after the padding above. A text of 5 bytes is padded to
  // 8 and a bin of 3 to 4, which makes 12 + 8 + 8 + 8 + 4 = 40.
  PutLe32(out, static_cast<uint32_t>(12 + 8 + text.size() + (bin.empty() ? 0 : 8 + bin.size())));
  // A chunk is its length, its type and then its data. The length includes the padding but not
  // these 8 bytes.
  PutLe32(out, static_cast<uint32_t>(text.size()));
  PutLe32(out, 0x4E4F534A);
  out += text;
  if (!bin.empty()) {
    PutLe32(out, static_cast<uint32_t>(bin.size()));
    PutLe32(out, 0x004E4942);
    out += bin;
  }
  return out;
}

// dump() writes keys in sorted order and without spaces, so even an unedited document doesn't come
// back byte for byte as Split read it.
std::string Pack(const Glb& g) { return Pack(g.doc.dump(), g.bin, g.version); }

// The fixture without its image and texture: a file the quick way takes.
Glb Plain(const std::string& fixture) {
  Glb g = Split(fixture);
  g.doc.erase("images");
  g.doc.erase("textures");
  // The material's reference has to go as well, or it would name a texture that is no longer
  // there.
  g.doc["materials"][0]["pbrMetallicRoughness"].erase("baseColorTexture");
  return g;
}

// One file to try: `make` turns the bytes of the untouched fixture into those of the file, and
// `quick` is whether ReadGlbFast must take them. A false there doesn't mean that the load fails,
// only that tinygltf does the reading.
struct Variant {
  // Shown when a check fails, and also compared as text in the test below to pick out one variant,
  // so the wording must be changed in both places.
  const char* what;
  bool quick;  // taken the quick way
  std::function<std::string(const std::string& fixture)> make;
};

// For changes that leave the container sound: Pack works out the chunk lengths after the edit.
// Each call starts from a fresh Plain copy, so edits don't add up from one variant to the next.
std::function<std::string(const std::string&)> Edit(std::function<void(Glb&)> edit) {
  return [edit](const std::string& fixture) {
    Glb g = Plain(fixture);
    edit(g);
    return Pack(g);
  };
}

// The fixture's JSON with `mark` (a number set by `edit`) written as `text` instead.
std::function<std::string(const std::string&)> Written(std::function<void(Glb&)> edit, std::string mark, std::string text) {
  // For text that a json value can't hold, such as a repeated key. The mark must appear nowhere
  // earlier in the dump, as the first match is replaced; if it is not found at all, replace
  // throws. With "scene" set to 7777777, the text "0,\"scene\":0" turns `"scene":7777777` into
  // `"scene":0,"scene":0`. Everything is captured by value because the returned function outlives
  // the arguments.
  return [=](const std::string& fixture) {
    Glb g = Plain(fixture);
    edit(g);
    std::string json = g.doc.dump();
    json.replace(json.find(mark), mark.size(), text);
    return Pack(json, g.bin);
  };
}

// The edit comes after packing, so lengths, types and the magic can be made to disagree with the
// data; nothing puts them right afterwards.
std::function<std::string(const std::string&)> Bytes(std::function<void(std::string&)> edit) {
  return [edit](const std::string& fixture) {
    std::string b = Pack(Plain(fixture));
    edit(b);
    return b;
  };
}

// The edits reach into the fixture by position (nodes 5, accessors 10), so they depend on how that
// file is laid out. An index past the end would not fail: json's [] fills an array up with nulls,
// and the variant would then test something else.
const Variant kVariants[] = {
    {"the fixture as it is (an embedded image)", false, [](const std::string& f) { return f; }},
    {"the fixture without its image", true, Edit([](Glb&) {})},
    {"defaults written out, extras, unknown fields, a matrix, left-out material features", true,
     Edit([](Glb& g) {
       g.doc.erase("scene");
       g.doc["extras"] = {{"tool", 1}};
       g.doc["meshes"][0]["primitives"][0]["mode"] = 4;
       g.doc["meshes"][1]["primitives"][0]["attributes"]["TEXCOORD_1"] = 2;
       g.doc["accessors"][0]["normalized"] = false;
       g.doc["accessors"][0]["byteOffset"] = 0;
       g.doc["bufferViews"][0]["byteStride"] = 12;
       // glTF writes matrices column by column, so the last four numbers are the translation: this
       // is no rotation, no scaling and a move of 0.25 along x.
       g.doc["nodes"][1]["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.25, 0, 0, 1};
       g.doc["nodes"][5]["extras"] = {{"note", "hat"}};
       g.doc["nodes"][5]["weights"] = {0.5};
       g.doc["skins"][0].erase("skeleton");
       g.doc["animations"][0]["samplers"][0]["interpolation"] = "LINEAR";
       g.doc["materials"][1]["emissiveFactor"] = {0.1, 0, 0};
       g.doc["materials"][1]["doubleSided"] = true;
       g.doc["materials"][1]["alphaMode"] = "MASK";
       g.doc["materials"][1]["pbrMetallicRoughness"]["roughnessFactor"] = 0.5;
       // No primitive is pointed at this added material, and its one field is unknown to the
       // format.
       g.doc["materials"].push_back({{"unused", true}});
     })},
    {"a version other than 2 in the header", false, Edit([](Glb& g) { g.version = 1; })},
    {"a byte-order mark before the JSON", false,
     [](const std::string& f) { return Pack("\xEF\xBB\xBF" + Plain(f).doc.dump(), Plain(f).bin); }},
    {"a buffer with a URI", false, Edit([](Glb& g) { g.doc["buffers"][0]["uri"] = "Figure.bin"; })},
    {"two buffers", false, Edit([](Glb& g) { g.doc["buffers"].push_back(g.doc["buffers"][0]); })},
    {"an empty buffer", false, Edit([](Glb& g) { g.doc["buffers"][0]["byteLength"] = 0; })},
    {"a buffer longer than the BIN chunk", false,
     Edit([](Glb& g) { g.doc["buffers"][0]["byteLength"] = g.bin.size() + 4; })},
    {"no BIN chunk", false, Edit([](Glb& g) { g.bin.clear(); })},
    {"an extension used, on a material", false, Edit([](Glb& g) {
       g.doc["extensionsUsed"] = {"KHR_materials_unlit"};
       g.doc["materials"][1]["extensions"] = {{"KHR_materials_unlit", json::object()}};
     })},
    {"an extension required", false, Edit([](Glb& g) { g.doc["extensionsRequired"] = {"KHR_draco_mesh_compression"}; })},
    {"a sparse accessor", false, Edit([](Glb& g) { g.doc["accessors"][10]["sparse"] = {{"count", 1}}; })},
    {"a morph target", false,
     Edit([](Glb& g) { g.doc["meshes"][1]["primitives"][0]["targets"] = {{{"POSITION", 10}}}; })},
    {"a camera", false, Edit([](Glb& g) {
       g.doc["cameras"] = {{{"type", "perspective"}, {"perspective", {{"yfov", 1}, {"znear", 0.1}}}}};
       g.doc["nodes"][5]["camera"] = 0;
     })},
    // Where the parsers differ: tinygltf's keeps the last of repeated keys, reads "-0" as a
    // signed number and "1.0" as a fraction.
    {"a key written twice", false, Written([](Glb& g) { g.doc["scene"] = 7777777; }, "7777777", "0,\"scene\":0")},
    {"a byte offset written -0", false,
     Written([](Glb& g) { g.doc["bufferViews"][0]["byteOffset"] = 7777777; }, "7777777", "-0")},
    {"a mesh index written 1.0", false, Written([](Glb& g) { g.doc["nodes"][5]["mesh"] = 7777777; }, "7777777", "1.0")},
    {"a field of another type (a mesh index as text)", false, Edit([](Glb& g) { g.doc["nodes"][5]["mesh"] = "1"; })},
    {"a number too large for an int", false,
     Edit([](Glb& g) { g.doc["bufferViews"][0]["buffer"] = 4294967296ull; })},
    {"an attribute name with a NUL", false,
     Edit([](Glb& g) { g.doc["meshes"][1]["primitives"][0]["attributes"][std::string("TEXCOORD_1\0x", 12)] = 2; })},
    {"a base colour of three numbers", false,
     Edit([](Glb& g) { g.doc["materials"][1]["pbrMetallicRoughness"]["baseColorFactor"] = {1, 0, 0}; })},
    {"an emission of two numbers", false, Edit([](Glb& g) { g.doc["materials"][1]["emissiveFactor"] = {1, 0}; })},
    {"a primitive without attributes", false,
     Edit([](Glb& g) { g.doc["meshes"][0]["primitives"][1].erase("attributes"); })},
    {"a channel without a target", false, Edit([](Glb& g) { g.doc["animations"][0]["channels"][1].erase("target"); })},
    {"a sampler without an output", false, Edit([](Glb& g) { g.doc["animations"][0]["samplers"][2].erase("output"); })},
    {"an accessor without a count", false, Edit([](Glb& g) { g.doc["accessors"][3].erase("count"); })},
    {"an unknown element type", false, Edit([](Glb& g) { g.doc["accessors"][3]["type"] = "VEC5"; })},
    {"a stride not a multiple of 4", false, Edit([](Glb& g) { g.doc["bufferViews"][0]["byteStride"] = 6; })},
    {"indices without a buffer view", false, Edit([](Glb& g) { g.doc["accessors"][5].erase("bufferView"); })},
    {"a skin without joints", false, Edit([](Glb& g) { g.doc["skins"][0].erase("joints"); })},
    {"no asset", false, Edit([](Glb& g) { g.doc.erase("asset"); })},
    {"a wrong magic", false, Bytes([](std::string& b) { b[0] = 'G'; })},
    {"a truncated file", false, Bytes([](std::string& b) { b.resize(b.size() - 100); })},
    {"a JSON chunk length past the end", false, Bytes([](std::string& b) {
       // The chunk's data starts at byte 20, so a length equal to the size of the whole file ends
       // 20 bytes past its end.
       const uint32_t past = static_cast<uint32_t>(b.size());
       std::memcpy(&b[12], &past, 4);
     })},
    {"a BIN chunk of another type", false, Bytes([](std::string& b) { b[20 + Le32(b, 12) + 4] = 'X'; })},
    {"malformed JSON", false, Bytes([](std::string& b) { b[20] = '['; })},
    // tinygltf alone would read past the file here: refused before it is asked.
    {"a BIN chunk length 8 past the end", false, Bytes([](std::string& b) {
       // The BIN chunk's length field comes right after the JSON text. Only this number grows by
       // 8; the data and the total length in the header stay as they were.
       const size_t at = 20 + Le32(b, 12);
       const uint32_t longer = Le32(b, at) + 8;
       std::memcpy(&b[at], &longer, 4);
     })},
};

TEST(GltfFastRead, DamagedAndUnusualFilesLoadOrFailAsThroughTinygltf) {
  const std::string fixture = ReadBytes(salon::test::FixtureDir("gltf") / "Binary/Figure.glb");
  salon::test::TempDir dir;
  // Resolved first, as the roots in the tests above are, so both loaders get a path without
  // symlinks in it.
  const fs::path root = fs::canonical(dir.Root());
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.what);
    const std::string bytes = v.make(fixture);
    // Each variant overwrites the same file, so the bytes given to ReadGlbFast and those loaded
    // from disk are the same ones.
    dir.Write("M.glb", bytes);
    EXPECT_EQ(ReadGlbFast(bytes) != nullptr, v.quick);
    const std::string outcome = ExpectSameBothWays(root, "M.glb");
    if (v.quick) {
      // Only files taken the quick way must load. For the rest an error is fine as long as both
      // ways give the same one, which ExpectSameBothWays has already checked.
      EXPECT_EQ(outcome.find("error:"), std::string::npos) << outcome;
    }
    // Both ways giving the same text doesn't show which error it was, so for this variant the
    // message itself is looked for: it must be the refusal about the BIN chunk.
    if (std::string(v.what) == "a BIN chunk length 8 past the end") {
      EXPECT_NE(outcome.find("its BIN chunk runs past the end of the file"), std::string::npos) << outcome;
    }
  }
}

}  // namespace
