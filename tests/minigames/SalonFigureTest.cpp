// The customer figure of the game's own salon, an instance of the made model:
// the body wears the customer's clothes texture, the hands and neck the
// customer's skin, and the face animation's slot never reaches them.

#include "customers/PeopleAnim.h"
#include "engine/assets/Material.h"
#include "engine/render/Renderer.h"
#include "tests/minigames/BoyVisitFixture.h"

using namespace salon;
using salon::test::BoyVisit;

namespace {

constexpr int kSkinSlot = 3;  // the model's hands and neck

class SalonFigure : public BoyVisit {};

TEST_F(SalonFigure, TheBodyWearsTheClothesAndTheSkinAndTheFaceFramesNeverReachTheHands) {
  NewVisit();
  ToPreview();  // the preview figure is made once the intro ends
  for (engine::Object* figure : {manager().actualCustomer.Get(), manager().actualPreview.Get()}) {
    ASSERT_NE(figure, nullptr);
    SCOPED_TRACE(figure->Name());
    // The head the visit dresses is the model's head bone, carrying the head's layers.
    EXPECT_EQ(manager().HeadNode(*figure).Name(), "basic_rig Head");
    EXPECT_TRUE(manager().HeadNode(*figure).FindChild("Skull"));
    auto body = figure->GetChild(1).GetComponent<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetSharedMaterial(0)->MainTexture(), manager().customer()->bodyText());
    EXPECT_EQ(body->GetSharedMaterial(kSkinSlot)->MainTexture(), manager().customer()->headText());
  }
  // The customer blinks while waiting: the face slot takes the animated material, the skin stays.
  auto body = manager().actualCustomer->GetChild(1).GetComponent<engine::SkinnedMeshRenderer>();
  PeopleAnim& anim = *body->GetObject().GetComponent<PeopleAnim>();
  ASSERT_TRUE(RunUntil([&] { return body->GetSharedMaterial(PeopleAnim::kFaceSlot) == anim.matPeople; }, 400));
  EXPECT_EQ(body->GetSharedMaterial(kSkinSlot)->MainTexture(), manager().customer()->headText());
  EXPECT_NE(body->GetSharedMaterial(kSkinSlot), anim.matPeople);
}

}  // namespace
