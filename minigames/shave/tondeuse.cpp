/*
 * Translates trigger contacts into flags on the shaving stage; checkHair, off once a StopParticle
 * zone is entered, decides whether touched hair pieces are destroyed.
 */
#include "minigames/shave/tondeuse.h"

#include "engine/physics/Collider.h"
#include "engine/world/World.h"
#include "minigames/shave/ShaveTopDown.h"

namespace salon {

void tondeuse::Declare(engine::Describe<tondeuse>& d) { d.Name("tondeuse"); }

void tondeuse::Awake() { checkHair = true; }

void tondeuse::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag(kStopParticle) && checkHair) {
    // Without this reset, Shave would restart the stopped effect on its next climbing step.
    shaveRef->startTouchingHair = false;
    checkHair = false;
    shaveRef->StopHairParticle();
  } else if (other.CompareTag(kHair) && checkHair) {
    engine::Destroy(other.GetObject());
    shaveRef->startTouchingHair = true;
  } else if (other.CompareTag(kPlayer)) {
    shaveRef->avanceClipper = false;  // on the head: climb over it now
    shaveRef->ClipperOnHead();
  } else if (other.CompareTag(kEndShave)) {
    shaveRef->endHeadShave = true;
  }
}

void tondeuse::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag(kStopParticle)) checkHair = true;
}

}  // namespace salon
