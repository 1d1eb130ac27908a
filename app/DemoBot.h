#pragma once
// The autoplay bot of the all-in-one salon ("Demo"): plays a whole visit
// through the pointer, as a finger would. It answers the bubble (no to the
// first customer when told to decline, yes to the next), closes each
// transition panel, shaves by holding the finger on the head and letting go at
// the end of each pass, taps the button of the wanted cut, stops the timing
// slider's arrow in its perfect zone, taps the bottle of the wanted colour, and
// is done once the end menu's three bars have counted up to their scores. It
// reads the game's state only to decide when and where to touch, and touches
// through a Finger of its skill level (reaction delays, scatter, timing errors,
// wrong choices, early lifts: app/Skill.h).

#include <optional>

#include "app/Skill.h"
#include "engine/world/World.h"

namespace salon {
class GameManager;
}

namespace salon::app {

class DemoBot {
 public:
  DemoBot(bool decline, Finger finger) : decline_(decline), finger_(finger) {}

  // Look at the scene and queue pointer presses, moves and releases; call before each frame.
  void BeforeFrame(engine::World& world);
  // Return whether the visit has reached the filled score bars.
  bool Done() const { return done_; }

 private:
  // Tap the centre of an interface element.
  void Tap(engine::World& world, const engine::Object& element);
  // Return whether the end menu's bars show their scores.
  static bool BarsFilled(const GameManager& gm);
  void Shave(engine::World& world, GameManager& gm);
  void StopArrow(engine::World& world, GameManager& gm);

  bool decline_;
  Finger finger_;
  bool done_ = false;
  int taps_ = 0;                      // taps so far: each look after one is a new moment to react to
  std::optional<bool> sayNo_;         // the answer to the current customer, decided once
  std::optional<int> cutButton_;      // the cut button taken, decided once
  std::optional<int> bottle_;         // the bottle taken, decided once
  int pass_ = 0;                      // passes over the head
  const void* answered_ = nullptr;  // the customer whose bubble was answered
  bool declined_ = false;
  int wait_ = 0;          // frames to let pass before the next touch
  int panelFrames_ = 0;   // frames the transition panel has been open
  bool pressed_ = false;  // the bot's finger is down
  int heldFrames_ = 0;
  float lastArrow_ = -1;  // the arrow's place one frame ago
  int sliderFrames_ = 0;
};

}  // namespace salon::app
