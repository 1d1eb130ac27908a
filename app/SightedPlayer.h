#pragma once
// The sighted player: plays the stages from what the screen draws, as a
// person does, never from the game's components. What it looks at:
//
// - interface elements: whether each is drawn, its screen rectangle, its text
//   and its colour (the answer buttons, the panels, the cut labels, the bottle
//   swatches, the timing bar's arrow and zones, the gauge's fill and zones);
// - meshes: the screen box of the meshes drawn under an object (the axe's
//   edge, the strands' marks, the clipper, the customer's head, the brush and
//   the tufts), and the colour and the name of the hair the bubble shows.
//
// Things are found by their names, as a person recognises a drawn thing; only
// what is drawn of them is read. A stop on a moving mark is planned from the
// drawn mark's motion over the frames (its screen position), aimed at the
// middle of the drawn target, and carried out by the Finger with the level's
// reaction, scatter and timing error.
//
// Recognising the wanted cut is the one look that reads a name in place of a
// picture: the name of the hair model drawn in the bubble stands for its shape,
// and is matched to the labels on the cut buttons.

#include <optional>
#include <string>
#include <vector>

#include "app/Skill.h"
#include "engine/render/DrawnBounds.h"
#include "engine/ui/Rect.h"
#include "engine/world/World.h"

namespace salon::app {

// What the screen shows of a scene: drawn interface elements and meshes.
class SightedView {
 public:
  explicit SightedView(engine::World& world) : world_(world) {}

  // Return the screen rectangle of the interface element at `path` when it is drawn.
  std::optional<engine::Rect> Element(const std::string& path) const;
  // Return the screen rectangle of an interface element when it is drawn.
  static std::optional<engine::Rect> Element(const engine::Object& o);
  // Return the text an interface element draws, when it is drawn.
  static std::optional<std::string> Text(const engine::Object& o);
  // Return the screen box of the meshes drawn under `o` through the main camera.
  static std::optional<engine::ScreenBox> Mesh(const engine::Object& o);
  // Return the drawn objects named `name` anywhere in the scene.
  std::vector<engine::Handle<engine::Object>> Named(const std::string& name) const;

 private:
  engine::World& world_;
};

class SightedPlayer {
 public:
  explicit SightedPlayer(Finger& finger) : finger_(&finger) {}

  // Play one frame of the stage the screen shows; return whether it shows one.
  // Call after the answer, the panels and the end menu are handled.
  bool PlayStage(engine::World& world);
  // Forget the last visit's stages (a new customer).
  void NewVisit();

 private:
  // A mark followed over the frames to plan a stop on it.
  struct Watch {
    std::optional<engine::Vec2> last;  // its screen point one frame ago
    engine::Vec2 speed{0, 0};          // pixels per second
    int steadyFrames = 0;              // frames it has moved at a steady speed
    int stillFrames = 0;               // frames it has not moved
    // Follow the mark to `p`; `size` is its drawn size (pixels), which sets what counts as still.
    void See(engine::Vec2 p, float size, double dt);
    void Reset() { *this = Watch{}; }
  };

  bool PlaySlider(engine::World& world, const SightedView& view);
  bool PlayChoice(engine::World& world, const SightedView& view);
  bool PlayBottles(engine::World& world, const SightedView& view);
  bool PlayGauge(engine::World& world, const SightedView& view);
  bool PlayAxe(engine::World& world, const SightedView& view);
  bool PlayShave(engine::World& world, const SightedView& view);
  bool PlayBrush(engine::World& world, const SightedView& view);
  // Return the hair drawn in the bubble (the customer's wish: its model and colour), if seen.
  engine::Handle<engine::Object> WishedHair(engine::World& world) const;
  // Return a situation the finger has not met before (a new look).
  int NewLook() { return kLookBase + ++looks_; }
  // Return where a tap that only has to reach the screen goes.
  static engine::Vec2 AnyPoint();

  static constexpr int kLookBase = 1 << 28;
  Finger* finger_;
  int looks_ = 0;
  // One look per thing to react to, made when it is first seen.
  int look_ = 0;
  std::string lookAt_;  // what `look_` is for
  int Look(const std::string& what);
  // The stop in progress (slider, gauge, axe): its attempt and when its tap went.
  int stopAttempt_ = 0;
  std::optional<double> stopTapAt_;
  Watch mark_;
  // The choice of this visit's cut and colour, decided once.
  std::optional<int> cutChoice_, bottleChoice_;
  int bottlesSeen_ = 0;  // the bottles drawn when the colour was chosen
  // The axe: the strands' marks (found when the axe first shows) and the marks drawn at the last tap.
  std::vector<engine::Handle<engine::Object>> marks_;
  engine::Handle<engine::Object> axeEdge_;
  int marksAtTap_ = -1;
  float sweepSpeed_ = 0;  // the axe's screen speed (pixels per second) when it was last stopped
  // The shave: the clipper and head, what the finger is doing, and the clipper's motion.
  engine::Handle<engine::Object> clipper_, head_;
  enum class ShavePhase { Start, Hold, Return } shavePhase_ = ShavePhase::Start;
  double phaseSince_ = 0;
  bool clipperMoved_ = false;
  bool pressedAtRest_ = false;  // the hold began on the clipper seen at rest (not the stage's first touch)
  Watch clipperWatch_;
  int pass_ = 0;
  // The brush: the tufts, the drawn brush and where it is seen from the finger while held.
  std::vector<engine::Handle<engine::Object>> tufts_;
  engine::Handle<engine::Object> brush_;
  std::optional<engine::Vec2> brushOffset_;
  int tuft_ = 0, tuftFrames_ = 0;
};

}  // namespace salon::app
