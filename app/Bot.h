#pragma once
// The autoplay bot: plays the salon through the same pointer path as a
// finger. It answers the bubble (yes, or no when told to decline), closes
// each transition panel, plays the three stages of either gender and taps
// the end menu's button for the next visit. It may read the game's state to
// decide when to act, but it acts only by pointer presses, holds, moves and
// releases at screen positions.
//
// Its run is over when the end menu of the last visit is filled, or, after a
// decline, once the next customer has come in.

#include <optional>

#include "engine/math/Math.h"
#include "engine/world/World.h"

namespace salon::app {

class Bot {
 public:
  struct Options {
    bool decline = false;  // answer no (and end once the next customer is in)
    int visits = 1;        // visits to play to the filled end menu
  };

  explicit Bot(Options options);
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // Look at the scene and queue pointer actions; call before each frame.
  void BeforeFrame(engine::World& world);
  // Return whether the bot's run is over.
  bool Done() const { return done_; }
  // Return the visits played to their filled end menu.
  int VisitsEnded() const { return visitsEnded_; }

 private:
  // What the bot keeps of the current visit (reset when a new customer is drawn).
  struct Visit {
    int index = 0;               // the visit's number, from 1
    bool answered = false;
    std::optional<double> panelSince;  // since when the transition panel is open
    bool choseCut = false;
    bool stoppedArrow = false;
    bool tappedBottle = false;
    bool shot = false;
    int axeStrand = -1;          // the strand the last axe tap was for
    std::optional<double> endingAt;
    bool tappedNext = false;
    int tuft = 0;                // the tuft being brushed
    int tuftFrames = 0;          // frames spent on it
  };

  // A visit that shows no progress for this long (game seconds) has stalled: the bot says so and stops.
  static constexpr double kStallSeconds = 60;

  // Play one frame of the salon visit.
  void PlaySalon(engine::World& world);
  // The stages; each returns whether it is the running stage.
  bool PlayShave(engine::World& world);
  bool PlayTopCut(engine::World& world);
  bool PlayColoring(engine::World& world);
  bool PlayBrush(engine::World& world);
  bool PlayAxe(engine::World& world);
  bool PlaySlingshot(engine::World& world);

  // Finger actions (each seen at the next frame's sample).
  void Tap(engine::World& world, const engine::Object& element);
  void TapAt(engine::World& world, engine::Vec2 p);
  void HoldAt(engine::World& world, engine::Vec2 p);
  void Lift(engine::World& world);

  Options options_;
  bool done_ = false;
  bool held_ = false;
  int visitsDrawn_ = 0;  // from the event stream
  int visitsEnded_ = 0;
  int declinedVisit_ = -1;
  double lastEnding_ = -1;
  double lastProgress_ = 0;  // game time of the last click, stage, scene load or drawn customer
  Visit visit_;
  int listener_ = 0;
};

}  // namespace salon::app
