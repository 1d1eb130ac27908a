#pragma once
// HairPlacer: a painting tool. While the pointer is held it scatters copies of
// a hair mesh over the surface under the pointer (ray cast from the main
// camera), each copy facing out of the surface, randomly sized and turned, and
// gathers the copies under its own object.

#include "engine/behaviour/Behaviour.h"

namespace salon {

class HairPlacer : public engine::Behaviour {
 public:
  // How far the ray under the pointer reaches, in scene units.
  static constexpr float kReach = 1000;

  engine::Handle<engine::Object> mesh;  // the template placed
  int scale = 1;                        // uniform factor when randomScale is off
  bool randomScale = false;             // draw a factor per axis instead
  float minScaleX = 0.8f, maxScaleX = 1.2f;
  float minScaleY = 0.8f, maxScaleY = 1.2f;
  float minScaleZ = 0.8f, maxScaleZ = 1.2f;
  float baseX = 0, baseY = 0, baseZ = 0;  // base turn, degrees
  bool randomOrientation = true;          // add or subtract a random turn
  float randomX = 0, randomY = 0, randomZ = 0;  // largest random turn per axis, degrees
  engine::Vec3 orientation{0, 0, 0};      // the turn for the next copy (recomputed each frame)
  float delay = 0;                        // seconds between two placements while held
  float time = 0;                         // seconds left until the next placement
  engine::Handle<engine::Object> toSpawn;  // the last copy placed
  float rotCam = 0;                        // the y Euler angle the tool's object keeps

  static void Declare(engine::Describe<HairPlacer>& d);

  // Start the wait before the first placement.
  void Start() override;
  // Keep the tool's turn, draw the next copy's turn and place a copy when due.
  void Update() override;
};

}  // namespace salon
