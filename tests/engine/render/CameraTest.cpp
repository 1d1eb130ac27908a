/*
 * Checks how a camera turns screen points into world points and rays and back, how its matrices
 * agree with that mapping, and which camera Camera::Main picks. The fixture gives each test its
 * own World, and MakeCamera puts cameras into its active scene. No test hands a camera the screen
 * size: it is set through Screen or the world's settings, and the next call on the camera must
 * already follow it. Expected angles are worked out in the tests from tangents, so they check the
 * camera's results independently.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/Screen.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

// Measures the error of all three components together. Pixel comparisons pass a looser eps,
// because their values run into the hundreds.
bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) { return glm::distance(a, b) < eps; }

class CameraTest : public ::testing::Test {
 protected:
  // The object in the world's active scene holds the camera, so the reference is good only while
  // that object lives. With main false the tag is left alone, giving a camera that Camera::Main
  // must pass over.
  Camera& MakeCamera(const std::string& name = "cam", bool main = true) {
    Object& o = world.ActiveScene().CreateObject(name);
    if (main) o.SetTag("MainCamera");
    return o.AddComponent<Camera>();
  }
  World world;
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  EXPECT_FALSE(Camera::Main());
  MakeCamera("untagged", false);
  EXPECT_FALSE(Camera::Main());
  Camera& first = MakeCamera("first");
  Camera& second = MakeCamera("second");
  EXPECT_EQ(Camera::Main().Get(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main().Get(), &second);
  first.SetEnabled(true);
  EXPECT_EQ(Camera::Main().Get(), &first) << "scene order, not enabling order";
  first.GetObject().SetActive(false);
  EXPECT_EQ(Camera::Main().Get(), &second);
  // The first camera's object is still inactive, so this removes the last candidate; the enabled
  // but untagged camera must not step in.
  second.GetObject().SetTag("Untagged");
  EXPECT_FALSE(Camera::Main());
}

TEST_F(CameraTest, ScreenToWorldAndBackRoundTrips) {
  Camera& cam = MakeCamera();
  cam.fieldOfView = 50;
  cam.GetObject().SetPosition({1, 2, -5});
  cam.GetObject().SetEulerAngles({20, 30, 10});
  // The third component is the depth along the view. The last point lies outside the 540 x 960
  // screen, so the mapping must not clamp.
  const Vec3 screens[] = {{270, 480, 3}, {0, 0, 1}, {540, 960, 10}, {100, 800, 0.5f}, {-50, 1200, 7}};
  for (Vec3 s : screens) {
    Vec3 w = cam.ScreenToWorldPoint(s);
    EXPECT_TRUE(Near(cam.WorldToScreenPoint(w), s, 1e-2f)) << s.x << "," << s.y << "," << s.z;
  }
  const Vec3 worlds[] = {{0, 0, 0}, {3, -1, 4}, {1, 2, 10}};
  for (Vec3 w : worlds) EXPECT_TRUE(Near(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(w)), w));
}

TEST_F(CameraTest, TheScreenCentreLooksAlongForwardAndTheTopEdgeAtHalfTheFieldOfView) {
  Camera& cam = MakeCamera();
  cam.fieldOfView = 60;
  cam.nearClipPlane = 0.5f;
  cam.GetObject().SetEulerAngles({0, 90, 0});  // looking along +x
  const float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
  Ray centre = cam.ScreenPointToRay({w / 2, h / 2});
  EXPECT_TRUE(Near(centre.direction, {1, 0, 0}, 1e-5f));
  EXPECT_TRUE(Near(centre.origin, {0.5f, 0, 0}, 1e-5f)) << "starts on the near plane";
  Ray top = cam.ScreenPointToRay({w / 2, h});
  // The camera is level and the direction has unit length, so the arcsine of y is the angle above
  // the horizon: half of 60 degrees.
  EXPECT_NEAR(std::asin(top.direction.y) * 57.2957795f, 30, 1e-3f);
  Ray right = cam.ScreenPointToRay({w, h / 2});
  EXPECT_LT(right.direction.z, 0) << "turned to look along +x, the camera's right is world -z";
}

TEST_F(CameraTest, AspectFollowsTheScreenSizeSetByTheFrontEnd) {
  Camera& cam = MakeCamera();
  EXPECT_FLOAT_EQ(cam.Aspect(), 540.0f / 960.0f);
  Screen::SetSize(1000, 500);
  EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
  EXPECT_THROW(Screen::SetSize(0, 10), Error);
  // Drops the 1000 x 500 override so that the world's settings count again: 300 / 600 gives 0.5.
  Screen::ResetSize();
  world.MutableSettings().screenWidth = 300;
  world.MutableSettings().screenHeight = 600;
  EXPECT_FLOAT_EQ(cam.Aspect(), 0.5f);
}

TEST_F(CameraTest, ViewAndProjectionMapTheFrustumToClipSpace) {
  Camera& cam = MakeCamera();
  cam.nearClipPlane = 1;
  cam.farClipPlane = 100;
  cam.GetObject().SetPosition({0, 0, -10});
  const Mat4 vp = cam.ProjectionMatrix() * cam.ViewMatrix();
  auto ndc = [&](Vec3 p) {
    Vec4 c = vp * Vec4(p, 1);
    return Vec3(c) / c.w;
  };
  // From z = -10, the near plane at distance 1 lies at z = -9 and the far plane at distance 100 at
  // z = 90. They map to -1 and 1.
  EXPECT_NEAR(ndc({0, 0, -9}).z, -1, 1e-4f);
  EXPECT_NEAR(ndc({0, 0, 90}).z, 1, 1e-4f);
  // The projection agrees with the screen mapping.
  const Vec3 world(2, 1, 5);
  Vec3 n = ndc(world), s = cam.WorldToScreenPoint(world);
  // Maps -1..1 onto 0..width. The height below works alike without a flip, so screen y grows
  // upwards.
  EXPECT_NEAR((n.x + 1) * 0.5f * static_cast<float>(Screen::Width()), s.x, 1e-2f);
  EXPECT_NEAR((n.y + 1) * 0.5f * static_cast<float>(Screen::Height()), s.y, 1e-2f);
  // Screen depth is the distance along the view, 5 - (-10) = 15, not the clip-space depth.
  EXPECT_NEAR(s.z, 15, 1e-4f);
}

// The angle of a ray through a screen point, in degrees from the view direction, in the plane of `axis`.
float AngleDeg(const Ray& r, float (*axis)(Vec3)) { return std::atan2(axis(r.direction), r.direction.z) * 57.2957795f; }
// Chooses the horizontal plane for AngleDeg, as Yof does the vertical one. AngleDeg measures
// against world z, so the camera must be unturned.
float Xof(Vec3 v) { return v.x; }
float Yof(Vec3 v) { return v.y; }

TEST_F(CameraTest, ATallerScreenKeepsTheReferenceHorizontalAngleAndWidensTheVerticalOne) {
  Camera& cam = MakeCamera();
  cam.fieldOfView = 60;
  ASSERT_FLOAT_EQ(Camera::ReferenceAspect(), 1080.0f / 1920.0f) << "the project's reference resolution";
  // The aspect scales the tangent, not the angle: tan 30 is 0.577, times 9/16 is 0.325, which
  // gives about 18 degrees each side, 36 in all.
  const float horizontal = 2 * std::atan(std::tan(30 / 57.2957795f) * 9.0f / 16.0f) * 57.2957795f;
  EXPECT_NEAR(cam.VerticalFieldOfView(), 60, 1e-3f) << "540 x 960 is the reference shape";
  EXPECT_NEAR(cam.HorizontalFieldOfView(), horizontal, 1e-3f);
  for (auto [w, h] : {std::pair{720, 1560}, {1080, 2400}, {1080, 2520}, {1080, 1920}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Screen::SetSize(w, h);
    EXPECT_NEAR(cam.HorizontalFieldOfView(), horizontal, 1e-3f);
    // 1080 x 1920 is the reference shape and stays at 60; 720 x 1560 widens to about 70.3.
    EXPECT_GE(cam.VerticalFieldOfView(), 60 - 1e-3f);
    // The edges of the screen are where the angles say, for the rays and for the drawing alike.
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    EXPECT_NEAR(AngleDeg(cam.ScreenPointToRay({fw, fh / 2}), Xof), horizontal / 2, 1e-2f);
    EXPECT_NEAR(AngleDeg(cam.ScreenPointToRay({fw / 2, fh}), Yof), cam.VerticalFieldOfView() / 2, 1e-2f);
    const Vec3 p(1.3f, -2.1f, 6);
    const Vec4 c = cam.ProjectionMatrix() * cam.ViewMatrix() * Vec4(p, 1);
    const Vec3 s = cam.WorldToScreenPoint(p);
    EXPECT_NEAR((c.x / c.w + 1) * 0.5f * fw, s.x, 1e-2f);
    EXPECT_NEAR((c.y / c.w + 1) * 0.5f * fh, s.y, 1e-2f);
    EXPECT_TRUE(Near(cam.ScreenToWorldPoint(s), p, 1e-3f));
  }
  // A point at the right edge of the reference screen is at the right edge of every taller one.
  Screen::ResetSize();
  // Only x matters here; the height and depth are arbitrary.
  const Vec3 edge = cam.ScreenToWorldPoint({540, 300, 5});
  Screen::SetSize(720, 1560);
  EXPECT_NEAR(cam.WorldToScreenPoint(edge).x, 720, 1e-2f);
}

TEST_F(CameraTest, AWiderScreenKeepsTheVerticalAngle) {
  Camera& cam = MakeCamera();
  cam.fieldOfView = 74;
  Screen::SetSize(1000, 1000);
  EXPECT_NEAR(cam.VerticalFieldOfView(), 74, 1e-3f);
  // The screen stays square, but against a 2:1 reference it now counts as narrow, so the
  // horizontal angle is held at about 112.9 degrees instead.
  world.MutableSettings().referenceWidth = 1000;
  world.MutableSettings().referenceHeight = 500;
  EXPECT_FLOAT_EQ(Camera::ReferenceAspect(), 2.0f);
  EXPECT_GT(cam.VerticalFieldOfView(), 74) << "narrower than a landscape reference: widened";
  EXPECT_NEAR(cam.HorizontalFieldOfView(), 2 * std::atan(std::tan(37 / 57.2957795f) * 2) * 57.2957795f, 1e-3f);
}

}  // namespace
