#pragma once
// The axe's trigger volume: after a tap it hands the first object that stays
// in the volume to the axe game, which cuts there.

#include "engine/behaviour/Behaviour.h"
#include "engine/math/Math.h"

namespace salon {

class CutAxe;

class Axe : public engine::Behaviour {
 public:
  bool detectTrigger = false;
  engine::Handle<CutAxe> cutAxeRef;
  engine::Vec3 pos{0, 0, 0};
  engine::Vec3 size{0, 0, 0};

  static void Declare(engine::Describe<Axe>& d) { d.Name("Axe"); }
  // Start a cut on the first object that stays in the volume once armed.
  void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace salon
