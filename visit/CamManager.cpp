/*
 * Start caches the animator and backdrop that the other methods use, so it must run before them.
 * Tweens are started without waiting for their end.
 */
#include "visit/CamManager.h"

#include "core/SoundCues.h"
#include "core/TransChange.h"
#include "engine/audio/Audio.h"
#include "visit/Manager.h"

namespace salon {

void CamManager::Declare(engine::Describe<CamManager>& d) {
  d.Name("CamManager")
      .Field("door", &CamManager::door)
      .Method("GoTo", &CamManager::GoTo)
      .Method("StartCameraEnd", &CamManager::StartCameraEnd)
      .Method("OpenDoorAnim", &CamManager::OpenDoorAnim)
      .Method("EnableBackPink", &CamManager::EnableBackPink);
}

void CamManager::Start() {
  anim = GetComponent<engine::Animator>();
  backPink = GetObject().FindChild(kBackPink);
}

void CamManager::GoTo(const std::string& animName) {
  anim->Play(animName);
  backPink->SetActive(false);
}

// Meant for one call per visit: each call makes the controller instantiate another preview
// customer.
void CamManager::StartCameraEnd() { Manager::Instance()->StartCamFinished(); }

void CamManager::OpenDoorAnim() {
  engine::Audio::Play(cue::kDoor);
  StartTask(TransChange::DoR(door, {-90, 0, 80}, 0.5f));
}

void CamManager::EnableBackPink() {
  // Read the full scale before zeroing it, as it is the tween's target.
  engine::Vec3 s = backPink->LocalScale();
  backPink->SetLocalScale({0, 0, 0});
  StartTask(TransChange::DoS(backPink, s, 0.5f));
  backPink->SetActive(true);
}

void CamManager::CenterCustomerEnd(engine::Vec3 Rot) {
  // While enabled, the animator could overwrite the tweened rotation; GoTo does not enable it
  // again.
  anim->SetEnabled(false);
  StartTask(TransChange::DoR(engine::Handle<engine::Object>(GetObject()), Rot, 0.5f));
}

}  // namespace salon
