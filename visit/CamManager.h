#pragma once
// The camera director: plays the camera rig's animation states by name, tells
// the visit controller when the intro move has ended, and tweens the door,
// the pink backdrop and the end framing. The rig's moves also zoom the main
// camera (`Zoom`, called by their animation events) so that a stage played on
// the head sees the head large.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/tasks/Task.h"
#include "visit/MonoSingleton.h"

namespace salon {

class CamManager : public MonoSingleton<CamManager> {
 public:
  static constexpr const char* kBackPink = "texture fond";
  static constexpr float kZoomSeconds = 1.2f;  // a zoom takes about as long as the rig's moves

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
  // Ease the main camera's field of view to `fov` degrees; a newer zoom replaces one under way.
  void Zoom(float fov);

 private:
  engine::Task ZoomTo(float fov, unsigned zoom);
  unsigned zooms_ = 0;  // zooms started; a zoom under way gives up when a newer one starts
};

}  // namespace salon
