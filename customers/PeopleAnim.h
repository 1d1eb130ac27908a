#pragma once
// The face animation of a customer figure: swaps the face texture frame by
// frame for a blink, a drool that runs and resets, and the face pulled under
// the clipper. Sits on the figure's object that carries its skinned mesh; the
// face is the material in slot 1 of that mesh.
//
// Nothing plays on its own: the caller starts the tasks on this component
// (`anim->StartTask(anim->VisageEnter())`), or content calls the operations
// "VisageEnter", "VisageExit", "Eyes" and "Bave" by name (animation events),
// which start the task on this component.

#include <memory>
#include <vector>

#include "engine/assets/Material.h"
#include "engine/assets/Texture.h"
#include "engine/behaviour/Behaviour.h"

namespace salon {

class PeopleAnim : public engine::Behaviour {
 public:
  using Frames = std::vector<std::shared_ptr<engine::Texture>>;

  static constexpr int kFaceSlot = 1;               // the head material of the figure's mesh
  static constexpr float kVisageFrameTime = 0.01f;  // seconds per clipper-face frame
  static constexpr float kEyesFrameTime = 0.03f;    // seconds per blink frame
  static constexpr float kBaveFrameTime = 0.1f;     // seconds per drool frame
  static constexpr float kBaveHold = 1.0f;          // seconds the full drool stays on

  // Each sequence runs from the rest pose to the full pose.
  std::shared_ptr<engine::Texture> textBase;  // the face at rest; unset: the face the material shows when first taken
  Frames yeux;                                // blink frames
  Frames bave;                                // drool frames
  Frames baveRespawn;                         // frames that bring the drool back to rest
  Frames visageTondeuse;                      // the face pulled under the clipper
  std::shared_ptr<engine::Material> matPeople;  // the face material; unset: this figure's own copy of slot 1
  std::shared_ptr<engine::Texture> textPeople;  // the frame shown last
  bool visage = true;  // cleared when the clipper face has been undone (not in the inspector)

  static void Declare(engine::Describe<PeopleAnim>& d);

  // Return the task that pulls the clipper face in and leaves its last frame on.
  engine::Task VisageEnter();
  // Return the task that plays the clipper face back to rest, then clears `visage`.
  engine::Task VisageExit();

 private:
  friend struct PeopleAnimTestAccess;

  // Return the task of one blink; it starts the drool as a task of its own when done.
  engine::Task Eyes();
  // Return the task of one drool: run, hold a second, come back to rest.
  engine::Task Bave();
  // Return the task that shows `frames` forwards, `time` seconds each; the last stays on.
  engine::Task Do(Frames frames, float time);
  // Return the task that shows `frames` backwards, `time` seconds each, then the rest face.
  engine::Task Undo(Frames frames, float time);

  // Start the task of that name on this component (the operations called by name).
  engine::TaskHandle PlayVisageEnter() { return StartTask(VisageEnter()); }
  engine::TaskHandle PlayVisageExit() { return StartTask(VisageExit()); }
  engine::TaskHandle PlayEyes() { return StartTask(Eyes()); }
  engine::TaskHandle PlayBave() { return StartTask(Bave()); }

  // Show one frame on the face.
  void Show(const std::shared_ptr<engine::Texture>& t);
  // Put the rest face back.
  void Rest();
  // Return the face material, taking this figure's own copy of slot 1 on first use.
  engine::Material& Face();

  bool faceTaken_ = false;  // the face material and the rest face have been settled
};

}  // namespace salon
