#pragma once
// The grid of trigger boxes the physics benchmarks place: boxes of half-size
// 0.4 on a unit grid in the ground plane, `cols` to a row.

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"

namespace bench {

// Make cell `i` of the grid: an object with a trigger box.
inline engine::Object& TriggerCell(engine::Scene& scene, int i, int cols) {
  engine::Object& o = scene.CreateObject("cell");
  o.SetPosition({static_cast<float>(i % cols), 0, static_cast<float>(i / cols)});
  auto& b = o.AddComponent<engine::BoxCollider>();
  b.SetSize(engine::Vec3(0.8f));
  b.SetTrigger(true);
  return o;
}

}  // namespace bench
