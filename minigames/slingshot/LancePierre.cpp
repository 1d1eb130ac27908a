/*
 * Runs a one-tap shot from the raised slingshot to a point on the head. OnEnable raises the
 * slingshot, and StartGame then opens aiming and asks Manager for the accessory, which arrives
 * through GetPosAccessories. Update keeps it at the pouch until Shoot sets target, then flies it
 * there and calls EndGame. The flags isStart and end, together with target, decide which of these
 * phases Update is in.
 */
#include "minigames/slingshot/LancePierre.h"

#include "core/SoundCues.h"
#include "core/TransChange.h"
#include "engine/audio/Audio.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/runtime/Time.h"
#include "engine/world/World.h"
#include "visit/Manager.h"
#include "visit/UI_Manager.h"

namespace salon {

using engine::Handle;
using engine::Object;
using engine::Vec3;

void LancePierre::Declare(engine::Describe<LancePierre>& d) {
  d.Name("LancePierre")
      .Field("lancePierre", &LancePierre::lancePierre)
      .Field("speedAccessory", &LancePierre::speedAccessory)
      .Method("CallTransition", &LancePierre::CallTransition);
}

void LancePierre::OnEnable() {
  const Vec3 p = lancePierre->LocalPosition();
  lancePierre->SetLocalPosition(p - Vec3(0, 2, 0));
  lancePierre->SetActive(true);
  StartTask(TransChange::DoM(lancePierre, p, 0.5f, [this] { StartGame(); }));
}

void LancePierre::StartGame() {
  UI_Manager::Instance()->LancePierre(true, false);
  // From now on Update dereferences _accessory each frame, so GetPosAccessories must have run
  // before the next Update.
  isStart = true;
  Manager::Instance()->canSendInfoLancePierre();
  auto anim = lancePierre->GetComponent<engine::Animator>();
  anim->SetEnabled(true);
  anim->Play(kExtend);
}

void LancePierre::GetPosAccessories(const std::vector<Handle<Object>>& posAccess, Handle<Object> accessory,
                                    Handle<Object> headRepository) {
  headRepository->FindChild(kBrushedHair)->SetActive(false);
  posAccessories = posAccess;
  Object* parent = lancePierre->Parent();
  _accessory = parent ? engine::Instantiate(*accessory, *parent) : engine::Instantiate(*accessory);
  _accessory->SetPosition(lancePierre->GetChild(kPouchChild).Position());
  _headRepository = headRepository;
  // The normal scale is read before enlarging, because the flight shrinks back to it: a scale of 1
  // starts at 2.5 and ends at 1.
  initScaleAccessory = _accessory->LocalScale();
  _accessory->SetLocalScale(initScaleAccessory * kStartScale);
  _accessory->SetLocalEulerAngles({-44.078f, -0.313f, -117.913f});
}

void LancePierre::Update() {
  if (end) return;
  if (isStart && engine::Input::GetMouseButtonDown(0)) Shoot();
  if (target) {
    const float step = speedAccessory * engine::Time::DeltaTime();
    Object& a = *_accessory;
    // The step is taken in local coordinates but landing is tested in world ones, so the accessory
    // and its anchor need matching parent frames to meet.
    a.SetLocalPosition(engine::math::MoveTowards(a.LocalPosition(), target->LocalPosition(), step));
    a.SetLocalRotation(engine::math::RotateTowards(a.LocalRotation(), target->LocalRotation(), kTurnPerUnit * step));
    a.SetLocalScale(engine::math::MoveTowards(a.LocalScale(), initScaleAccessory, 2 * step));
    if (glm::distance(a.Position(), target->Position()) < kLanded) {
      // Rotation and scale move at their own rates and may lag behind the position, so both are
      // snapped to their final values on landing.
      a.SetLocalRotation(target->LocalRotation());
      a.SetLocalScale(initScaleAccessory);
      EndGame();
    }
  } else if (isStart) {
    _accessory->SetPosition(lancePierre->GetChild(kPouchChild).Position());
  }
}

void LancePierre::Shoot() {
  // Closes aiming, so a second tap cannot shoot again.
  isStart = false;
  engine::Audio::Play(cue::kSlingshot);
  const float v = UI_Manager::Instance()->LancePierre(false, false);
  engine::Color color;
  Handle<Object> anchor;
  std::string text;
  float result;
  // The bands are tested from the outside in: 0.7 passes this test, is caught by the next and
  // scores 5. Exactly 0.4 or 0.6 falls through to 10.
  if (v > 0.8f || v < 0.2f) {
    color = engine::Color(1, 0, 0, 1);
    // The list needs at least three entries, ordered right, near, wrong; at() throws if one is
    // absent.
    anchor = posAccessories.at(2);
    text = "Ho noo !";
    result = 0;
  } else if (v > 0.6f || v < 0.4f) {
    color = engine::Color(0.9528f, 0.921f, 0.0584f, 1);
    anchor = posAccessories.at(1);
    text = "Not bad !";
    result = 5;
  } else {
    color = engine::Color(0, 1, 0, 1);
    anchor = posAccessories.at(0);
    text = "Good !";
    result = 10;
  }
  success = result;
  // A shot in a coloured zone of the gauge is a hit, outside them a miss.
  engine::Audio::Play(result > 0 ? cue::kHit : cue::kMiss);
  UI_Manager::Instance()->ShowTextLancePierre(color, text);
  lancePierre->GetComponent<engine::Animator>()->Play(kShoot);
  _accessory->SetParent(_headRepository->FindChild(kAccessories).Checked());
  target = anchor;
}

void LancePierre::EndGame() {
  // target stays set after landing, so without this flag Update would call EndGame again every
  // frame.
  end = true;
  StartTask(TransChange::DoM(lancePierre, lancePierre->Position() - Vec3(0, 3, 0), 0.5f,
                             [this] { lancePierre->SetActive(false); }));
  // Found by its string name, which must match the one registered in Declare.
  Invoke("CallTransition", 1);
}

void LancePierre::CallTransition() {
  Manager::Instance()->EndGame3(*this, success);
  UI_Manager::Instance()->LancePierre(false, true);
}

}  // namespace salon
