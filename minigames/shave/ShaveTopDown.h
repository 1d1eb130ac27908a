#pragma once
// The clipper shaving stage of a boy's visit. While the player holds a finger
// down the clipper moves in onto the head and up over it, removing the hair
// pieces it touches, and the chair turns slowly; while the finger is up the
// clipper goes back to rest and the chair turns four times as fast. A progress
// bar shows how far the chair has turned; after one full turn the stage
// reports the share of side hair removed to the visit controller.

#include "customers/PeopleAnim.h"
#include "engine/behaviour/Behaviour.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace salon {

class ShaveTopDown : public engine::Behaviour {
 public:
  static constexpr float kClipperGrowth = 1.4f;  // the clipper's scale factor at each enable
  static constexpr float kFinishFill = 0.995f;   // the bar's fill that ends the stage
  static constexpr const char* kFinish = "FINISH !";
  static constexpr const char* kReturnLine = "return";  // debug line while the finger is up
  static constexpr const char* kEndGame = "EndGame";
  static constexpr const char* kPeopleLayer = "People";
  static constexpr float kStartRayLength = 10;
  static constexpr float kTurnStep = 10;  // degrees of the chair's target turn; count is in tens of degrees
  static constexpr float kFullTurn = 36;  // count of one full turn

  engine::Handle<engine::Object> tondeuse;
  engine::Handle<engine::Object> movingChair;
  float speedTurnShaving = 20;
  float speedStartClipper = 30;
  float speedUpClipper = 20;
  engine::Handle<engine::Object> customer;
  engine::Handle<engine::Object> TopHair;
  engine::Handle<engine::Object> hairCustomer;
  engine::Handle<engine::Object> hairBase;
  bool startTouchingHair = false;
  bool avanceClipper = false;
  bool endHeadShave = false;
  bool shaving = false;
  bool verifClic = false;
  bool startShaving = false;
  bool ShavePosOK = false;
  float count = 0;
  engine::Handle<engine::Image> progressFiller;
  engine::Handle<engine::Text> progressBarText;
  engine::Handle<engine::Object> progressBar;
  engine::Handle<engine::ParticleSystem> hairParticle;
  engine::Quat Qtarget{1, 0, 0, 0};

  static void Declare(engine::Describe<ShaveTopDown>& d);
  // Grow and show the clipper, show the bar, seat the customer on the chair, dress the hair particles.
  void OnEnable() override;
  // Run the stage: the start check, or the shaving step.
  void Update() override;

  // Stop the flying hair (the clipper entered a no-hair zone).
  void StopHairParticle();
  // The clipper has reached the head: the customer pulls the clipper face (once until it comes back).
  void ClipperOnHead();

 private:
  // Return whether the pointer's ray meets the customer (layer "People") within reach.
  bool CanStartRotate() const;
  // Move the clipper in towards the head, or up over it once it has reached the head.
  void Shave();
  // Bring the clipper back to rest; at rest, re-arm moving in.
  void ShaveReturnPos();
  // Turn the chair towards a 10-degree turn about its own z by `factor`.
  void TurnChair(float factor);
  // Hide the clipper and the bar and report the result.
  void EndGame();
  // Return the success value: 10 above 98 percent of the hair removed, else the share times 10.
  float CountingHair() const;
  void StopParticleIfPlaying();
  // Bring the customer's face back to rest if the clipper face is on.
  void FaceBack();

  engine::Handle<PeopleAnim> face_;  // the customer's face animation, if the figure has one
  bool facePulled_ = false;          // the clipper face is on (or coming on)
};

}  // namespace salon
