#pragma once
// Brushing, the first stage of a girl's visit: while a finger is held on the
// screen the brush swings into its working pose and follows a point 400 pixels
// to the right of the finger (pixels of the interface's reference resolution,
// scaled to the screen); its trigger volume (Brosse) sweeps the tufts away.
// When no tuft is left the stage reports 10.

#include "engine/behaviour/Behaviour.h"
#include "engine/math/Math.h"

namespace salon {

class Brush : public engine::Behaviour {
 public:
  // The goal point: this many pixels right of the finger at the project's reference resolution
  // (1080 x 1920), this far in front of the main camera.
  static constexpr float kGoalOffsetX = 400;
  static constexpr float kGoalDepth = 7.48f;
  // The end test runs on every tenth per-frame run.
  static constexpr int kEndTestEvery = 10;
  static constexpr float kResult = 10;

  engine::Handle<engine::Object> brosseTemplate;
  engine::Handle<engine::Object> brosse;
  float speedTurn = 500;
  engine::Vec3 targetRot{0, 0, 0};
  engine::Vec3 basePos{0, 0, 0};
  engine::Quat baseRot{1, 0, 0, 0};
  engine::Handle<engine::Object> hairParent;
  int frame = 0;

  static void Declare(engine::Describe<Brush>& d);
  // Make the brush at its resting place (the first enable, before the first frame).
  void Start() override;
  // Drive the brush by the pointer; end the stage once the tufts are gone.
  void Update() override;

  // Return the goal point's offset on this screen: kGoalOffsetX reference pixels scaled by the
  // screen's width over the reference width, as the interface scales (docs/decisions.md).
  static float GoalOffsetPixels();
  // Return the goal point of a pointer at `pointer` (pixels).
  static engine::Vec3 GoalPoint(engine::Vec3 pointer);
};

}  // namespace salon
