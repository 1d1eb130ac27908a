// Resource folders and the asset cache: loading by path, folders in file-name
// order, templates outside any scene, lazy textures and meshes, and one shared
// copy of each asset for the whole run.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/behaviour/Behaviour.h"
#include "engine/content/Resources.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "tests/support/ContentTree.h"

using namespace engine;
using salon::test::ContentTree;
using salon::test::MakeContentWorld;

namespace {

// SALON_FIXTURES_DIR is a macro the build has to define. The names, sizes and colours expected
// below come from the files in this folder.
const std::filesystem::path kSample = std::filesystem::path(SALON_FIXTURES_DIR) / "content-sample";

// Works for shared pointers and handles alike, since it needs only the arrow operator, and keeps
// the order so that the tests can check sorting.
template <class T>
std::vector<std::string> Names(const std::vector<T>& assets) {
  std::vector<std::string> out;
  for (const auto& a : assets) out.push_back(a->Name());
  return out;
}

// Counts its callbacks, so a test can tell a template that stays inert from a copy that runs.
class Counter : public Behaviour {
 public:
  int awakes = 0, starts = 0, updates = 0;
  static void Declare(Describe<Counter>& d) { d.Name("ResourcesCounter"); }
  void Awake() override { ++awakes; }
  void Start() override { ++starts; }
  void Update() override { ++updates; }
};

TEST(Resources, LoadsAMaterialWithItsTextureOnceAndSharesIt) {
  auto world = MakeContentWorld(kSample);
  auto hair = Resources::Load<Material>("HairMaterial");
  EXPECT_EQ(hair->Name(), "HairMaterial");
  EXPECT_EQ(hair->AssetPath(), "Resources/HairMaterial");
  EXPECT_EQ(hair->color, Color(0.4f, 0.2f, 0.1f, 1));
  ASSERT_TRUE(hair->MainTexture());
  EXPECT_EQ(hair->MainTexture(), hair->GetTexture("_MainTex"));
  EXPECT_EQ(hair->MainTexture()->Width(), 4);
  EXPECT_EQ(hair->MainTexture()->Height(), 2);

  // Equality here compares pointers, so it proves one shared object and not merely equal contents.
  EXPECT_EQ(Resources::Load<Material>("HairMaterial"), hair);
  // The cache takes paths from the content root, while Resources takes them from the Resources
  // folder inside it.
  EXPECT_EQ(world->Service<AssetCache>().Load<Texture>("Textures/Hair"), hair->MainTexture());
  EXPECT_EQ(Resources::Load<Material>("MaterialsHairs/noir")->Name(), "noir");  // named after the file
}

TEST(Resources, FoldersListOneKindInByteWiseOrderOfFileNames) {
  auto world = MakeContentWorld(kSample);
  // Upper case sorts before lower case; "b10" before "b2".
  EXPECT_EQ(Names(Resources::LoadAll<Texture>("MaleTextureHead")), (std::vector<std::string>{"Head_c", "head_a", "head_b"}));
  EXPECT_EQ(Names(Resources::LoadAll<Object>("Ordered")), (std::vector<std::string>{"B3", "a_1", "b10", "b2"}));
  EXPECT_EQ(Names(Resources::LoadAll<Material>("MaterialsHairs")), (std::vector<std::string>{"blond", "brun", "noir"}));
  EXPECT_EQ(Names(Resources::LoadAll<Object>("HairBoy")), (std::vector<std::string>{"Side1", "Side2", "Top1", "Top2"}));
  // Only the kind asked for; the folder's root is "".
  EXPECT_TRUE(Resources::LoadAll<Material>("MaleTextureHead").empty());
  // Lists only the files directly in the folder: the three materials in MaterialsHairs are not
  // included.
  EXPECT_EQ(Names(Resources::LoadAll<Material>("")), (std::vector<std::string>{"HairMaterial"}));
  // The same cached assets as loading one by path.
  EXPECT_EQ(Resources::LoadAll<Material>("MaterialsHairs")[2], Resources::Load<Material>("MaterialsHairs/noir"));
  EXPECT_EQ(Resources::LoadAll<Object>("HairBoy")[0].Get(), Resources::Load<Object>("HairBoy/Side1").Get());
}

TEST(Resources, MissingAssetsAndFoldersRaiseTheEngineError) {
  auto world = MakeContentWorld(kSample);
  // Caught by hand to read the message, which must show the full file name that the type and path
  // were turned into.
  try {
    Resources::Load<Material>("Nope");
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("there is no file Resources/Nope.material.json"), std::string::npos) << e.what();
  }
  EXPECT_THROW(Resources::LoadAll<Texture>("NoSuchFolder"), AssetPathError);
  // The chair template does exist beside Resources, as a later test loads it, so it is the step
  // out of the folder that is refused.
  EXPECT_THROW(Resources::Load<Object>("../Templates/Chair"), AssetPathError);
  EXPECT_THROW(Resources::Load<Texture>("HairMaterial"), AssetPathError);  // a material is not a texture

  // The static Resources calls now use this newer world, although the first one is still alive and
  // could load the material.
  World bare;  // no content root: nothing to load from
  EXPECT_THROW(Resources::Load<Material>("HairMaterial"), AssetPathError);
}

TEST(Resources, TemplatesBelongToNoSceneAndNeverRunCallbacks) {
  // Has to come before the template is loaded, which finds the component by its declared name
  // "ResourcesCounter".
  RegisterTypes<Counter>();
  ContentTree dir;
  dir.Write("Resources/Fan.template.json", R"({"components": [{"type": "ResourcesCounter"}],
                                               "children": [{"name": "Blade", "components": [{"type": "ResourcesCounter"}]}]})");
  auto world = MakeContentWorld(dir.Root());
  Handle<Object> fan = Resources::Load<Object>("Fan");
  EXPECT_EQ(fan->Name(), "Fan");
  EXPECT_EQ(fan->GetScene(), nullptr);
  EXPECT_EQ(fan->Find("Blade")->GetScene(), nullptr);
  EXPECT_FALSE(fan->ActiveInHierarchy());
  for (int i = 0; i < 3; ++i) world->Frame(1.0 / 60);
  EXPECT_EQ(fan->GetComponent<Counter>()->awakes, 0);
  EXPECT_EQ(fan->GetComponent<Counter>()->updates, 0);

  Object& copy = Instantiate(*fan);
  EXPECT_EQ(copy.Name(), "Fan(Clone)");
  // Awake has run by the time Instantiate returns; Start waits for the next frame, so the blade's
  // count is read after one.
  EXPECT_EQ(copy.GetComponent<Counter>()->awakes, 1);
  world->Frame(1.0 / 60);
  EXPECT_EQ(copy.Find("Blade")->GetComponent<Counter>()->starts, 1);
  EXPECT_EQ(fan->GetComponent<Counter>()->awakes, 0);
  Destroy(*fan);  // a template is not a scene object: nothing happens
  world->Frame(1.0 / 60);
  // A frame has passed since Destroy, so a removal put off to the end of the frame would show
  // here.
  EXPECT_TRUE(fan);
}

TEST(Resources, AChangeToALoadedTemplateOrMaterialShowsInLaterScenes) {
  auto world = MakeContentWorld(kSample);
  ASSERT_TRUE(world->LoadSceneNow("Salon"));
  // Looks the chair up afresh on each call, because loading a scene replaces its objects and an
  // old pointer would dangle.
  auto seatOf = [&] { return world->ActiveScene().Find("Chair")->GetComponent<MeshRenderer>(); };
  EXPECT_EQ(seatOf()->GetSharedMaterial()->Name(), "blond");

  // Game code changes the template in memory, and recolours a shared material.
  Handle<Object> chair = world->Service<AssetCache>().Load<Object>("Templates/Chair");
  auto painted = std::make_shared<Material>("Painted");
  chair->GetComponent<MeshRenderer>()->SetSharedMaterial(painted);
  Resources::Load<Material>("MaterialsHairs/noir")->SetColor(Color(1, 0, 1));

  // The second load builds the chair from the cached template, not from its file, so it wears the
  // new material.
  ASSERT_TRUE(world->LoadSceneNow("Salon"));
  EXPECT_EQ(seatOf()->GetSharedMaterial(), painted);
  // The seat uses the shared "noir" material, so the colour set on that one object shows here and
  // on the road in the other scene.
  EXPECT_EQ(world->ActiveScene().Find("Chair/Seat")->GetComponent<MeshRenderer>()->GetSharedMaterial()->color, Color(1, 0, 1));
  ASSERT_TRUE(world->LoadSceneNow("Street"));
  EXPECT_EQ(world->ActiveScene().Find("Road")->GetComponent<MeshRenderer>()->GetSharedMaterial()->color, Color(1, 0, 1));
  EXPECT_EQ(Instantiate(*chair).GetComponent<MeshRenderer>()->GetSharedMaterial(), painted);
}

TEST(Resources, TexturesDecodeOnlyWhenAskedWithRowsFromTheBottomUp) {
  auto world = MakeContentWorld(kSample);
  auto heads = Resources::LoadAll<Texture>("MaleTextureHead");
  // Index 1, because "Head_c" sorts ahead of the lower-case names.
  auto a = heads[1];  // head_a: 2 x 3, top row red, the rest dark
  EXPECT_EQ(a->Name(), "head_a");
  EXPECT_EQ(a->Width(), 2);
  EXPECT_EQ(a->Height(), 3);
  // The size was read above without decoding; only the call to Pixels does that work.
  EXPECT_FALSE(a->Decoded());
  const auto& px = a->Pixels();
  EXPECT_TRUE(a->Decoded());
  // Two columns by three rows, with four bytes for each pixel: 24 bytes.
  ASSERT_EQ(px.size(), 2u * 3u * 4u);
  // The first pixel belongs to the bottom row and is dark; the last four bytes are the end of the
  // red top row.
  EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 4), (std::vector<uint8_t>{10, 20, 30, 255}));
  EXPECT_EQ(std::vector<uint8_t>(px.end() - 4, px.end()), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST(Resources, AGarbledPngFailsWhenDecodedNotWhenLoaded) {
  ContentTree dir;
  auto png = kSample / "Textures/Hair.png";
  std::string bytes;
  {
    // Binary mode keeps the platform from translating line endings inside the image data.
    std::ifstream in(png, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A PNG signature takes 8 bytes and the header chunk 25, so the first 33 bytes hold the size,
  // and 40 ends just inside the next chunk.
  bytes.resize(40);  // header intact, image data cut off
  dir.Write("Textures/Cut.png", bytes);
  auto world = MakeContentWorld(dir.Root());
  auto t = world->Service<AssetCache>().Load<Texture>("Textures/Cut");
  EXPECT_EQ(t->Width(), 4);
  // Loading needs only the header, so the damage surfaces here, as a LoadError and not an
  // AssetPathError.
  EXPECT_THROW(t->Pixels(), LoadError);
}

TEST(Resources, MeshesKnowTheirBoundsAndBuildVerticesOnDemand) {
  auto world = MakeContentWorld(kSample);
  auto& cache = world->Service<AssetCache>();
  auto cube = cache.Load<Mesh>("Builtin/Cube");
  EXPECT_EQ(cube, cache.Load<Mesh>("Builtin/Cube"));
  EXPECT_EQ(cube->GetBounds().Extents(), Vec3(0.5f, 0.5f, 0.5f));
  // The bounds above were answered without building vertices; the first call to Data creates them.
  EXPECT_FALSE(cube->HasData());
  // Six faces with four corners each: corners are not shared between faces, since each face needs
  // its own normal.
  EXPECT_EQ(cube->Data().positions.size(), 24u);
  EXPECT_TRUE(cube->HasData());

  auto cushion = cache.Load<Mesh>("Meshes/Cushion");
  EXPECT_EQ(cushion->Name(), "Cushion");
  // A mesh from a file is no built-in shape, so this is empty.
  EXPECT_FALSE(cushion->Primitive());
  // The cushion spans y from 0 to 0.1, so its centre is at 0.05 and its half height is 0.05.
  EXPECT_TRUE(math::Approximately(cushion->GetBounds().center, Vec3(0, 0.05f, 0)));
  EXPECT_TRUE(math::Approximately(cushion->GetBounds().Extents(), Vec3(0.5f, 0.05f, 0.5f)));
  EXPECT_EQ(cushion->Data().indices.size(), 6u);
  // The same mesh reaches the scene's MeshFilter.
  ASSERT_TRUE(world->LoadSceneNow("Salon"));
  EXPECT_EQ(world->ActiveScene().Find("Chair/Seat")->GetComponent<MeshFilter>()->SharedMesh(), cushion);
}

}  // namespace
