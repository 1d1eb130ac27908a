// The rig's moves zoom the main camera: in on the head for the stages played
// in the seated pose, back out for the top cut and the plank.

#include "engine/render/Camera.h"
#include "tests/support/SalonFixture.h"

using namespace salon;
using salon::test::SalonFixture;

namespace {

class CameraZoom : public SalonFixture {
 protected:
  float Fov() { return engine::Camera::Main()->fieldOfView; }
  // Frames for a zoom to finish, with a margin.
  static constexpr int kZoomFrames = static_cast<int>(CamManager::kZoomSeconds * 60) + 5;
};

TEST_F(CameraZoom, TheSeatedPoseZoomsInOnTheHeadAndTheNextMovesZoomBackOut) {
  NewVisit();
  ToPreview();
  EXPECT_FLOAT_EQ(Fov(), 60);
  Tap("Canvas/AcceptCustomer/Yes");
  ASSERT_TRUE(RunUntil([&] { return Find("Canvas/Transition").ActiveInHierarchy(); }));
  Frames(1);
  const float early = Fov();
  EXPECT_LT(early, 60);
  EXPECT_GT(early, 24);
  Frames(kZoomFrames);
  EXPECT_FLOAT_EQ(Fov(), 24);
  for (const char* state : {"ToTopHeadHairCut", "ToCutOnPlanche"}) {
    SCOPED_TRACE(state);
    cam().GoTo("ToHairCut");
    Frames(kZoomFrames);
    cam().GoTo(state);
    Frames(kZoomFrames);
    EXPECT_FLOAT_EQ(Fov(), 60);
  }
}

}  // namespace
