/*
 * Places hair copies from a held pointer, driven by a countdown. Start loads the countdown, and
 * each Update first settles the tool's own turn and the next copy's turn, then counts down while
 * button 0 is held. Once the countdown falls below zero it casts the ray, places at most one copy
 * and reloads the countdown. Releasing the button pauses the countdown where it stands instead of
 * resetting it.
 */
#include "customers/HairPlacer.h"

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/world/World.h"

namespace salon {

void HairPlacer::Declare(engine::Describe<HairPlacer>& d) {
  d.Name("HairPlacer")
      .Field("mesh", &HairPlacer::mesh)
      .Field("scale", &HairPlacer::scale)
      .Field("randomScale", &HairPlacer::randomScale)
      .Field("minScaleX", &HairPlacer::minScaleX)
      .Field("maxScaleX", &HairPlacer::maxScaleX)
      .Field("minScaleY", &HairPlacer::minScaleY)
      .Field("maxScaleY", &HairPlacer::maxScaleY)
      .Field("minScaleZ", &HairPlacer::minScaleZ)
      .Field("maxScaleZ", &HairPlacer::maxScaleZ)
      .Field("baseX", &HairPlacer::baseX)
      .Field("baseY", &HairPlacer::baseY)
      .Field("baseZ", &HairPlacer::baseZ)
      .Field("randomOrientation", &HairPlacer::randomOrientation)
      .Field("randomX", &HairPlacer::randomX)
      .Field("randomY", &HairPlacer::randomY)
      .Field("randomZ", &HairPlacer::randomZ)
      .Field("orientation", &HairPlacer::orientation)
      .Field("delay", &HairPlacer::delay)
      .Field("time", &HairPlacer::time)
      .Field("toSpawn", &HairPlacer::toSpawn)
      .Field("rotCam", &HairPlacer::rotCam);
}

void HairPlacer::Start() { time = delay; }

void HairPlacer::Update() {
  engine::Object& self = GetObject();
  const engine::Vec3 own = self.EulerAngles();
  // Only y is forced to rotCam; x and z are written back as read, so a y turn set elsewhere lasts
  // until the next Update.
  self.SetEulerAngles({own.x, rotCam, own.z});

  orientation = {baseX, baseY, baseZ};
  if (randomOrientation) {
    // One sign for the whole turn: added or subtracted on all axes together.
    const float u = engine::Random::Range(0.0f, 1.0f);
    const float rx = engine::Random::Range(0.0f, randomX);
    const float ry = engine::Random::Range(0.0f, randomY);
    const float rz = engine::Random::Range(0.0f, randomZ);
    const engine::Vec3 r{rx, ry, rz};
    // With baseY 90 and randomY 30 the copy's y turn lands between 60 and 120.
    orientation = u < 0.5f ? orientation + r : orientation - r;
  }

  if (!engine::Input::GetMouseButton(0)) return;
  time -= engine::Time::DeltaTime();
  // The test is strict, so a delay of 0 still places a copy on each held frame whose delta time is
  // above zero.
  if (time >= 0) return;

  const engine::Vec3 pointer = engine::Input::MousePosition();
  if (auto hit = engine::Physics::RaycastFromScreen({pointer.x, pointer.y}, kReach)) {
    if (!mesh) throw engine::Error("HairPlacer on " + self.Path() + ": mesh is not set");
    engine::Object& copy = engine::Instantiate(*mesh);
    toSpawn = engine::Handle<engine::Object>(&copy);
    copy.SetPosition(hit->point);
    copy.SetRotation(engine::math::LookRotation(hit->normal));
    // The turn is added to the Euler angles axis by axis after the copy faces along the normal; it
    // is not composed as a second rotation.
    copy.SetEulerAngles(copy.EulerAngles() + orientation);
    engine::Vec3 factor(static_cast<float>(scale));
    if (randomScale) {
      const float x = engine::Random::Range(minScaleX, maxScaleX);
      const float y = engine::Random::Range(minScaleY, maxScaleY);
      const float z = engine::Random::Range(minScaleZ, maxScaleZ);
      // The random factors replace `scale` rather than multiply it; either way the template's own
      // scale is kept as the base.
      factor = {x, y, z};
    }
    copy.SetLocalScale(copy.LocalScale() * factor);
    copy.SetParent(&self, true);
  }
  // The wait restarts even when the ray hit nothing, and time overshot below zero is dropped, so a
  // long frame never causes a burst of copies.
  time = delay;
}

}  // namespace salon
