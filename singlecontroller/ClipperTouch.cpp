/*
 * Turns trigger contacts into flags that GameManager reads each frame while shaving. `checkHair`
 * gates the hair: entering a stop zone clears it, leaving one sets it again.
 */
#include "singlecontroller/ClipperTouch.h"

#include "engine/physics/Collider.h"
#include "engine/world/World.h"
#include "singlecontroller/GameManager.h"

namespace salon {

void ClipperTouch::Declare(engine::Describe<ClipperTouch>& d) {
  d.Name("ClipperTouch").Field("gameManager", &ClipperTouch::gameManager).Field("checkHair", &ClipperTouch::checkHair);
}

void ClipperTouch::Awake() { checkHair = true; }

void ClipperTouch::OnTriggerEnter(engine::Collider& other) {
  if (other.CompareTag(kStopParticle) && checkHair) {
    gameManager->startTouchingHair = false;
    checkHair = false;
    gameManager->StopHairParticle();
  } else if (other.CompareTag(kHair) && checkHair) {
    // Only this branch sets `startTouchingHair`, which GameManager::Shave needs before it plays
    // the hair emitter.
    engine::Destroy(other.GetObject());
    gameManager->startTouchingHair = true;
  } else if (other.CompareTag(kPlayer)) {
    gameManager->avanceClipper = false;
  } else if (other.CompareTag(kEndShave)) {
    gameManager->endHeadShave = true;
  }
}

void ClipperTouch::OnTriggerExit(engine::Collider& other) {
  if (other.CompareTag(kStopParticle)) checkHair = true;
}

}  // namespace salon
