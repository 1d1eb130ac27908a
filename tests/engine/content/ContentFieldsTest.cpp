// Scene and template files: every field kind, references by path, template
// instances with overrides, and the two passes of loading.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "engine/assets/Material.h"
#include "engine/assets/Mesh.h"
#include "engine/assets/Texture.h"
#include "engine/behaviour/Behaviour.h"
#include "engine/content/AssetCache.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/ObjectFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/ContentTree.h"

using namespace engine;
using salon::test::ContentTree;
using salon::test::MakeContentWorld;

namespace {

// The scenes write moods as numbers, so the order matters: 0 is Calm, 1 is Happy, 2 is Grumpy.
enum class Mood { Calm, Happy, Grumpy };

// Holds one field of every kind content can write, and records what loading did.
class KindsProbe : public Behaviour {
 public:
  // The starting values differ from what the big scene below writes, so a field the loader skipped
  // would show up as a failed comparison.
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string label;
  Vec2 size{0, 0};
  Vec3 offset{0, 0, 0};
  Color tint = Color::Black();
  Quat turn = math::Identity();
  Mood mood = Mood::Calm;
  Handle<Object> target;
  Handle<KindsProbe> peer;
  std::shared_ptr<Material> material;
  std::shared_ptr<Texture> texture;
  std::shared_ptr<Mesh> mesh;
  // Same C++ type as target, but filled from {"asset": ...} with a template's root, where target
  // is filled from {"ref": ...} with an object of the scene or template being loaded.
  Handle<Object> prefab;
  std::vector<int> counts;
  std::vector<float> weights;
  std::vector<std::string> names;
  std::vector<Vec2> sizes;
  std::vector<Vec3> points;
  std::vector<Color> tints;
  std::vector<Quat> turns;
  std::vector<Handle<Object>> targets;
  std::vector<Handle<KindsProbe>> peers;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<std::shared_ptr<Mesh>> meshes;
  std::vector<Handle<Object>> prefabs;
  // Arrays have a fixed length, unlike the vectors above; the scene gives exactly two entries for
  // each of the three.
  std::array<Handle<Object>, 2> preview;
  std::array<bool, 2> flags{};
  std::array<Mood, 2> moods{};

  // Calls of OnFieldsApplied. This and the next two members are left out of Declare, so content
  // cannot set them.
  int appliedCalls = 0;
  // The peer's count as seen during OnFieldsApplied; -1 means that no peer was set at that time.
  int peerCountAtApply = -1;
  int awakeCalls = 0;

  // Ties JSON keys to members. A new member needs a line here as well, or a scene that mentions it
  // fails with an unknown field.
  static void Declare(Describe<KindsProbe>& d) {
    d.Name("KindsProbe")
        .Field("flag", &KindsProbe::flag)
        .Field("count", &KindsProbe::count)
        .Field("speed", &KindsProbe::speed)
        .Field("label", &KindsProbe::label)
        .Field("size", &KindsProbe::size)
        .Field("offset", &KindsProbe::offset)
        .Field("tint", &KindsProbe::tint)
        .Field("turn", &KindsProbe::turn)
        .Field("mood", &KindsProbe::mood)
        .Field("target", &KindsProbe::target)
        .Field("peer", &KindsProbe::peer)
        .Field("material", &KindsProbe::material)
        .Field("texture", &KindsProbe::texture)
        .Field("mesh", &KindsProbe::mesh)
        .Field("prefab", &KindsProbe::prefab)
        .Field("counts", &KindsProbe::counts)
        .Field("weights", &KindsProbe::weights)
        .Field("names", &KindsProbe::names)
        .Field("sizes", &KindsProbe::sizes)
        .Field("points", &KindsProbe::points)
        .Field("tints", &KindsProbe::tints)
        .Field("turns", &KindsProbe::turns)
        .Field("targets", &KindsProbe::targets)
        .Field("peers", &KindsProbe::peers)
        .Field("materials", &KindsProbe::materials)
        .Field("textures", &KindsProbe::textures)
        .Field("meshes", &KindsProbe::meshes)
        .Field("prefabs", &KindsProbe::prefabs)
        .Field("preview", &KindsProbe::preview)
        .Field("flags", &KindsProbe::flags)
        .Field("moods", &KindsProbe::moods);
  }
  void OnFieldsApplied() override {
    ++appliedCalls;
    // Reads another component during the callback. The value is right only if the fields of all
    // objects were filled before the first callback ran, which is what the test of the two passes
    // relies on.
    if (peer) peerCountAtApply = peer->count;
  }
  void Awake() override { ++awakeCalls; }
};

// SALON_FIXTURES_DIR must be defined as a string by the build, otherwise this does not compile.
const std::filesystem::path kSample = std::filesystem::path(SALON_FIXTURES_DIR) / "content-sample";

// Gives each test a fresh content tree with two materials, a texture, two templates and two stub
// scenes. A test overwrites the scene it needs and only then builds its world from the tree.
class ContentFields : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTypes<KindsProbe>();
    // The layer number 9 and the tag Hair are used by the scenes and checks below; a name not
    // declared here would be a load error.
    dir_.Write("project.json", R"({"layers": {"9": "Props"}, "tags": ["Hair"],
      "scenes": [{"name": "Kinds", "file": "Scenes/Kinds.scene.json"}, {"name": "Rigs", "file": "Scenes/Rigs.scene.json"}]})");
    // Stubs, so that the scenes listed in the project exist even in tests that write only one of
    // them.
    dir_.Write("Scenes/Kinds.scene.json", "{}");
    dir_.Write("Scenes/Rigs.scene.json", "{}");
    dir_.Write("Resources/Red.material.json", R"({"color": [1, 0, 0]})");
    // Has a name of its own, while Red has none and takes the name of its file. The fourth number
    // is the alpha.
    dir_.Write("Resources/Blue.material.json", R"({"name": "Deep Blue", "color": [0, 0, 1, 0.5]})");
    // copy_file does not create missing folders, so Textures is made first.
    std::filesystem::create_directories(dir_.Root() / "Textures");
    std::filesystem::copy_file(kSample / "Textures/Hair.png", dir_.Root() / "Textures/Dot.png");
    // Has no "name", so its root is called Pin after the file.
    dir_.Write("Templates/Pin.template.json", R"({"components": [{"type": "KindsProbe", "fields": {"count": 3}}]})");
    // References inside a template start at its own root name. The root points forward to Arm and
    // Hand, which come later in the file, and the disabled Arm points back to the root, so both
    // directions are covered.
    dir_.Write("Templates/Rig.template.json", R"({
      "name": "Rig", "position": [0, 2, 0],
      "components": [{"type": "KindsProbe", "fields": {"count": 1, "target": {"ref": "Rig/Arm/Hand"}, "peer": {"ref": "Rig/Arm"}}}],
      "children": [{"name": "Arm", "components": [{"type": "KindsProbe", "enabled": false, "fields": {"count": 2, "target": {"ref": "Rig"}}}],
                    "children": [{"name": "Hand", "tag": "Hair"}]}]})");
  }
  ContentTree dir_;
};

TEST_F(ContentFields, EveryFieldKindLoadsFromAScene) {
  // Holder comes first and refers to Other/Inner further down, so its references cannot be
  // resolved by a loader that reads straight through once.
  dir_.Write("Scenes/Kinds.scene.json", R"({"objects": [
    {"name": "Holder", "components": [{"type": "KindsProbe", "fields": {
      "flag": true, "count": -12, "speed": 2.5, "label": "héllo", "size": [1, 2], "offset": [1, 2, 3],
      "tint": [0.5, 0.25, 1], "turn": [0, 90, 0], "mood": 2,
      "target": {"ref": "Other/Inner"}, "peer": {"ref": "Other/Inner"},
      "material": {"asset": "Resources/Red"}, "texture": {"asset": "Textures/Dot"}, "mesh": {"asset": "Builtin/Sphere"},
      "prefab": {"asset": "Templates/Pin"},
      "counts": [1, 2, 3], "weights": [0.5, 1], "names": ["a", "b"], "sizes": [[1, 1], [2, 2]],
      "points": [[0, 0, 1]], "tints": [[0, 1, 0, 0.5]], "turns": [[0, 0, 90]],
      "targets": [{"ref": "Other"}, null, {"ref": "Holder"}], "peers": [{"ref": "Other/Inner"}],
      "materials": [{"asset": "Resources/Red"}, {"asset": "Resources/Blue"}, null], "textures": [{"asset": "Textures/Dot"}],
      "meshes": [{"asset": "Builtin/Cube"}, {"asset": "Builtin/Quad"}],
      "prefabs": [{"asset": "Templates/Pin"}, {"asset": "Templates/Rig"}],
      "preview": [null, {"asset": "Templates/Pin"}], "flags": [false, true], "moods": [1, 0]
    }}]},
    {"name": "Other", "children": [{"name": "Inner", "components": [{"type": "KindsProbe", "fields": {"count": 7}}]}]}
  ]})");
  auto world = MakeContentWorld(dir_.Root());
  ASSERT_TRUE(world->LoadSceneNow("Kinds"));
  Scene& scene = world->ActiveScene();
  auto& p = *scene.Find("Holder")->GetComponent<KindsProbe>();
  // The raw pointer serves to compare identity: target must lead to this very object, and peer to
  // the KindsProbe on it.
  auto* inner = scene.Find("Other/Inner").Get();

  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, -12);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_EQ(p.label, "héllo");
  EXPECT_EQ(p.size, Vec2(1, 2));
  EXPECT_EQ(p.offset, Vec3(1, 2, 3));
  // The file gives three numbers; the missing alpha becomes 1.
  EXPECT_EQ(p.tint, Color(0.5f, 0.25f, 1, 1));
  EXPECT_TRUE(math::Approximately(p.turn * Vec3(0, 0, 1), Vec3(1, 0, 0)));  // +90 about y turns +z into +x
  EXPECT_EQ(p.mood, Mood::Grumpy);
  EXPECT_EQ(p.target.Get(), inner);
  EXPECT_EQ(p.peer.Get(), inner->GetComponent<KindsProbe>().Get());
  EXPECT_EQ(p.material->Name(), "Red");
  EXPECT_EQ(p.material->color, Color(1, 0, 0, 1));
  // The width of the sample image copied in SetUp.
  EXPECT_EQ(p.texture->Width(), 4);
  EXPECT_EQ(p.mesh->Primitive(), PrimitiveType::Sphere);
  ASSERT_TRUE(p.prefab);
  EXPECT_EQ(p.prefab->Name(), "Pin");
  // A prefab handle points at the loaded template itself, which lives outside any scene.
  EXPECT_EQ(p.prefab->GetScene(), nullptr);

  EXPECT_EQ(p.counts, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(p.weights, (std::vector<float>{0.5f, 1}));
  EXPECT_EQ(p.names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p.sizes, (std::vector<Vec2>{{1, 1}, {2, 2}}));
  EXPECT_EQ(p.points, (std::vector<Vec3>{{0, 0, 1}}));
  EXPECT_EQ(p.tints, (std::vector<Color>{{0, 1, 0, 0.5f}}));
  ASSERT_EQ(p.turns.size(), 1u);
  EXPECT_TRUE(math::Approximately(p.turns[0] * Vec3(1, 0, 0), Vec3(0, 1, 0)));  // +90 about z turns +x into +y
  ASSERT_EQ(p.targets.size(), 3u);
  EXPECT_EQ(p.targets[0].Get(), scene.Find("Other").Get());
  // A null entry keeps its place in the list as an empty handle, so the size is 3 and Holder stays
  // at index 2.
  EXPECT_FALSE(p.targets[1]);
  EXPECT_EQ(p.targets[2].Get(), scene.Find("Holder").Get());
  ASSERT_EQ(p.peers.size(), 1u);
  EXPECT_EQ(p.peers[0]->count, 7);
  ASSERT_EQ(p.materials.size(), 3u);
  EXPECT_EQ(p.materials[0], p.material);  // one cached asset, shared
  EXPECT_EQ(p.materials[1]->Name(), "Deep Blue");
  EXPECT_EQ(p.materials[1]->color.a, 0.5f);
  EXPECT_EQ(p.materials[2], nullptr);
  EXPECT_EQ(p.textures.at(0), p.texture);
  EXPECT_EQ(p.meshes.at(1)->Primitive(), PrimitiveType::Quad);
  // Two mentions of the same template give the same object, as with the materials.
  EXPECT_EQ(p.prefabs.at(0).Get(), p.prefab.Get());
  EXPECT_EQ(p.prefabs.at(1)->Name(), "Rig");
  EXPECT_FALSE(p.preview[0]);
  EXPECT_EQ(p.preview[1].Get(), p.prefab.Get());
  EXPECT_EQ(p.flags, (std::array<bool, 2>{false, true}));
  EXPECT_EQ(p.moods, (std::array<Mood, 2>{Mood::Happy, Mood::Calm}));

  // Two passes: the peer later in the file had its fields when OnFieldsApplied ran, once.
  EXPECT_EQ(p.appliedCalls, 1);
  // Inner's count is 7 in the file; 0 here would mean that Holder's callback ran before Inner was
  // filled.
  EXPECT_EQ(p.peerCountAtApply, 7);
  EXPECT_EQ(p.awakeCalls, 1);  // the scene went live after loading
}

// Covers the keys of the object node itself, as opposed to component fields. Lamp checks the plain
// ones; Canvas and Bar check "rect", which brings a RectTransform without it being listed under
// "components".
TEST_F(ContentFields, ObjectsTakeNameTagLayerActivePlacementAndRect) {
  dir_.Write("Scenes/Kinds.scene.json", R"({"objects": [
    {"name": "Lamp", "tag": "Hair", "layer": "Props", "active": false,
     "position": [1, 2, 3], "rotation": [100, 0, 0], "scale": [2, 2, 2],
     "components": [{"type": "KindsProbe", "enabled": false}]},
    {"name": "Canvas", "rect": {"sizeDelta": [1080, 1920]}, "children": [
      {"name": "Bar", "position": [0, 0, 5], "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0], "anchoredPosition": [3, 4]},
       "components": [{"type": "Image", "fields": {"fillAmount": 0.25, "filled": true}}]}]}
  ]})");
  auto world = MakeContentWorld(dir_.Root());
  ASSERT_TRUE(world->LoadSceneNow("Kinds"));
  Object& lamp = *world->ActiveScene().Find("Lamp");
  EXPECT_EQ(lamp.Tag(), "Hair");
  // The file says "Props"; the project maps that name to 9.
  EXPECT_EQ(lamp.Layer(), 9);
  EXPECT_FALSE(lamp.ActiveSelf());
  EXPECT_EQ(lamp.LocalPosition(), Vec3(1, 2, 3));
  // The same orientation read back in another form. The angle about x is reported within -90 to
  // 90, so 100 becomes 180 - 100 = 80 with y and z both turned by 180. The tolerance absorbs the
  // rounding of the conversion.
  EXPECT_LT(glm::distance(lamp.LocalEulerAngles(), Vec3(80, 180, 180)), 1e-3f);
  EXPECT_EQ(lamp.LocalScale(), Vec3(2, 2, 2));
  EXPECT_FALSE(lamp.GetComponent<KindsProbe>()->Enabled());

  Object& bar = *world->ActiveScene().Find("Canvas/Bar");
  auto rect = bar.GetComponent<RectTransform>();
  ASSERT_TRUE(rect);
  EXPECT_EQ(rect->anchorMax, Vec2(1, 0));
  // x and y come from anchoredPosition, z from the third number of the object's position.
  EXPECT_EQ(rect->AnchoredPosition3D(), Vec3(3, 4, 5));
  EXPECT_EQ(world->ActiveScene().Find("Canvas")->GetComponent<RectTransform>()->sizeDelta, Vec2(1080, 1920));
  EXPECT_FLOAT_EQ(bar.GetComponent<Image>()->FillAmount(), 0.25f);
}

// Places the same template twice, once changed and once as it is, then compares both copies with
// the template. RigB and the template act as controls: a change to RigA that leaked through shared
// data would show in them.
TEST_F(ContentFields, TemplateInstancesRemapTheirOwnReferencesAndTakeOverrides) {
  dir_.Write("Scenes/Rigs.scene.json", R"({"objects": [
    {"name": "Stage"},
    {"template": "Templates/Rig", "name": "RigA", "position": [5, 0, 0], "overrides": [
      {"path": "Arm", "component": "KindsProbe", "field": "count", "value": 40},
      {"component": "KindsProbe", "field": "label", "value": "root"},
      {"path": "Arm", "component": "KindsProbe", "field": "target", "value": {"ref": "Stage"}},
      {"path": "Arm/Hand", "component": "KindsProbe", "field": "peer", "value": {"ref": "RigA"}}
    ], "children": [{"name": "Extra"}], "components": [{"type": "MeshFilter"}]},
    {"template": "Templates/Rig", "name": "RigB"}
  ]})");
  // Hand has no KindsProbe: the last override must fail; drop it for the main check.
  {
    // The block ends this world and its log capture before the corrected scene is loaded.
    auto world = MakeContentWorld(dir_.Root());
    LogCapture log;
    // Loading through the world reports failure by returning false and logging. The pointer counts
    // overrides from 0, so the fourth is overrides/3.
    EXPECT_FALSE(world->LoadSceneNow("Rigs"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Scenes/Rigs.scene.json at /objects/1/overrides/3/component: expected a component of type KindsProbe on \"Arm/Hand\""));
  }
  // The same scene without the override that cannot apply.
  std::string fixed = R"({"objects": [
    {"name": "Stage"},
    {"template": "Templates/Rig", "name": "RigA", "position": [5, 0, 0], "overrides": [
      {"path": "Arm", "component": "KindsProbe", "field": "count", "value": 40},
      {"component": "KindsProbe", "field": "label", "value": "root"},
      {"path": "Arm", "component": "KindsProbe", "field": "target", "value": {"ref": "Stage"}}
    ], "children": [{"name": "Extra"}], "components": [{"type": "MeshFilter"}]},
    {"template": "Templates/Rig", "name": "RigB"}
  ]})";
  dir_.Write("Scenes/Rigs.scene.json", fixed);
  auto world = MakeContentWorld(dir_.Root());
  ASSERT_TRUE(world->LoadSceneNow("Rigs"));
  Scene& scene = world->ActiveScene();

  Object& a = *scene.Find("RigA");
  auto& aRoot = *a.GetComponent<KindsProbe>();
  auto& aArm = *a.Find("Arm")->GetComponent<KindsProbe>();
  // The instance's position replaces the template's [0, 2, 0] as a whole; the two are not added.
  EXPECT_EQ(a.LocalPosition(), Vec3(5, 0, 0));
  EXPECT_EQ(aRoot.target.Get(), a.Find("Arm/Hand").Get());  // into the copy, not the template
  EXPECT_EQ(aRoot.peer.Get(), &aArm);
  EXPECT_EQ(aRoot.label, "root");
  EXPECT_EQ(aArm.count, 40);
  // The reference in an override is looked up in the scene that holds the instance, so it can
  // reach Stage, which the template knows nothing about.
  EXPECT_EQ(aArm.target.Get(), scene.Find("Stage").Get());
  EXPECT_FALSE(aArm.Enabled());  // the template's disabled behaviour stays disabled
  EXPECT_EQ(a.Find("Arm/Hand")->Tag(), "Hair");
  // Children and components listed on the instance are added to those of the template and do not
  // replace them.
  EXPECT_TRUE(a.FindChild("Extra"));
  EXPECT_TRUE(a.GetComponent<MeshFilter>());

  Object& b = *scene.Find("RigB");
  EXPECT_EQ(b.LocalPosition(), Vec3(0, 2, 0));  // the template's own placement
  auto& bArm = *b.Find("Arm")->GetComponent<KindsProbe>();
  // RigA's override to 40 stayed with RigA.
  EXPECT_EQ(bArm.count, 2);
  // The template wrote the reference as "Rig", yet it leads to this copy although the copy has
  // another name.
  EXPECT_EQ(bArm.target.Get(), &b);
  EXPECT_EQ(b.GetComponent<KindsProbe>()->label, "");

  // The template itself is untouched, belongs to no scene and never ran a callback.
  Handle<Object> tmpl = world->Service<AssetCache>().Load<Object>("Templates/Rig");
  EXPECT_EQ(tmpl->GetScene(), nullptr);
  auto& tArm = *tmpl->Find("Arm")->GetComponent<KindsProbe>();
  EXPECT_EQ(tArm.count, 2);
  // References within the template still lead to its own objects after two copies were made from
  // it.
  EXPECT_EQ(tArm.target.Get(), tmpl.Get());
  EXPECT_EQ(tmpl->GetComponent<KindsProbe>()->target.Get(), tmpl->Find("Arm/Hand").Get());
  EXPECT_EQ(tmpl->GetComponent<KindsProbe>()->awakeCalls, 0);
  // OnFieldsApplied does run on the template when it is loaded; it is Awake that must wait for a
  // live object.
  EXPECT_EQ(tmpl->GetComponent<KindsProbe>()->appliedCalls, 1);

  // Each copy got OnFieldsApplied once, after its overrides; awake ran at go-live.
  EXPECT_EQ(aRoot.appliedCalls, 1);
  // A counter carried over from the template, whose own stands at 1, would read 2 here. Copies
  // therefore start it afresh.
  EXPECT_EQ(aArm.appliedCalls, 1);
  EXPECT_EQ(aRoot.awakeCalls, 1);
  EXPECT_EQ(aArm.awakeCalls, 1);  // disabled behaviours wake too

  // Instantiating the template at run time remaps the same way and names the copy "(Clone)".
  Object& c = Instantiate(*tmpl);
  EXPECT_EQ(c.Name(), "Rig(Clone)");
  EXPECT_EQ(c.GetComponent<KindsProbe>()->target.Get(), c.Find("Arm/Hand").Get());
}

TEST_F(ContentFields, TemplatesMayBeInstancesOfOtherTemplates) {
  // The root of this template is itself an instance of Rig, with its own name, scale and override
  // on top.
  dir_.Write("Templates/BigRig.template.json", R"({"template": "Templates/Rig", "name": "BigRig", "scale": [3, 3, 3],
    "overrides": [{"path": "Arm", "component": "KindsProbe", "field": "count", "value": 9}]})");
  // No name is given, so the object is found under the one the template sets, BigRig.
  dir_.Write("Scenes/Rigs.scene.json", R"({"objects": [{"template": "Templates/BigRig"}]})");
  auto world = MakeContentWorld(dir_.Root());
  ASSERT_TRUE(world->LoadSceneNow("Rigs"));
  Object& big = *world->ActiveScene().Find("BigRig");
  EXPECT_EQ(big.LocalScale(), Vec3(3, 3, 3));
  EXPECT_EQ(big.Find("Arm")->GetComponent<KindsProbe>()->count, 9);
  // The reference written in Rig has been carried through two levels of copying, into BigRig and
  // from there into the scene, and must end at the Hand of the last copy.
  EXPECT_EQ(big.GetComponent<KindsProbe>()->target.Get(), big.Find("Arm/Hand").Get());
}

}  // namespace
