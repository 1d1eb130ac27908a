/*
 * Checks the rotation, interpolation and comparison helpers against values worked out by hand,
 * with angles in degrees. Rotations are mostly judged by what they do to a vector or by the angle
 * between them, since one rotation can be written in more than one way. Vectors are compared
 * through one shared helper with a tolerance, because trigonometry in floats seldom lands exactly
 * on the expected number.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"

using namespace engine;

namespace {

void ExpectVec(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Angles given to FromEuler and the equivalent ones ToEuler is expected to return, which can
// differ from the input.
struct EulerCase {
  Vec3 in;
  Vec3 readBack;
};

class EulerReadBack : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerReadBack, ReadsBackInZeroTo360) {
  ExpectVec(math::ToEuler(math::FromEuler(GetParam().in)), GetParam().readBack);
}

// Negative and over-full angles wrap by 360, so -30 reads 330 and 370 reads 10. An x past 90 comes
// back as another triple for the same rotation: 100 becomes 180 - 100 = 80, with y and z each
// turned by 180. Case names come from the position in this list, so inserting one in the middle
// renames those after it.
INSTANTIATE_TEST_SUITE_P(Angles, EulerReadBack,
                         ::testing::Values(EulerCase{{30, 45, 60}, {30, 45, 60}},
                                           EulerCase{{-90, 0, 0}, {270, 0, 0}},
                                           EulerCase{{100, 0, 0}, {80, 180, 180}},
                                           EulerCase{{0, -30, 0}, {0, 330, 0}},
                                           EulerCase{{0, 0, 370}, {0, 0, 10}},
                                           EulerCase{{90, 0, 0}, {90, 0, 0}},
                                           EulerCase{{10, 200, 300}, {10, 200, 300}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Rotation, FollowsTheLeftHandedAxes) {
  // +90 about y turns +z into +x; +90 about z turns +x into +y.
  ExpectVec(math::FromEuler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0});
  ExpectVec(math::FromEuler({0, 0, 90}) * Vec3(1, 0, 0), {0, 1, 0});
  // z first, then x, then y.
  Quat q = math::FromEuler({30, 40, 50});
  // The rightmost factor acts on a vector first. A quaternion and its negation are the same
  // rotation, so the dot product may be 1 or -1 and its absolute value is compared.
  Quat manual = math::AngleAxis(40, {0, 1, 0}) * math::AngleAxis(30, {1, 0, 0}) * math::AngleAxis(50, {0, 0, 1});
  EXPECT_NEAR(std::fabs(glm::dot(q, manual)), 1.0f, 1e-6f);
}

TEST(AngleLerp, TakesTheShortWayAroundTheCircle) {
  // The short way from 350 to 10 is +20, so halfway is 350 + 10 = 360. The result is not wrapped
  // back into 0 to 360.
  EXPECT_NEAR(math::LerpAngle(350, 10, 0.5f), 360, 1e-4f);  // through 0, not 180
  EXPECT_NEAR(math::LerpAngle(350, 10, 1.0f), 370, 1e-4f);
  EXPECT_NEAR(math::LerpAngle(10, 350, 0.5f), 0, 1e-4f);
  EXPECT_NEAR(math::LerpAngle(0, 90, 2.0f), 90, 1e-4f);  // factor clamped
  EXPECT_NEAR(math::DeltaAngle(0, 180), 180, 1e-4f);
  ExpectVec(math::LerpAngles({350, 0, 90}, {10, 90, 0}, 0.5f), {360, 45, 45});
}

TEST(Slerp, TurnsDirectionAndLerpsLength) {
  // Halfway between +x and +z is 45 degrees, giving the unit vector with both parts at the root of
  // one half, and the length is halfway from 2 to 4, so 3.
  ExpectVec(math::Slerp({2, 0, 0}, {0, 0, 4}, 0.5f), Vec3(std::sqrt(0.5f), 0, std::sqrt(0.5f)) * 3.0f);
  // A zero-length end is a plain lerp.
  ExpectVec(math::Slerp({0, 0, 0}, {0, 4, 0}, 0.25f), {0, 1, 0});
  ExpectVec(math::Slerp({4, 0, 0}, {0, 0, 0}, 0.25f), {3, 0, 0});
  // Factor clamped.
  ExpectVec(math::Slerp({1, 0, 0}, {0, 1, 0}, 3.0f), {0, 1, 0});
  // Opposite directions still turn through a half circle.
  EXPECT_NEAR(glm::length(math::Slerp({1, 0, 0}, {-1, 0, 0}, 0.5f)), 1.0f, 1e-4f);
}

TEST(Towards, NeverOvershoots) {
  ExpectVec(math::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
  ExpectVec(math::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
  // The two rotations are 90 degrees apart: a step of 30 stops 30 from the start, while a step of
  // 120 is more than is left and lands on the target.
  Quat a = math::Identity(), b = math::FromEuler({0, 90, 0});
  EXPECT_NEAR(math::Angle(math::RotateTowards(a, b, 30), a), 30, 1e-2f);
  EXPECT_NEAR(math::Angle(math::RotateTowards(a, b, 120), b), 0, 1e-2f);
  EXPECT_NEAR(math::Angle(math::Slerp(a, b, 0.5f), a), 45, 1e-2f);
}

TEST(LookRotation, PointsForwardAlongTheDirection) {
  ExpectVec(math::LookRotation({1, 0, 0}) * Vec3(0, 0, 1), {1, 0, 0});
  // Looking backwards must turn about the vertical; a turn about x would also face -z but leave up
  // pointing down.
  ExpectVec(math::LookRotation({0, 0, -1}) * Vec3(0, 1, 0), {0, 1, 0});
  ExpectVec(math::LookRotation({0, 1, 0}) * Vec3(0, 0, 1), {0, 1, 0});  // up parallel: still looks there
}

TEST(Approximately, MeansADistanceBelowTheEpsilon) {
  // The gaps are about 0.000005 and 0.00002, on either side of the epsilon.
  EXPECT_TRUE(math::Approximately({1, 1, 1}, {1, 1, 1.000005f}));
  EXPECT_FALSE(math::Approximately({1, 1, 1}, {1, 1, 1.00002f}));
}

}  // namespace
