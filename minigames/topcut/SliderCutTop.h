#pragma once
// The top cut's timing slider: an arrow sweeps back and forth over a bar that
// has a good zone with a perfect zone inside it, both placed at random. A tap
// stops the arrow; the grade (2 perfect, 1 good, 0 missed) shows as a word and
// goes to the top-cut stage, or, in a scene without one, by the message
// "SliderStopped" to `stopReceiver`.

#include <array>

#include "engine/behaviour/Behaviour.h"
#include "engine/ui/Image.h"

namespace salon {

class ChooseGoodTopCut;

class SliderCutTop : public engine::Behaviour {
 public:
  static constexpr const char* kArrow = "Arrow";
  // The message sent to stopReceiver with the grade (int) when no top-cut stage is set.
  static constexpr const char* kSliderStopped = "SliderStopped";
  static constexpr const char* kPerfect = "PERFECT !";
  static constexpr const char* kGood = "GOOD";
  static constexpr const char* kMiss = "HO NOOO";

  engine::Handle<engine::Image> arrow;
  engine::Handle<engine::Object> background;
  engine::Handle<ChooseGoodTopCut> topCutRef;
  float width = 0;
  float target = 0;
  float min = 0;
  float velocity = 1;
  // Progress of the current sweep, 0 to 1: one value shared by every slider.
  static inline float time = 0;
  engine::Handle<engine::Image> goodPart;
  bool isPlaying = true;
  float widthGood = 0;
  float widthPerfect = 0;
  std::array<engine::Color, 3> colors{engine::Color::White(), engine::Color::White(), engine::Color::White()};
  engine::Handle<engine::Object> stopReceiver;

  static void Declare(engine::Describe<SliderCutTop>& d);
  // Set up once, at the panel's first activation: random arrow start and good zone.
  void Awake() override;
  // Sweep the arrow while it plays.
  void Update() override;

  // Stop the arrow, show the grade's word and hand the grade on.
  void StopArrow();
  // Return the grade of an arrow at `a` over a good zone at `g` (strict bounds: edges are outside).
  int Grade(float a, float g) const;
};

}  // namespace salon
