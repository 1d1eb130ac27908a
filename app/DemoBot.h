#pragma once
// The autoplay bot of the all-in-one salon ("Demo"): plays a whole visit
// through the pointer, as a finger would. It answers the bubble (no to the
// first customer when told to decline, yes to the next), closes each
// transition panel, shaves by holding the finger on the head and letting go at
// the end of each pass, taps the button of the wanted cut, stops the timing
// slider's arrow in its perfect zone, taps the bottle of the wanted colour, and
// counts the visit once the end menu's three bars have counted up to their
// scores. With more visits to play it taps the end menu's "Next" (a new load of
// the scene, a new customer), or, for a salon bot that landed here, "Salon"
// (back the way a player would go). It reads the game's state only to decide
// when and where to touch, and touches through a Finger of its skill level
// (reaction delays, scatter, timing errors, wrong choices, early lifts:
// app/Skill.h).

#include <optional>

#include "app/SightedPlayer.h"
#include "app/Skill.h"
#include "engine/world/World.h"

namespace salon {
class GameManager;
}

namespace salon::app {

class DemoBot {
 public:
  struct Options {
    bool decline = false;       // answer no to the first customer
    int visits = 1;             // visits to play to the filled score bars
    bool backToSalon = false;   // after each visit tap "Salon" instead of "Next" (and stop there)
    bool sighted = false;       // play the stages from what is drawn alone (app/SightedPlayer.h)
  };

  DemoBot(Options options, Finger finger) : options_(options), finger_(finger) {}
  DemoBot(const DemoBot&) = delete;
  DemoBot& operator=(const DemoBot&) = delete;

  // Look at the scene and queue pointer presses, moves and releases; call before each frame.
  void BeforeFrame(engine::World& world);
  // Return whether the visits have reached their filled score bars (and, going back, the salon's tap went).
  bool Done() const { return done_; }
  // Return the visits played to their filled score bars.
  int VisitsEnded() const { return visitsEnded_; }

 private:
  // Forget what the last visit's scene showed (a new load of the scene is a new visit).
  void NewVisit(const GameManager* gm);
  // Tap the end menu's button that leads on (again after a tap that missed).
  void LeaveEndMenu(engine::World& world, GameManager& gm);
  // Tap the centre of an interface element.
  void Tap(engine::World& world, const engine::Object& element);
  // Return whether the end menu's bars show their scores (the sighted player: once they have had time to fill).
  bool BarsFilled(const GameManager& gm, double now);
  void Shave(engine::World& world, GameManager& gm);
  void StopArrow(engine::World& world, GameManager& gm);

  Options options_;
  Finger finger_;
  bool done_ = false;
  int visitsEnded_ = 0;
  const GameManager* visitOf_ = nullptr;  // the scene's controller of the visit being played
  bool counted_ = false;                  // this visit's filled bars are counted
  SightedPlayer sighted_{finger_};
  std::optional<double> menuSeenAt_;      // the sighted player's first look at the end menu
  std::optional<double> leftAt_;          // when the end menu's button was tapped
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
