// Models from glTF files: the fixture figure (tools/make_gltf_fixtures.py) as
// a template with its node tree, slots, bounds, skin and clip; broken files
// as load errors naming the file; paths that leave the content root refused.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/assets/AnimClip.h"
#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/content/AssetCache.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Log.h"
#include "engine/scene/Scene.h"
#include "engine/world/World.h"
#include "tests/support/ContentTree.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class GltfModelTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { world = salon::test::MakeContentWorld(salon::test::FixtureDir("gltf")); }
  AssetCache& Assets() { return world->Service<AssetCache>(); }
  std::unique_ptr<World> world;
};

// The .gltf (buffer and image files beside it) and the .glb (one binary) give the same model.
TEST_P(GltfModelTest, TheFigureLoadsAsATemplateWithItsTreeSlotsAndBounds) {
  const std::string path = GetParam();
  Handle<Object> t = Assets().Load<Object>(path);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Name(), "Figure");
  EXPECT_EQ(t->GetScene(), nullptr);  // a template: in no scene
  ASSERT_EQ(t->ChildCount(), 2);
  EXPECT_EQ(t->GetChild(0).Name(), "Body");
  EXPECT_EQ(t->GetChild(1).Name(), "Rig");
  Handle<Object> head = t->Find("Rig/Hips/Spine/Head");
  ASSERT_TRUE(head);
  ASSERT_TRUE(t->Find("Rig/Hips/Spine/Head/Hat"));
  // Placements: bones one unit apart above hips at 0.5.
  ExpectNear(t->Find("Rig/Hips")->LocalPosition(), {0, 0.5f, 0});
  ExpectNear(head->LocalPosition(), {0, 1, 0});

  // The body: skinned, two sub-meshes, two slots (a textured one, a plain one).
  auto* body = t->GetChild(0).GetComponent<SkinnedMeshRenderer>().Get();
  ASSERT_NE(body, nullptr);
  ASSERT_TRUE(body->mesh);
  EXPECT_EQ(body->mesh->Name(), "BodyMesh");
  EXPECT_EQ(body->mesh->SubMeshCount(), 2);
  ASSERT_EQ(body->MaterialCount(), 2);
  EXPECT_EQ(body->GetSharedMaterial(0)->Name(), "Skin");
  EXPECT_EQ(body->GetSharedMaterial(1)->Name(), "Cloth");
  auto tex = body->GetSharedMaterial(0)->MainTexture();
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->Width(), 4);
  EXPECT_EQ(tex->Height(), 4);
  EXPECT_FALSE(tex->Decoded());  // decoded by the viewer only
  // Top half green, bottom half blue (rows bottom-up).
  const auto& px = tex->Pixels();
  EXPECT_GT(px[2], 150);
  EXPECT_GT(px[4 * 4 * 3 + 1], 150);
  // The file's linear 0.8, 0.1, 0.1 shown as colours are.
  const Color cloth = body->GetSharedMaterial(1)->color;
  EXPECT_NEAR(cloth.r, 0.906f, 0.01f);
  EXPECT_NEAR(cloth.g, 0.349f, 0.01f);
  ExpectNear(body->mesh->GetBounds().center, {0, 1.5f, 0});
  ExpectNear(body->mesh->GetBounds().size, {1, 3, 1});

  // The skin: three bones, the tree's own objects, bind poses from the file.
  ASSERT_EQ(body->bones.size(), 3u);
  EXPECT_EQ(body->bones[0].Get(), t->Find("Rig/Hips").Get());
  EXPECT_EQ(body->bones[2].Get(), head.Get());
  EXPECT_EQ(body->rootBone.Get(), t->Find("Rig/Hips").Get());
  const MeshData& d = body->mesh->Data();
  ASSERT_EQ(d.bindPoses.size(), 3u);
  ExpectNear(Vec3(d.bindPoses[2][3]), {0, -2.5f, 0});
  ASSERT_EQ(d.joints.size(), d.positions.size());
  ASSERT_EQ(d.normals.size(), d.positions.size());
  for (size_t i = 0; i < d.positions.size(); ++i) {
    EXPECT_NEAR(d.weights[i].x + d.weights[i].y + d.weights[i].z + d.weights[i].w, 1, 1e-5f);
    EXPECT_NEAR(glm::length(d.normals[i]), 1, 1e-4f);  // given or made from the faces
  }

  // The hat: a plain mesh off to +x in the file, so -x here (the mirror).
  auto* hatFilter = t->Find("Rig/Hips/Spine/Head/Hat")->GetComponent<MeshFilter>().Get();
  ASSERT_NE(hatFilter, nullptr);
  ExpectNear(hatFilter->mesh->GetBounds().center, {-0.5f, 0.3f, 0});
  ExpectNear(hatFilter->mesh->GetBounds().size, {0.6f, 0.6f, 0.6f});
  auto hatRenderer = t->Find("Rig/Hips/Spine/Head/Hat")->GetComponent<MeshRenderer>();
  ASSERT_TRUE(hatRenderer);
  EXPECT_EQ(hatRenderer->GetSharedMaterial(0), body->GetSharedMaterial(1));  // one material, shared
  EXPECT_EQ(Assets().Load<ModelClips>(path)->clips.size(), 1u);

  // Triangles face outwards once mirrored: cross(b - a, c - a) points away from the hat's centre.
  const MeshData& h = hatFilter->mesh->Data();
  for (size_t i = 0; i < h.indices.size(); i += 3) {
    const Vec3 a = h.positions[h.indices[i]], b = h.positions[h.indices[i + 1]], c = h.positions[h.indices[i + 2]];
    EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - Vec3(-0.5f, 0.3f, 0)), 0) << "triangle " << i / 3;
  }
}

INSTANTIATE_TEST_SUITE_P(Files, GltfModelTest, ::testing::Values("Models/Figure", "Binary/Figure"));

TEST_F(GltfModelTest, TheModelLoadsOnceForTemplateClipsAndFolder) {
  Handle<Object> a = Assets().Load<Object>("Models/Figure");
  const size_t loaded = Assets().LoadedCount();
  auto clips = Assets().Load<ModelClips>("Models/Figure");
  EXPECT_EQ(Assets().LoadedCount(), loaded);  // read with the template
  EXPECT_EQ(Assets().Load<Object>("Models/Figure").Get(), a.Get());
  EXPECT_EQ(Assets().Load<ModelClips>("Models/Figure"), clips);
  // A folder lists models with templates; the broken ones are listed, not loaded.
  auto listed = Assets().List<Object>("Models");
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Models/Figure"), listed.end());
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));

  // An instance is an ordinary copy: its bones are its own objects.
  Object& copy = Instantiate(*a);
  auto* body = copy.GetChild(0).GetComponent<SkinnedMeshRenderer>().Get();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->bones[2].Get(), copy.Find("Rig/Hips/Spine/Head").Get());
}

TEST_F(GltfModelTest, TheClipMovesTheBonesInTheAnimator) {
  auto clips = Assets().Load<ModelClips>("Models/Figure");
  ASSERT_EQ(clips->clips.size(), 1u);
  const AnimClip& nod = clips->clips[0];
  EXPECT_EQ(nod.name, "Nod");
  EXPECT_FLOAT_EQ(nod.length, 2);
  ASSERT_EQ(nod.tracks.size(), 3u);
  EXPECT_EQ(nod.tracks[0].path, "Rig/Hips/Spine/Head");
  EXPECT_EQ(nod.tracks[0].property, AnimProperty::LocalRotation);
  EXPECT_TRUE(nod.tracks[1].step);

  // Played by an animator whose controller takes the clip by name, as a scene would.
  ASSERT_TRUE(world->LoadSceneNow("Figure"));
  Handle<Object> fig = world->ActiveScene().Find("Figure");
  ASSERT_TRUE(fig);
  Handle<Object> head = fig->Find("Rig/Hips/Spine/Head"), hips = fig->Find("Rig/Hips"), spine = fig->Find("Rig/Hips/Spine");
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) world->Frame(1.0 / 60);
  };
  frames(30);  // t = 0.5
  // Linear rotation halfway: 45 degrees about the file's z, which the mirror turns round.
  const Quat half = head->LocalRotation();
  EXPECT_NEAR(glm::degrees(glm::angle(half)), 45, 0.5f);
  EXPECT_NEAR(glm::axis(half).z, -1, 1e-3f);
  ExpectNear(hips->LocalPosition(), {0, 0.5f, 0});  // the step holds its first key
  ExpectNear(spine->LocalScale(), Vec3(1.25f), 2e-2f);
  frames(33);  // t = 1.05: the step has jumped; the head holds its end rotation
  ExpectNear(hips->LocalPosition(), {0, 1, 0});
  EXPECT_NEAR(glm::degrees(glm::angle(head->LocalRotation())), 90, 0.5f);
  // The hat rides on the head: its world place follows the bones.
  const Vec3 hat = fig->Find("Rig/Hips/Spine/Head/Hat")->Position();
  EXPECT_NEAR(hat.y, head->Position().y, 0.01f);  // turned 90 degrees: level with the head
  // The controller saves the clip as the reference it came from.
  auto json = FieldTraits<AnimatorController>::Save(fig->GetComponent<Animator>()->controller);
  EXPECT_EQ(json["clips"][0]["model"]["asset"], "Models/Figure");
  EXPECT_EQ(json["clips"][0]["clip"], "Nod");
}

TEST_F(GltfModelTest, AControllerNamingAClipTheModelHasNotIsALoadErrorAtThePlace) {
  salon::test::ContentTree tree;
  fs::create_directories(tree / "Models");
  for (const char* f : {"Figure.gltf", "Figure.bin", "Figure.png"})
    fs::copy_file(salon::test::FixtureDir("gltf") / "Models" / f, tree / (std::string("Models/") + f));
  tree.Write("Templates/T.template.json", R"({"components": [{"type": "Animator", "fields": {"controller": {
    "states": [{"name": "A", "clip": "a"}],
    "clips": [{"name": "a", "model": {"asset": "Models/Figure"}, "clip": "Dance"}]}}}]})");
  auto w = tree.MakeWorld();
  try {
    w->Service<AssetCache>().Load<Object>("Templates/T");
    FAIL() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.File(), "Templates/T.template.json");
    EXPECT_EQ(e.Pointer(), "/components/0/fields/controller/clips/0/clip");
    EXPECT_NE(e.Expected().find("\"Nod\""), std::string::npos) << e.Expected();
  }
}

// Each broken fixture is a load error naming the model file and the fault.
struct Broken {
  const char* path;
  const char* says;
};

class BrokenModelTest : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenModelTest, IsALoadErrorNamingTheFile) {
  auto world = salon::test::MakeContentWorld(salon::test::FixtureDir("gltf"));
  const Broken& b = GetParam();
  try {
    world->Service<AssetCache>().Load<Object>(b.path);
    FAIL() << b.path << " loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.File(), std::string(b.path) + ".gltf");
    EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenModelTest,
    ::testing::Values(Broken{"Models/BrokenAccessor", "an accessor inside its buffer view"},
                      Broken{"Models/BrokenEscape", "\"../../outside.bin\" is not"},
                      Broken{"Models/BrokenAbsolute", "\"/etc/hostname\" is not"},
                      Broken{"Models/BrokenImage", "there is no file Models/Nope.png"},
                      Broken{"Models/BrokenImageView", "its buffer view lies outside its buffer"}));

TEST(GltfModel, ASymlinkOutOfTheRootIsRefusedAndOneInsideIsFine) {
  salon::test::TempDir outside("-outside");
  salon::test::ContentTree tree;
  const fs::path fixture = salon::test::FixtureDir("gltf") / "Models";
  fs::create_directories(tree / "Models");
  fs::copy_file(fixture / "Figure.gltf", tree / "Models/Figure.gltf");
  fs::copy_file(fixture / "Figure.png", tree / "Models/Figure.png");
  fs::copy_file(fixture / "Figure.bin", outside / "Figure.bin");
  fs::create_symlink(outside / "Figure.bin", tree / "Models/Figure.bin");
  {
    auto world = tree.MakeWorld();
    try {
      world->Service<AssetCache>().Load<Object>("Models/Figure");
      FAIL() << "loaded through a symlink out of the root";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), "Models/Figure.gltf");
      EXPECT_NE(std::string(e.what()).find("leads outside"), std::string::npos) << e.what();
    }
  }
  fs::remove(tree / "Models/Figure.bin");
  fs::create_directories(tree / "Data");
  fs::copy_file(fixture / "Figure.bin", tree / "Data/Figure.bin");
  fs::create_symlink(tree / "Data/Figure.bin", tree / "Models/Figure.bin");
  auto world = tree.MakeWorld();
  EXPECT_TRUE(world->Service<AssetCache>().Load<Object>("Models/Figure"));
}

TEST(GltfModel, TwoFilesForOneNameAreRefused) {
  salon::test::ContentTree tree;
  tree.Write("Models/Twin.gltf", R"({"asset": {"version": "2.0"}})");
  tree.Template("Models/Twin", "Twin");
  tree.Write("Models/Pair.gltf", R"({"asset": {"version": "2.0"}})");
  tree.Write("Models/Pair.glb", "glTF");
  auto world = tree.MakeWorld();
  EXPECT_THROW(world->Service<AssetCache>().Load<Object>("Models/Twin"), LoadError);
  EXPECT_THROW(world->Service<AssetCache>().Load<Object>("Models/Pair"), LoadError);
}

TEST(GltfModel, LeftOutFeaturesAreOneDebugLinePerModel) {
  salon::test::ContentTree tree;
  // A triangle with a normal texture, a metallic factor and an emission.
  tree.Write("M.gltf", R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
    "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "material": 0}]}],
    "materials": [{"emissiveFactor": [1, 0, 0], "pbrMetallicRoughness": {"metallicFactor": 0.5}}],
    "buffers": [{"uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA", "byteLength": 36}],
    "bufferViews": [{"buffer": 0, "byteLength": 36}],
    "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}]})");
  auto world = tree.MakeWorld();
  LogCapture capture;
  Handle<Object> t = world->Service<AssetCache>().Load<Object>("M");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetChild(0).Name(), "Node 0");  // unnamed nodes are numbered
  int lines = 0;
  for (const auto& l : capture.Lines())
    if (l.text.find("M.gltf: drawn with base colours") != std::string::npos) {
      ++lines;
      EXPECT_NE(l.text.find("emission"), std::string::npos);
      EXPECT_NE(l.text.find("metallic-roughness"), std::string::npos);
    }
  EXPECT_EQ(lines, 1);
}

}  // namespace

namespace {

// The committed figure of tools/art/make_figure.py: the game's rig, its head
// path and its clips.
TEST(GltfModel, TheArtFigureHasTheRigTheHeadPathAndItsClips) {
  auto world = salon::test::MakeContentWorld(salon::test::GameContentDir());
  AssetCache& assets = world->Service<AssetCache>();
  Handle<Object> fig = assets.Load<Object>("Models/Figure");
  Handle<Object> head =
      fig->Find("basic_rig/basic_rig Pelvis/basic_rig Spine/basic_rig Spine1/basic_rig Neck/basic_rig Head/");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->Name(), "basic_rig Head");
  // The salon finds the head by child indices and the body at child 1.
  const Object* byIndex = fig.Get();
  for (int i : {0, 0, 2, 0, 1, 0}) byIndex = &byIndex->GetChild(i);
  EXPECT_EQ(byIndex, head.Get());
  ExpectNear(head->Position(), {0, 0.77f, 0});  // the head's centre, above the hips at the origin
  for (const Object* n = head.Get(); n != fig.Get(); n = n->Parent())
    EXPECT_LT(glm::distance(n->LocalEulerAngles(), Vec3(0, 0, 0)), 1e-3f) << n->Name();  // clips turn bones from no rotation
  ASSERT_EQ(fig->GetChild(1).Name(), "Body");
  auto* body = fig->GetChild(1).GetComponent<SkinnedMeshRenderer>().Get();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->mesh->Skinned());
  EXPECT_EQ(std::count_if(body->bones.begin(), body->bones.end(), [&](const Handle<Object>& b) { return b.Get() == head.Get(); }), 1);
  // Slots: clothes, head (the face animation's), shoes, skin, trousers.
  ASSERT_EQ(body->MaterialCount(), 5);
  EXPECT_EQ(body->GetSharedMaterial(1)->Name(), "Head");
  auto clips = assets.Load<ModelClips>("Models/Figure");
  for (const char* name : {"idle", "walk", "sit"}) {
    const AnimClip* c = clips->Find(name);
    ASSERT_NE(c, nullptr) << name;
    EXPECT_GT(c->length, 0.4f) << name;
    for (const auto& t : c->tracks) EXPECT_TRUE(fig->Find(t.path)) << name << ": " << t.path;
  }
}

}  // namespace
