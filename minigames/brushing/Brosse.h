#pragma once
// The brush's trigger volume: a tuft tagged "Hair" that enters it is removed;
// anything else (the head, the chair) is left alone.

#include "engine/behaviour/Behaviour.h"

namespace salon {

class Brosse : public engine::Behaviour {
 public:
  static constexpr const char* kHairTag = "Hair";

  static void Declare(engine::Describe<Brosse>& d) { d.Name("Brosse"); }
  // Remove a tuft that enters the volume.
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace salon
