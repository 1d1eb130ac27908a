/*
 * Moves a brush towards a point beside the held pointer and lets it drift back to its resting pose
 * on release. Start creates the brush and records that pose, which Update needs. Update also
 * watches the children of hairParent, which nothing here removes, and reports to Manager once none
 * remain.
 */
#include "minigames/brushing/Brush.h"

#include "core/SoundCues.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Services.h"
#include "engine/runtime/Time.h"
#include "engine/world/World.h"
#include "visit/Manager.h"

namespace salon {

void Brush::Declare(engine::Describe<Brush>& d) {
  d.Name("Brush")
      .Field("brosseTemplate", &Brush::brosseTemplate)
      .Field("speedTurn", &Brush::speedTurn)
      .Field("hairParent", &Brush::hairParent);
}

void Brush::Start() {
  brosse = engine::Instantiate(*brosseTemplate);
  targetRot = {0, 90, -90};
  baseRot = brosse->Rotation();
  basePos = brosse->Position();
}

float Brush::GoalOffsetPixels() {
  // The 400 pixels are those of the 1080-wide reference: 74 % of a 540-wide window
  // would throw the brush off the screen. Scaled by the width, as the canvas is.
  const float reference = engine::Services::Current().Settings().referenceWidth;
  // Keeps a zero or negative reference out of the division below. With a reference of 1080, a
  // 540-wide window gives 400 * 540 / 1080 = 200 pixels.
  if (!(reference > 0)) return kGoalOffsetX;
  return kGoalOffsetX * static_cast<float>(engine::Screen::Width()) / reference;
}

engine::Vec3 Brush::GoalPoint(engine::Vec3 pointer) {
  return engine::Camera::Main()->ScreenToWorldPoint({pointer.x + GoalOffsetPixels(), pointer.y, kGoalDepth});
}

void Brush::Update() {
  const float step = speedTurn * engine::Time::DeltaTime();
  engine::Object& b = *brosse;
  if (engine::Input::GetMouseButton(0)) {
    engine::Audio::PlayLoop(cue::kBrush);
    b.SetRotation(engine::math::RotateTowards(b.Rotation(), engine::math::FromEuler(targetRot), step));
    b.SetPosition(engine::math::MoveTowards(b.Position(), GoalPoint(engine::Input::MousePosition()), step));
  } else {
    engine::Audio::StopLoop(cue::kBrush);
    // A tenth of the step: the brush goes home ten times slower than it follows the finger, while
    // its rotation returns at full rate.
    b.SetPosition(engine::math::MoveTowards(b.Position(), basePos, step / 10));
    b.SetRotation(engine::math::RotateTowards(b.Rotation(), baseRot, step));
  }
  if (frame % kEndTestEvery == 0 && hairParent->ChildCount() == 0) {
    // The finger may still be down, so the loop started above must be stopped here too.
    engine::Audio::StopLoop(cue::kBrush);
    Manager::Instance()->EndGame1(*this, kResult);
    engine::Destroy(brosse);
  }
  ++frame;
}

}  // namespace salon
