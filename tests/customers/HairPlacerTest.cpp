// The hair painting tool, against real colliders, ray casts from the main
// camera and the pointer.

#include "customers/HairPlacer.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/world/World.h"

using namespace salon;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr double kDt = 0.1;

class HairPlacerTool : public ::testing::Test {
 protected:
  HairPlacerTool() {
    engine::RegisterTypes<HairPlacer>();
    engine::Random::Seed(3);
    engine::Object& cam = scene().CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<engine::Camera>();
    cam.SetPosition({0, 0, -10});
    // A 2-unit box at the origin: the camera looks at its face at z = -1.
    target.SetPosition({0, 0, 0});
    target.AddComponent<engine::BoxCollider>().SetSize({2, 2, 2});
    tuft.SetPosition({50, 50, 50});
    tuft.SetLocalScale({1, 1, 0.5f});
    scene().CreateObject("Strand", &tuft);
    placer.mesh = tuft;
    placer.randomOrientation = false;
  }

  engine::Scene& scene() { return world.ActiveScene(); }
  engine::InputSystem& input() { return world.Service<engine::InputSystem>(); }
  Vec2 Centre() const {
    return {static_cast<float>(world.Settings().screenWidth) / 2, static_cast<float>(world.Settings().screenHeight) / 2};
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
  int Copies() const { return tool.ChildCount(); }

  engine::World world;
  engine::Object& target = scene().CreateObject("Head");
  engine::Object& tuft = scene().CreateObject("Tuft");  // the template placed (no collider)
  engine::Object& tool = scene().CreateObject("Placer");
  HairPlacer& placer = tool.AddComponent<HairPlacer>();
};

TEST_F(HairPlacerTool, ACopyStandsOnTheSurfaceFacingOutTurnedAndScaled) {
  struct Case {
    bool randomScale;
    Vec3 lossyScale;  // the template's (1, 1, 0.5) times the factors
  } cases[] = {{false, {3, 3, 1.5f}}, {true, {2, 3, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.randomScale);
    placer.scale = 3;
    placer.randomScale = c.randomScale;
    placer.minScaleX = placer.maxScaleX = 2;
    placer.minScaleY = placer.maxScaleY = 3;
    placer.minScaleZ = placer.maxScaleZ = 4;
    placer.baseZ = 30;  // a turn about the copy's own forward axis
    placer.rotCam = 90;  // the tool's object is turned: copies keep their world placement
    input().PressAt(Centre());
    Frames(1);
    input().Release();
    Frames(1);
    ASSERT_EQ(Copies(), 1);
    engine::Object& copy = tool.GetChild(0);
    EXPECT_EQ(placer.toSpawn.Get(), &copy);
    EXPECT_EQ(copy.Name(), "Tuft(Clone)");
    EXPECT_EQ(copy.ChildCount(), 1);
    EXPECT_LT(glm::distance(copy.Position(), Vec3(0, 0, -1)), 1e-3f);
    EXPECT_LT(glm::distance(copy.Forward(), Vec3(0, 0, -1)), 1e-3f) << "forward along the surface normal";
    EXPECT_NEAR(glm::dot(copy.Up(), Vec3(0, 1, 0)), std::cos(glm::radians(30.0f)), 1e-3f);
    EXPECT_LT(glm::distance(copy.LossyScale(), c.lossyScale), 1e-3f);
    engine::Destroy(copy);
    Frames(1);
  }
}

TEST_F(HairPlacerTool, PlacesOneCopyPerDelayWhileThePointerIsHeld) {
  struct Case {
    float delay;
    int heldFrames;
    int copies;
  } cases[] = {
      {0, 5, 5},       // one per frame
      {-1, 4, 4},
      {0.25f, 9, 3},   // 0.1 s frames: the wait runs out on every third frame, the first one included
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    // A fresh tool each time: its wait starts at `delay`.
    engine::Object& t = scene().CreateObject("Placer " + std::to_string(c.delay));
    auto& p = t.AddComponent<HairPlacer>();
    p.mesh = tuft;
    p.delay = c.delay;
    Frames(1);  // starts the tool
    input().PressAt(Centre());
    Frames(c.heldFrames);
    EXPECT_EQ(t.ChildCount(), c.copies);
    input().Release();
    Frames(5);
    EXPECT_EQ(t.ChildCount(), c.copies) << "nothing once released";
    engine::Destroy(t);
  }
}

TEST_F(HairPlacerTool, AMissStillRestartsTheWaitAndTheRayReachesAThousandUnits) {
  placer.delay = 0.25f;
  Frames(1);
  input().PressAt({0, 0});  // the corner: nothing under the pointer
  Frames(3);                // the wait runs out on the third frame, on a miss
  EXPECT_EQ(Copies(), 0);
  input().MoveTo(Centre());
  Frames(2);
  EXPECT_EQ(Copies(), 0) << "the wait started again at the miss";
  Frames(1);
  EXPECT_EQ(Copies(), 1);

  placer.delay = 0;
  target.SetPosition({0, 0, 1005});  // beyond the reach from the camera's near plane
  Frames(4);
  EXPECT_EQ(Copies(), 1);
}

TEST_F(HairPlacerTool, TheToolKeepsItsYTurnAndItsOwnXAndZ) {
  tool.SetEulerAngles({10, 50, 20});
  placer.rotCam = 90;
  Frames(1);
  EXPECT_LT(glm::distance(tool.EulerAngles(), Vec3(10, 90, 20)), 1e-2f);
}

TEST_F(HairPlacerTool, TheRandomTurnIsAddedOrSubtractedAsAWhole) {
  placer.baseX = placer.baseY = placer.baseZ = 100;
  placer.randomX = 40;
  placer.randomY = 20;
  placer.randomZ = 60;
  placer.randomOrientation = true;
  int added = 0, subtracted = 0;
  for (int i = 0; i < 200; ++i) {
    Frames(1);
    const Vec3 r = placer.orientation - Vec3(100);
    if (r.x == 0 && r.y == 0 && r.z == 0) continue;
    EXPECT_TRUE((r.x >= 0 && r.y >= 0 && r.z >= 0) || (r.x <= 0 && r.y <= 0 && r.z <= 0))
        << r.x << " " << r.y << " " << r.z;
    EXPECT_LE(std::abs(r.x), 40.0f);
    EXPECT_LE(std::abs(r.y), 20.0f);
    EXPECT_LE(std::abs(r.z), 60.0f);
    (r.x + r.y + r.z > 0 ? added : subtracted)++;
  }
  EXPECT_GT(added, 50);
  EXPECT_GT(subtracted, 50);

  placer.randomOrientation = false;
  Frames(1);
  EXPECT_EQ(placer.orientation, Vec3(100));
}

TEST_F(HairPlacerTool, NoMeshToPlaceIsAnErrorLineAndTheToolGoesOn) {
  placer.mesh = {};
  engine::LogCapture log;
  input().PressAt(Centre());
  Frames(1);
  EXPECT_EQ(Copies(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "mesh is not set"));
  placer.mesh = tuft;
  Frames(1);
  EXPECT_EQ(Copies(), 1);
}

}  // namespace
