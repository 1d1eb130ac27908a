#pragma once
// The hand of a first visit: on the first visit of each gender (the visit
// whose "firstPlay" key read 0), each stage shows an animated hand where the
// finger should go and what it should do (press and hold, drag, tap, tap at
// the right moment) until the player's first right action in that stage.
// Later visits show nothing; the stage hints say the same in words.
//
// Children, in draw order and all drawn only (no taps): 0 the line from the
// finger to 1 the brush's point (the brush follows a point right of the
// finger), 2 the touch ring under the fingertip, 3 the hand, its pivot at the
// fingertip.
// The hand never stands over what the player must see to act: it points at
// a cut's name and a bottle's foot from below, and for the taps that count
// anywhere it waits at a spot of its own, clear of the mark and the gauge.

#include <array>
#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/math/Math.h"

namespace salon {

class FirstVisitHand : public engine::Behaviour {
 public:
  // What the hand shows, per stage: the stages that teach by it.
  enum class Lesson { none, shave, brush, choice, slider, bottle, axe, slingshot };
  static constexpr int kLessons = 8;
  // The gestures it plays.
  enum class Gesture { none, hold, drag, tap, tapWhen };

  engine::Handle<engine::Object> stages;  // the object carrying the mini-games (and the visit controller)
  std::vector<engine::Handle<engine::Object>> unless;  // hidden while any of these is shown
  // Where the hand waits for the taps that count anywhere, in canvas units: x from the
  // middle, y from the bottom edge (the axe's from the top edge, above the plank).
  engine::Vec3 sliderSpot{450, 560, 0};
  engine::Vec3 axeSpot{0, 330, 0};
  engine::Vec3 slingshotSpot{330, 660, 0};

  static void Declare(engine::Describe<FirstVisitHand>& d);
  void Update() override;

  // Return the lesson shown now (none while hidden).
  Lesson Showing() const { return showing_; }
  // Return the gesture shown now.
  Gesture ShowingGesture() const { return gesture_; }
  // Return whether the player has made the lesson's first right action.
  bool Learnt(Lesson l) const { return learnt_[static_cast<size_t>(l)]; }

 private:
  struct Pose {
    Lesson lesson = Lesson::none;
    Gesture gesture = Gesture::none;
    engine::Vec2 tip{0, 0};  // the fingertip, in canvas units from the bottom-left corner
    bool pressed = false;
    bool brush = false;      // show the brush's point right of the finger
  };
  // Return the lesson and the pose of the stage being played; marks what has been learnt.
  Pose Current();
  Pose Shave();
  Pose Brush();
  Pose TopCut();
  Pose Bottle();
  Pose Axe();
  Pose Slingshot();
  // Draw the pose (or hide everything for none).
  void Apply(const Pose& p);
  // Return a point of the screen (pixels) in canvas units.
  engine::Vec2 ToCanvas(engine::Vec3 pixels) const;
  // Return the canvas's size in its units.
  engine::Vec2 CanvasSize() const;
  // Return the seconds since the current lesson began.
  float Clock() const;

  bool decided_ = false;
  std::array<bool, kLessons> learnt_{};
  Lesson showing_ = Lesson::none;
  Gesture gesture_ = Gesture::none;
  double since_ = 0;
  int tufts_ = -1;                 // the tufts at the brushing's start
  engine::Handle<engine::Object> tuft_;  // the tuft the hand brushes
  bool atTop_ = false;             // the clipper has reached the top of the head
  bool aimed_ = false;             // the slingshot has been aiming
};

}  // namespace salon
