/*
 * Runs a spinner component through real world frames and compares its rotation with the expected
 * quaternion, then looks up the ambient components in the type registry by name. The registry
 * lookups depend on RegisterGameTypes() having run first.
 */
#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "core/BottleTouch.h"
#include "core/TurnSpinner.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/world/World.h"

namespace {

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

TEST(TurnSpinner, TurnsAboutItsOwnZAxisBySpeedTimesFrameTimeAccumulating) {
  struct Case {
    int spinSpeed;
    float expectedDegrees;  // after two frames of 0.25 s
  };
  for (Case c : {Case{90, 45}, Case{-90, -45}, Case{0, 0}}) {
    SCOPED_TRACE("spinSpeed " + std::to_string(c.spinSpeed));
    engine::World world;
    engine::Object& o = world.ActiveScene().CreateObject("Spinner");
    // Tilted, so that its own z axis is not the world's.
    const Quat start = math::FromEuler({30, 40, 0});
    o.SetLocalRotation(start);
    o.AddComponent<salon::TurnSpinner>().spinSpeed = c.spinSpeed;
    world.Frame(0.25);
    world.Frame(0.25);
    // Multiplying on the right turns about the object's own axis; on the left it would be the
    // world's. At 90 degrees a second, two frames of 0.25 s give 45 degrees.
    const Quat expected = start * math::AngleAxis(c.expectedDegrees, {0, 0, 1});
    EXPECT_LT(math::Angle(o.LocalRotation(), expected), 0.01f);
  }
}

TEST(AmbientComponents, AreRegisteredUnderTheirNames) {
  salon::RegisterGameTypes();
  const engine::TypeInfo* spinner = engine::TypeRegistry::Find("TurnSpinner");
  // A missing type has to end the test here, since the next line dereferences it.
  ASSERT_NE(spinner, nullptr);
  const engine::FieldInfo* speed = spinner->FindField("spinSpeed");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->ops->kind, "int");

  const engine::TypeInfo* bottle = engine::TypeRegistry::Find("BottleTouch");
  ASSERT_NE(bottle, nullptr);
  EXPECT_TRUE(bottle->fields.empty());
  EXPECT_FALSE(bottle->hasUpdate);  // nothing to do per frame
}

}  // namespace
