#pragma once
// The clipper's trigger: removes the hair pieces it touches and tells the
// shaving stage where it is (on the head, at the end of the head, in a zone
// where no hair is removed).

#include "engine/behaviour/Behaviour.h"

namespace salon {

class ShaveTopDown;

class tondeuse : public engine::Behaviour {
 public:
  // Tags of what the clipper reacts to.
  static constexpr const char* kHair = "Hair";
  static constexpr const char* kPlayer = "Player";
  static constexpr const char* kStopParticle = "StopParticle";
  static constexpr const char* kEndShave = "EndShave";

  bool checkHair = false;
  engine::Handle<ShaveTopDown> shaveRef;

  static void Declare(engine::Describe<tondeuse>& d);
  // Hair may be removed from the first activation on.
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace salon
