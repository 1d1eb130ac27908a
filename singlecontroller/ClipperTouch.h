#pragma once
// The clipper's trigger in the single-controller salon: tells GameManager what
// the clipper touches. A hair piece is removed (unless the clipper is in a
// no-hair zone), the head surface makes the clipper climb, the end zone stops
// the climb.

#include "engine/behaviour/Behaviour.h"

namespace salon {

class GameManager;

class ClipperTouch : public engine::Behaviour {
 public:
  // Tags of what the clipper reacts to.
  static constexpr const char* kHair = "Hair";
  static constexpr const char* kPlayer = "Player";
  static constexpr const char* kStopParticle = "StopParticle";
  static constexpr const char* kEndShave = "EndShave";

  engine::Handle<GameManager> gameManager;
  bool checkHair = false;  // hair may be removed (not inside a no-hair zone)

  static void Declare(engine::Describe<ClipperTouch>& d);
  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace salon
