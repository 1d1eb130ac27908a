#pragma once
// TurnSpinner: turns its object for ever about its own z axis.

#include "engine/behaviour/Behaviour.h"

namespace salon {

class TurnSpinner : public engine::Behaviour {
 public:
  int spinSpeed = 0;  // degrees per second; negative turns the other way

  static void Declare(engine::Describe<TurnSpinner>& d);

  // Turn by the time since last frame times spinSpeed, on top of the current rotation.
  void Update() override;
};

}  // namespace salon
