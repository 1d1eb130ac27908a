// The customer's face in the game's own salon: it blinks and drools while the
// customer waits, pulls the clipper face while the clipper is on the head
// during the shave, and comes back to rest. What is checked is what the head
// draws: the texture of the material on the head's "Face" decal.

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "customers/FaceRelay.h"
#include "customers/PeopleAnim.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Log.h"
#include "tests/minigames/BoyVisitFixture.h"

using namespace salon;
using salon::test::BoyVisit;

namespace {

class SalonFace : public BoyVisit {
 protected:
  PeopleAnim& anim() { return *manager().actualCustomer->GetComponentInChildren<PeopleAnim>(); }
  // Return the renderer of a figure's head child `name`.
  static engine::Renderer& HeadPart(engine::Object& head, const std::string& name) {
    return *head.FindChild(name)->GetComponent<engine::Renderer>();
  }
  // Return the name of the texture that a figure's face decal draws.
  static std::string Drawn(engine::Object& head) {
    auto t = HeadPart(head, "Face").GetSharedMaterial()->MainTexture();
    return t ? t->Name() : "none";
  }
  std::string CustomerFace() { return Drawn(*manager().HairRepository); }
  std::string Rest() { return anim().textBase->Name(); }
  static bool In(const PeopleAnim::Frames& frames, const std::string& name) {
    return std::any_of(frames.begin(), frames.end(), [&](const auto& t) { return t->Name() == name; });
  }
  // Press on the head once the clipper is back at rest, and hold until it has reached the head.
  void HoldUntilOnHead() {
    pointer().TapAt(HeadOnScreen());
    ASSERT_TRUE(RunUntil([&] { return shave().startShaving && shave().avanceClipper; }, 60));
    pointer().PressAt(HeadOnScreen());
    ASSERT_TRUE(RunUntil([&] { return !shave().avanceClipper; }, 300));
  }
};

TEST_F(SalonFace, WhileWaitingTheCustomerBlinksThenDroolsAndComesBackToRestWithThePreviewStill) {
  NewVisit();
  engine::Object& head = *manager().HairRepository;
  // The head draws the animated material over the customer's own skin.
  EXPECT_EQ(HeadPart(head, "Face").GetSharedMaterial(), anim().matPeople);
  EXPECT_EQ(HeadPart(head, "Skull").GetSharedMaterial()->MainTexture(), manager().customer()->headText());
  EXPECT_EQ(CustomerFace(), Rest());

  std::vector<std::string> seen;
  std::vector<std::string> preview;
  for (int i = 0; i < 300; ++i) {  // five seconds: the intro, then the talk with the preview
    Frames(1);
    if (seen.empty() || seen.back() != CustomerFace()) seen.push_back(CustomerFace());
    if (manager().actualPreview) preview.push_back(Drawn(*manager().previewHairRepository));
  }
  // Shut, open again, a drool, then the rest face: at least once in that order.
  auto at = [&](auto from, auto pred) { return std::find_if(from, seen.end(), pred); };
  auto shut = at(seen.begin(), [&](const auto& n) { return n == anim().yeux.back()->Name(); });
  ASSERT_NE(shut, seen.end()) << "no blink in five seconds of waiting";
  auto drool = at(shut, [&](const auto& n) { return In(anim().bave, n); });
  ASSERT_NE(drool, seen.end());
  EXPECT_NE(at(drool, [&](const auto& n) { return n == Rest(); }), seen.end());

  // The preview wears the rest face throughout, on a material of its own.
  ASSERT_FALSE(preview.empty());
  EXPECT_TRUE(std::all_of(preview.begin(), preview.end(), [&](const auto& n) { return n == Rest(); }));
  EXPECT_NE(HeadPart(*manager().previewHairRepository, "Face").GetSharedMaterial(), anim().matPeople);
}

TEST_F(SalonFace, TheClipperFaceIsOnWhileTheClipperIsOnTheHeadAndGoesBackAtRest) {
  SeatBoy();
  ClosePanel(100);
  EXPECT_EQ(CustomerFace(), Rest());
  HoldUntilOnHead();
  Frames(5);
  EXPECT_EQ(CustomerFace(), anim().visageTondeuse.back()->Name());
  Frames(10);  // climbing: the face stays pulled
  EXPECT_EQ(CustomerFace(), anim().visageTondeuse.back()->Name());
  pointer().Release();
  ASSERT_TRUE(RunUntil([&] { return shave().ShavePosOK; }, 60));
  Frames(5);
  EXPECT_EQ(CustomerFace(), Rest());
  EXPECT_FALSE(anim().visage);
  // The next climb pulls it again.
  pointer().PressAt(HeadOnScreen());
  ASSERT_TRUE(RunUntil([&] { return !shave().avanceClipper; }, 300));
  Frames(5);
  EXPECT_EQ(CustomerFace(), anim().visageTondeuse.back()->Name());
}

TEST_F(SalonFace, TheShaveEndingWithTheClipperOnTheHeadBringsTheFaceBack) {
  SeatBoy();
  ClosePanel(100);
  HoldUntilOnHead();
  Frames(3);
  ASSERT_EQ(CustomerFace(), anim().visageTondeuse.back()->Name());
  shave().count = 36;  // the chair's turn is complete: the next step finishes
  Frames(5);
  EXPECT_FALSE(shave().shaving);
  EXPECT_EQ(CustomerFace(), Rest());
  pointer().Release();
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 120));
  EXPECT_EQ(CustomerFace(), Rest());
}

TEST_F(SalonFace, AFigureWithoutAFaceAnimationIsShavedWithoutAnError) {
  SeatBoy();
  engine::Destroy(&anim());
  Frames(1);
  engine::LogCapture log;
  ClosePanel(100);
  ShaveByHand();
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 120));
  EXPECT_EQ(log.ErrorCount(), 0);
  EXPECT_GT(manager().scores[0], 9.0f);
}

TEST(FaceRelayTest, PassesTheFaceEventsToTheBodyAndIgnoresThemWithoutAFace) {
  engine::World world;
  engine::LogCapture log;
  engine::Object& root = engine::CreateObject("Figure");
  auto& relay = root.AddComponent<FaceRelay>();
  relay.Eyes();  // no face anywhere: nothing, no error
  EXPECT_EQ(log.ErrorCount(), 0);

  engine::Object& body = engine::CreateObject("Body", &root);
  auto& mesh = body.AddComponent<engine::SkinnedMeshRenderer>();
  auto rest = std::make_shared<engine::Texture>("rest", 1, 1, std::vector<uint8_t>{255, 255, 255, 255});
  auto shut = std::make_shared<engine::Texture>("shut", 1, 1, std::vector<uint8_t>{0, 0, 0, 255});
  auto face = std::make_shared<engine::Material>("Face");
  face->SetMainTexture(rest);
  mesh.SetSharedMaterials({std::make_shared<engine::Material>("Body"), face});
  auto& anim = body.AddComponent<PeopleAnim>();
  anim.yeux = {shut};
  root.SendMessage("Eyes");  // as the animation event does
  EXPECT_EQ(mesh.GetSharedMaterial(PeopleAnim::kFaceSlot)->MainTexture(), shut);
  EXPECT_EQ(log.ErrorCount(), 0);

  // Beside a face on the same object the event reaches the face once, and is not sent on again.
  auto& beside = body.AddComponent<FaceRelay>();
  int blinks = 0;
  const int id = engine::Events::AddListener([&](const nlohmann::json& e) {
    if (e.value("kind", "") == "message" && e.value("name", "") == "Eyes") ++blinks;
  });
  body.SendMessage("Eyes");
  beside.Eyes();
  engine::Events::RemoveListener(id);
  EXPECT_EQ(blinks, 1);
}

}  // namespace
