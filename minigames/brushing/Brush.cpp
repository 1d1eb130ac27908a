/*
 * Moves a brush instance between its resting pose and a point beside the held pointer, and polls
 * for the end of the stage. Start makes the instance and records the pose that Update returns it
 * to on release. Update removes no tufts itself; it watches the child count of hairParent.
 */
#include "minigames/brushing/Brush.h"

#include "core/SoundCues.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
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

engine::Vec3 Brush::GoalPoint(engine::Vec3 pointer) {
  return engine::Camera::Main()->ScreenToWorldPoint({pointer.x + kGoalOffsetX, pointer.y, kGoalDepth});
}

void Brush::Update() {
  // One step limits both turn and travel: 500 * 0.02 s = 10, while the way back travels a tenth of
  // that, 1.
  const float step = speedTurn * engine::Time::DeltaTime();
  engine::Object& b = *brosse;
  if (engine::Input::GetMouseButton(0)) {
    engine::Audio::PlayLoop(cue::kBrush);
    b.SetRotation(engine::math::RotateTowards(b.Rotation(), engine::math::FromEuler(targetRot), step));
    b.SetPosition(engine::math::MoveTowards(b.Position(), GoalPoint(engine::Input::MousePosition()), step));
  } else {
    engine::Audio::StopLoop(cue::kBrush);
    b.SetPosition(engine::math::MoveTowards(b.Position(), basePos, step / 10));
    b.SetRotation(engine::math::RotateTowards(b.Rotation(), baseRot, step));
  }
  // The count is read on frames 0, 10, 20 and so on.
  if (frame % kEndTestEvery == 0 && hairParent->ChildCount() == 0) {
    engine::Audio::StopLoop(cue::kBrush);
    Manager::Instance()->EndGame1(*this, kResult);
    engine::Destroy(brosse);
  }
  ++frame;
}

}  // namespace salon
