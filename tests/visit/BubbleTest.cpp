// The wish bubble in the game's own salon and in the all-in-one salon: a
// speech bubble whose caption stands in a band of its own, above the picture
// of the wanted cut and never over it; its tail towards the customer; the copy
// of the customer seen from the front when the bubble first shows; and, in the
// small bubble of a boy's stages, the picture still opaque on the see-through card.

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/Image.h"
#include "singlecontroller/GameManager.h"
#include "tests/minigames/DrawnGeometry.h"
#include "tests/support/SalonFixture.h"

using salon::test::Inside;
using salon::test::SalonFixture;

namespace {

class Bubble : public SalonFixture {
 protected:
  engine::Rect On(const std::string& path) { return engine::ScreenRect(Find(path)); }
  // Return whether the caption sits in the card, above the picture and clear of it.
  void ExpectCaptionInItsBand() {
    const engine::Rect card = On("Canvas/Bulle/Frame"), caption = On("Canvas/Bulle/Frame/Label"),
                       picture = On("Canvas/Bulle/Frame/Picture");
    EXPECT_TRUE(Inside(caption, card));
    EXPECT_TRUE(Inside(picture, card));
    EXPECT_GE(caption.y, picture.y + picture.height) << "the caption stands above the picture";
  }
  // Return the angle between the preview figure's front and the way to the camera that draws it.
  static float AngleFromTheFront(const engine::Object& figure, const engine::Object& camera) {
    glm::vec3 front = figure.Rotation() * glm::vec3(0, 0, 1), to = camera.Position() - figure.Position();
    front.y = to.y = 0;
    return glm::degrees(std::acos(glm::dot(glm::normalize(front), glm::normalize(to))));
  }
};

TEST_F(Bubble, TheSalonsBubbleCaptionsThePictureFromItsOwnBandPointsAtTheCustomerAndFirstShowsTheCopysFace) {
  NewVisit();
  ToPreview();
  EXPECT_LT(AngleFromTheFront(*manager().actualPreview, Find("RotatorPreview/PreviewCamera")), 15);
  Frames(30);  // the bubble has popped in
  ExpectCaptionInItsBand();
  EXPECT_EQ(Find("Canvas/Bulle/Frame/Picture").GetComponent<engine::Image>()->color.a, 1.f);
  // The customer's head is below the card, on the side of its tail (the right).
  const engine::Rect card = On("Canvas/Bulle/Frame");
  const engine::Vec3 head = engine::Camera::Main()->WorldToScreenPoint(manager().HairRepository->Position());
  EXPECT_LT(head.y, card.y);
  EXPECT_GT(head.x, card.x + card.width / 2);
}

TEST_F(Bubble, TheSmallBubbleKeepsThePictureOpaqueOnItsSeeThroughCardAndTheCaptionInItsBand) {
  NewVisit();
  ToPreview();
  Tap("Canvas/AcceptCustomer/Yes");
  ui().MiniBulle();
  Frames(1);
  EXPECT_EQ(Find("Canvas/Bulle/Frame").GetComponent<engine::Image>()->color.a, 0.7f);
  EXPECT_EQ(Find("Canvas/Bulle/Frame/Picture").GetComponent<engine::Image>()->color.a, 1.f);
  ExpectCaptionInItsBand();
  const engine::Rect card = On("Canvas/Bulle/Frame");
  EXPECT_TRUE(Inside(card, engine::Rect{0, 0, static_cast<float>(engine::Screen::Width()),
                                        static_cast<float>(engine::Screen::Height())}));
}

TEST_F(Bubble, TheAllInOneSalonsBubbleFirstShowsTheCopysFace) {
  ASSERT_TRUE(world.LoadSceneNow("Demo"));
  ASSERT_TRUE(RunUntil([&] { return Find("Canvas/AcceptCustomer").ActiveInHierarchy(); }));
  auto gm = world.ActiveScene().FindObjectOfType<salon::GameManager>();
  EXPECT_LT(AngleFromTheFront(*gm->preview, Find("PreviewPoint/PreviewCamera")), 15);
  Frames(30);
  ExpectCaptionInItsBand();
}

}  // namespace
