// Renderers and materials: shared materials never copy, a renderer's own
// material is a copy made on first access, assignment stores as given.

#include <gtest/gtest.h>

#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

class Renderers : public ::testing::Test {
 protected:
  World world;
  // Built anew for each test, since the fixture is, so recolouring it in one test cannot affect
  // another.
  std::shared_ptr<Material> hair = std::make_shared<Material>("Hair");
  MeshRenderer& Make(const std::string& name) {
    auto& r = world.ActiveScene().CreateObject(name).AddComponent<MeshRenderer>();
    r.SetSharedMaterial(hair);
    return r;
  }
};

TEST_F(Renderers, OwnCopyRecoloursOnlyThatRenderer) {
  hair->SetColor(Color(0.5f, 0.3f, 0.1f));
  MeshRenderer& a = Make("A");
  MeshRenderer& b = Make("B");
  EXPECT_EQ(a.GetSharedMaterial(), b.GetSharedMaterial());

  // This call also changes the renderer: the copy replaces the shared material in its slot.
  // Recolouring must go through the returned pointer, because hair no longer reaches this
  // renderer.
  std::shared_ptr<Material> mine = a.GetMaterial();
  mine->SetColor(Color(1, 0, 0));
  EXPECT_NE(mine, hair);
  EXPECT_EQ(mine->Name(), "Hair (Instance)");
  EXPECT_EQ(a.GetMaterial(), mine);        // made once
  EXPECT_EQ(a.GetSharedMaterial(), mine);  // and now in the slot
  EXPECT_EQ(b.GetSharedMaterial(), hair);
  EXPECT_EQ(b.GetSharedMaterial()->color, Color(0.5f, 0.3f, 0.1f));
  EXPECT_EQ(hair->color, Color(0.5f, 0.3f, 0.1f));
}

TEST_F(Renderers, SharedMaterialChangesShowEverywhereAndNeverCopy) {
  MeshRenderer& a = Make("A");
  MeshRenderer& b = Make("B");
  // The change is made to the one object both renderers point at, so B shows it without being
  // touched.
  a.GetSharedMaterial()->SetColor(Color(0, 1, 0));
  EXPECT_EQ(b.GetSharedMaterial()->color, Color(0, 1, 0));
  EXPECT_EQ(a.GetSharedMaterial(), hair);
}

TEST_F(Renderers, AssigningStoresAsGivenAndTheNextAskCopiesAgain) {
  MeshRenderer& a = Make("A");
  // Holding this pointer keeps the first copy alive after the slot is reassigned, so its name can
  // still be checked at the end.
  auto first = a.GetMaterial();
  auto other = std::make_shared<Material>("Other");
  a.SetMaterial(other);
  EXPECT_EQ(a.GetSharedMaterial(), other);
  // The assigned material is not this renderer's own copy, so asking for one copies again and
  // leaves the assigned material unchanged.
  auto second = a.GetMaterial();
  EXPECT_NE(second, other);
  EXPECT_EQ(second->Name(), "Other (Instance)");
  // Its own copy handed back is still its own: no copy of the copy.
  a.SetMaterial(second);
  EXPECT_EQ(a.GetMaterial(), second);
  // Another renderer given that copy makes its own.
  MeshRenderer& b = Make("B");
  // Ownership belongs to the pairing of renderer and material, not to the material alone. This one
  // is A's own copy, but B must treat it as shared, which is why the suffix appears twice.
  b.SetMaterial(second);
  EXPECT_EQ(b.GetMaterial()->Name(), "Other (Instance) (Instance)");
  EXPECT_EQ(first->Name(), "Hair (Instance)");
  EXPECT_EQ(hair->Name(), "Hair");
}

TEST_F(Renderers, SlotsOfASkinnedMesh) {
  auto body = std::make_shared<Material>("Body");
  auto face = std::make_shared<Material>("Face");
  auto& s = world.ActiveScene().CreateObject("Figure").AddComponent<SkinnedMeshRenderer>();
  s.SetSharedMaterials({body, face});
  EXPECT_EQ(s.MaterialCount(), 2);
  EXPECT_EQ(s.GetSharedMaterial(1), face);
  auto tex = std::make_shared<Texture>("Blink", 1, 1, std::vector<uint8_t>{0, 0, 0, 255});
  // Copying works slot by slot: only slot 1 gets a copy, and the texture set on it must reach
  // neither the original face nor slot 0.
  auto faceCopy = s.GetMaterial(1);
  faceCopy->SetMainTexture(tex);
  EXPECT_EQ(s.GetSharedMaterial(1)->GetTexture("_MainTex"), tex);
  EXPECT_EQ(face->MainTexture(), nullptr);
  EXPECT_EQ(s.GetSharedMaterial(0), body);  // slot 0 untouched

  // Puts the original back in place of the copy, so both slots hold shared materials again and the
  // call for all materials has to copy each of them.
  s.SetSharedMaterial(face, 1);
  EXPECT_EQ(s.GetSharedMaterials(), (std::vector<std::shared_ptr<Material>>{body, face}));
  auto all = s.GetMaterials();
  EXPECT_EQ(all[0]->Name(), "Body (Instance)");
  EXPECT_EQ(all[1]->Name(), "Face (Instance)");
}

TEST_F(Renderers, EmptyOrMissingSlotsRaiseTheEngineError) {
  // A new renderer has no slots at all, so even the default slot 0 is out of range for reading.
  auto& r = world.ActiveScene().CreateObject("Bare").AddComponent<MeshRenderer>();
  EXPECT_THROW(r.GetSharedMaterial(), Error);
  EXPECT_THROW(r.GetMaterial(), Error);
  EXPECT_THROW(r.SetSharedMaterial(hair, 3), Error);
  // Assigning null to slot 0 is accepted and creates the slot. Asking for its material then fails
  // as a null reference rather than as a missing slot.
  r.SetSharedMaterial(nullptr);
  EXPECT_THROW(r.GetMaterial(), NullReferenceError);
  r.SetMaterial(hair);  // slot 0 exists now
  EXPECT_EQ(r.GetSharedMaterial(), hair);
  EXPECT_THROW(r.GetSharedMaterial(1), Error);
}

TEST_F(Renderers, InstantiatingKeepsSharingUntilTheCopyAsks) {
  MeshRenderer& a = Make("A");
  a.GetObject().AddComponent<MeshFilter>().SetSharedMesh(std::make_shared<Mesh>("Cube", PrimitiveType::Cube));
  auto own = a.GetMaterial();
  // The source already owns its material, but that ownership must not pass to the clone. Otherwise
  // the clone's first request would return the same object, and recolouring one would recolour
  // both.
  Object& copy = Instantiate(a.GetObject());
  auto& c = *copy.GetComponent<MeshRenderer>();
  EXPECT_EQ(c.GetSharedMaterial(), own);  // the field was copied, the material was not
  EXPECT_NE(c.GetMaterial(), own);        // the copy's own material is its own
  EXPECT_EQ(copy.GetComponent<MeshFilter>()->SharedMesh(), a.GetObject().GetComponent<MeshFilter>()->SharedMesh());
}

TEST(Materials, TexturesByPropertyAndInstanceCopies) {
  Material m("Skin");
  auto t = std::make_shared<Texture>("T", 1, 1, std::vector<uint8_t>{1, 2, 3, 4});
  m.SetTexture("_BumpMap", t);
  EXPECT_TRUE(m.HasTexture("_BumpMap"));
  EXPECT_EQ(m.MainTexture(), nullptr);
  m.SetMainTexture(t);
  EXPECT_EQ(m.GetTexture(Material::kMainTex), t);
  auto copy = m.Instance();
  // Setting null removes the property. It is done on the copy to show that each material keeps its
  // own table of textures, even though the textures in it are shared.
  copy->SetTexture("_BumpMap", nullptr);
  EXPECT_FALSE(copy->HasTexture("_BumpMap"));
  EXPECT_TRUE(m.HasTexture("_BumpMap"));
  EXPECT_EQ(copy->MainTexture(), t);  // textures are shared, not copied
  // A 2 by 2 texture needs 2 * 2 * 4 = 16 bytes, so 3 bytes must be refused by the constructor.
  EXPECT_THROW(Texture("Bad", 2, 2, std::vector<uint8_t>(3)), Error);
}

}  // namespace
