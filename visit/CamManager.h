#pragma once
// The camera director: plays the camera rig's animation states by name, tells
// the visit controller when the intro move has ended, and tweens the door,
// the pink backdrop and the end framing. It never touches the main camera's
// field of view: the visit controller alone sets it, and the rig's
// moves frame each stage by the camera's placement.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/tasks/Task.h"
#include "visit/MonoSingleton.h"

namespace salon {

class CamManager : public MonoSingleton<CamManager> {
 public:
  static constexpr const char* kBackPink = "texture fond";

  engine::Handle<engine::Object> door;
  engine::Handle<engine::Animator> anim;
  engine::Handle<engine::Object> backPink;

  static void Declare(engine::Describe<CamManager>& d);
  void Start() override;

  // Play the rig's state `animName` at once and hide the backdrop.
  void GoTo(const std::string& animName);
  // End of the intro move: hand over to the visit controller.
  void StartCameraEnd();
  // Turn the door open.
  void OpenDoorAnim();
  // Pop the pink backdrop in from scale 0.
  void EnableBackPink();
  // Stop the rig's animation and turn the rig to Euler angles Rot.
  void CenterCustomerEnd(engine::Vec3 Rot);
};

}  // namespace salon
