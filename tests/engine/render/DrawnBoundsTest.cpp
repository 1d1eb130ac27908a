#include "engine/render/DrawnBounds.h"

#include <gtest/gtest.h>

#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Screen.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

class DrawnBoundsTest : public ::testing::Test {
 protected:
  Object& Cube(const std::string& name, Vec3 at, Vec3 scale, Object* parent = nullptr) {
    Object& o = world.ActiveScene().CreateObject(name);
    if (parent) o.SetParent(parent);
    o.SetPosition(at);
    o.SetLocalScale(scale);
    o.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>("Cube", PrimitiveType::Cube);
    o.AddComponent<MeshRenderer>();
    return o;
  }
  World world;
};

TEST_F(DrawnBoundsTest, TheBoxSpansTheDrawnMeshesOfAnObjectAndItsChildren) {
  Screen::SetSize(540, 960);
  Object& eye = world.ActiveScene().CreateObject("Eye");
  eye.SetTag("MainCamera");
  eye.SetPosition({0, 0, -10});
  Camera& camera = eye.AddComponent<Camera>();
  Object& body = Cube("Body", {0, 0, 0}, {2, 2, 2});
  Object& arm = Cube("Arm", {3, 0, 0}, {1, 1, 1}, &body);

  auto world_box = DrawnWorldBounds(body);
  ASSERT_TRUE(world_box);
  EXPECT_NEAR(world_box->Min().x, -1, 1e-4);
  EXPECT_NEAR(world_box->Max().x, 4, 1e-4);  // the arm: a unit cube at x 3 under a body of scale 2
  // The screen box is the projection of those corners: centred on the body's middle in y.
  auto screen = DrawnScreenBounds(body, camera);
  ASSERT_TRUE(screen);
  const Vec3 left = camera.WorldToScreenPoint({-1, 0, -1});
  const Vec3 right = camera.WorldToScreenPoint({4, 0, -1});
  EXPECT_NEAR(screen->min.x, left.x, 0.5);
  EXPECT_NEAR(screen->max.x, right.x, 0.5);
  EXPECT_NEAR(screen->Center().y, 480, 0.5);

  // What is not drawn does not count: a hidden child, a renderer turned off, nothing at all.
  arm.SetActive(false);
  EXPECT_NEAR(DrawnWorldBounds(body)->Max().x, 1, 1e-4);
  body.GetComponent<MeshRenderer>()->enabled = false;
  EXPECT_FALSE(DrawnWorldBounds(body));
  EXPECT_FALSE(DrawnScreenBounds(body, camera));
  // Behind the camera, nothing is seen.
  Object& behind = Cube("Behind", {0, 0, -20}, {1, 1, 1});
  EXPECT_FALSE(DrawnScreenBounds(behind, camera));
}

}  // namespace
