#pragma once
// The autoplay bot: plays the salon through the same pointer path as a
// finger. It answers the bubble (yes, or no when told to decline), closes
// each transition panel, plays the three stages of either gender and taps
// the end menu's button for the next visit. It may read the game's state to
// decide when to act, but it acts only by pointer presses, holds, moves and
// releases at screen positions.
//
// Its run is over when the end menu of the last visit is filled, or, after
// the last visit was declined, once the next customer has come in. A visit is
// played to its end menu or declined; a decline by mistake counts as a visit.
// A tap that lands on a button that loads the all-in-one salon ("Demo") is a
// player's slip too: the bot plays that salon's visit (it counts), and goes
// back to the salon through its end menu's "Salon" button.

#include <cstdint>
#include <memory>
#include <optional>

#include "app/DemoBot.h"
#include "app/SightedPlayer.h"
#include "app/Skill.h"
#include "engine/math/Math.h"
#include "engine/world/World.h"

namespace salon {
class Manager;
class UI_Manager;
}

namespace salon::app {

class Bot {
 public:
  struct Options {
    bool decline = false;  // answer no (and end once the next customer is in)
    int visits = 1;        // visits to play to the filled end menu (or declined)
    Skill skill = Skill::Human;
    uint64_t seed = 1;     // seeds the finger's own draws
    double stallSeconds = 60;  // no progress for this long (game seconds): one error line, the run stops
    bool sighted = false;  // play the stages from what is drawn alone (app/SightedPlayer.h)
  };

  explicit Bot(Options options);
  ~Bot();
  Bot(const Bot&) = delete;
  Bot& operator=(const Bot&) = delete;

  // Look at the scene and queue pointer actions; call before each frame.
  void BeforeFrame(engine::World& world);
  // Return whether the bot's run is over.
  bool Done() const { return done_; }
  // Return the visits played to their filled end menu (in either salon).
  int VisitsEnded() const { return visitsEnded_ + (demo_ ? demo_->VisitsEnded() : 0); }
  // Return the visits declined.
  int VisitsDeclined() const { return visitsDeclined_; }

 private:
  // What the bot keeps of the current visit (reset when a new customer is drawn).
  struct Visit {
    int index = 0;               // the visit's number, from 1
    bool answered = false;
    std::optional<bool> sayNo;   // the answer, decided once
    std::optional<double> panelSince;  // since when the transition panel is open
    int panels = 0;              // transition panels seen
    std::optional<int> cutChoice;     // the choice button taken (1 to 3), decided once
    bool choseCut = false;            // the choice has taken effect
    std::optional<int> bottleChoice;  // the bottle taken, decided once
    std::optional<double> stopTapAt;  // when the last stopping tap went (arrow, axe, slingshot)
    int shavePass = 0;           // passes over the head so far
    bool atHeadEnd = false;      // the clipper was at the end of the head last frame
    int arrowTries = 0;          // stopping taps on the arrow that missed the panel
    std::optional<double> endingAt;
    bool tappedNext = false;
    int tuft = 0;                // the tuft being brushed
    int tuftFrames = 0;          // frames spent on it
  };

  // What the finger reacts to; each visit's situations are apart from the last one's.
  enum Situation { kAnswer, kPanel, kShaveStart, kShavePress, kShaveLift, kCutChoice, kArrow, kBottle, kBrush,
                   kAxe, kSling, kNext, kSituations };
  int Moment(Situation s, int sub = 0) const { return (visit_.index * kSituations + s) * 64 + sub; }

  // Return whether the run has played its visits.
  bool Played() const { return VisitsEnded() + visitsDeclined_ >= options_.visits; }
  // Return whether the active scene is the all-in-one salon (looked for once per scene load).
  bool InDemo(engine::World& world);
  // Play one frame in the all-in-one salon.
  void PlayDemo(engine::World& world);
  // Play one frame of the salon visit.
  void PlaySalon(engine::World& world);
  // The stages; each returns whether it is the running stage.
  bool PlayShave(engine::World& world);
  bool PlayTopCut(engine::World& world);
  bool PlayColoring(engine::World& world);
  bool PlayBrush(engine::World& world);
  bool PlayAxe(engine::World& world);
  bool PlaySlingshot(engine::World& world);

  // Return where a tap that only has to reach the screen goes (the stages that take any press).
  static engine::Vec2 AnyPoint();
  // A component of the scene the bot keeps rather than walking the scene for it every frame.
  template <class T>
  struct Kept {
    engine::Handle<T> handle;
    const engine::Scene* scene = nullptr;
  };
  // Return the first T on an active object of the active scene, as
  // FindObjectOfType does, searched again only when the kept one died, went
  // inactive or the scene changed.
  template <class T>
  static engine::Handle<T> FindKept(engine::World& world, Kept<T>& kept);
  // Return the salon's manager (absent outside the salon).
  engine::Handle<Manager> FindManager(engine::World& world) { return FindKept(world, manager_); }
  // Return the stage game T on the salon's visit controller while it is enabled, else none.
  template <class T>
  engine::Handle<T> PlayingGame(engine::World& world);

  Options options_;
  Finger finger_;
  SightedPlayer sighted_{finger_};
  bool done_ = false;
  int visitsDrawn_ = 0;  // from the event stream
  int visitsEnded_ = 0;
  int visitsDeclined_ = 0;
  int declinedVisit_ = -1;
  double lastEnding_ = -1;
  double lastProgress_ = 0;  // game time of the last click, stage, scene load or drawn customer
  Visit visit_;
  int listener_ = 0;
  Kept<Manager> manager_;
  Kept<UI_Manager> ui_;
  int sceneLoads_ = 0;      // from the event stream
  int sceneLooked_ = -1;    // the load InDemo last looked at
  bool inDemo_ = false;
  std::unique_ptr<DemoBot> demo_;  // made when a tap first lands in the all-in-one salon
};

}  // namespace salon::app
