#pragma once
// The autoplay bot: plays the salon through the same pointer path as a
// finger. It taps the bubble's yes button when it shows (no, when told to
// decline) and says when its run is over: once the first transition panel is
// open, or, after a decline, once the next customer has arrived.

#include "engine/world/World.h"

namespace salon::app {

class Bot {
 public:
  explicit Bot(bool decline);
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // Look at the scene and queue taps; call before each frame.
  void BeforeFrame(engine::World& world);
  // Return whether the bot's run is over.
  bool Done() const { return done_; }

 private:
  // Tap the centre of an interface element.
  static void Tap(engine::World& world, const engine::Object& element);

  bool decline_;
  bool done_ = false;
  int visits_ = 0;           // visits drawn so far (from the event stream)
  int answeredVisit_ = -1;   // the visit whose bubble was answered
  int listener_ = 0;
};

}  // namespace salon::app
