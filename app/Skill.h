#pragma once
// How well a bot plays: the skill levels and the finger that carries them out.
// Both bots (the salon's and the all-in-one salon's) decide what to touch from
// the game's state and act through a Finger, which adds the level's reaction
// delays, aiming scatter, timing errors, wrong choices and early lifts, and
// passes every action to the pointer as presses, moves and releases at screen
// positions. The numbers are in docs/bot.md.
//
// The finger draws from its own generator (seeded from the run's seed), never
// from the game's: a replayed recording, which has no bot, then sees the very
// same game draws.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace salon::app {

enum class Skill { Perfect, Human, Novice };

// Return the skill named `name` ("perfect", "human", "novice"), or nothing.
std::optional<Skill> ParseSkill(std::string_view name);
// Return the name of a skill.
const char* SkillName(Skill skill);

// The numbers of one skill level (seconds, screen pixels, probabilities).
struct SkillModel {
  double reactMin = 0, reactMax = 0;  // delay before acting on something new, drawn uniformly
  double aimSigma = 0;        // scatter of a touch around its aim, per axis (pixels)
  double timingSigma = 0;     // scatter of a stop aimed at a moving mark (seconds)
  double timingLate = 0;      // mean lateness of such a stop (seconds)
  double wrongChoice = 0;     // chance of taking another option than the wanted one (cut, colour)
  double wrongAnswer = 0;     // chance of tapping no instead of yes
  double liftsPerSecond = 0;  // rate of letting go during a hold that should go on
  double fingerSpeed = 0;     // how fast a dragged finger travels (pixels per second; 0: at once)

  // Return the numbers of a level.
  static SkillModel For(Skill skill);
};

class Finger {
 public:
  Finger(Skill skill, uint64_t seed);

  Skill Level() const { return skill_; }
  const SkillModel& Model() const { return model_; }

  // ---- decisions ----------------------------------------------------------
  // Return whether the finger may act on `situation`, seen since now or
  // earlier: false until its reaction delay has passed. A new situation
  // (another value than the last one asked about) starts a new delay.
  bool Reacted(int situation, double now);
  // Return the option taken among `count` when `wanted` is the right one (0-based).
  int Choose(int wanted, int count);
  // Return whether the finger answers no by mistake.
  bool AnswersNo();
  // Return whether a hold that should go on is let go in this frame of `dt` seconds.
  bool LetsGo(double dt);

  // ---- a stop on a moving mark --------------------------------------------
  // Follow a value that moves at a steady speed and return whether to press
  // now so that the value the game reads (`lead` seconds of motion after this
  // look) is `aim`, give or take the level's timing error. Call once a frame
  // with the frame's time; `mark` names the attempt (a new one starts afresh).
  bool StopAt(int mark, double now, double value, double aim, double lead);
  // The same for a mark watched on the screen, whose speed may drift (a
  // perspective view): the press moment is planned again from each look, the
  // timing error is drawn once per attempt.
  bool TrackStop(int mark, double now, double value, double aim, double lead);

  // ---- actions (each seen at the next frame's pointer sample) --------------
  // Tap near the centre of an interface element, or near a screen point.
  void Tap(engine::World& world, const engine::Object& element);
  void TapAt(engine::World& world, engine::Vec2 p);
  // Put the finger down near `p`, or drag it towards `p` while it is down.
  void HoldAt(engine::World& world, engine::Vec2 p, double dt);
  // Move the finger (down or up) to `p` exactly.
  void MoveTo(engine::World& world, engine::Vec2 p);
  // Lift the finger if it is down.
  void Lift(engine::World& world);
  bool Down() const { return down_; }
  // Return where the finger is (last put down or moved to).
  engine::Vec2 At() const { return at_; }

 private:
  // Return a uniform draw in [0, 1).
  double Uniform();
  // Return a standard normal draw.
  double Normal();
  // Return `p` moved by the level's aiming scatter.
  engine::Vec2 Scatter(engine::Vec2 p);
  // Take a look at a stop's mark (a new mark starts afresh): give the time since
  // the last look and the mark's speed, or return false on a first look.
  bool Look(int mark, double now, double value, double& dt, double& speed);

  Skill skill_;
  SkillModel model_;
  uint64_t state_;
  bool down_ = false;
  engine::Vec2 at_{0, 0};          // where the finger is
  std::optional<engine::Vec2> dragAim_;  // the aiming error of the current drag
  engine::Vec2 dragTarget_{0, 0};  // the target it follows
  int situation_ = -1;
  double readyAt_ = 0;
  // The stop being aimed: its mark, last look, the planned press time and its error.
  int mark_ = -1;
  std::optional<double> lastValue_;
  double lastTime_ = 0;
  std::optional<double> pressAt_;
  double stopError_ = 0;
};

}  // namespace salon::app
