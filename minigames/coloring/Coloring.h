#pragma once
// The colouring stage of a boy's visit. A helmet sits on the customer's head
// and a panel shows three bottles: one holds the wanted colour, two hold
// random ones, drawn again until every bottle reads as a colour of its own.
// The tapped bottle colours the hair, the helmet slides off and vanishes, and
// the stage reports 10 for the wanted bottle, else 0.

#include <array>

#include "engine/behaviour/Behaviour.h"
#include "engine/particles/ParticleSystem.h"

namespace salon {

class Coloring : public engine::Behaviour {
 public:
  static constexpr int kBottles = 3;
  // Two colours read apart when their lightness (CIE L*, 0 to 100) differs by this much,
  // or, both coloured (chroma C* at least kColourful), their hues differ by kHueApart
  // degrees, or one is a grey (chroma under kColourful) and the other strongly coloured.
  static constexpr float kLightnessApart = 30;
  static constexpr float kHueApart = 50;
  static constexpr float kColourful = 15;
  static constexpr float kStrong = 40;
  // A random bottle colour is drawn at most this often (under 2 draws on average, 23 at
  // most in 200000 stages); the last draw stays.
  static constexpr int kMaxDraws = 100;

  engine::Handle<engine::Object> movingChair;
  engine::Handle<engine::Object> chairToDestroy;
  engine::Handle<engine::Object> casque;
  engine::Handle<engine::Object> HeadTr;
  engine::Color goodColor = engine::Color::White();
  engine::Handle<engine::ParticleSystem> particleGood;
  engine::Handle<engine::Object> TopHair;
  engine::Handle<engine::Object> HairSide;
  engine::Handle<engine::Object> instCasque;
  engine::Handle<engine::Object> coloring;
  int goodColorNbr = 0;
  int success = 0;

  static void Declare(engine::Describe<Coloring>& d);
  // Put the helmet on, move the working chair, show the bottles with their colours.
  void OnEnable() override;

  // The player tapped bottle `nbr` (0 to 2); only the first tap counts.
  void Clic(int nbr);
  // Return a task: colour the hair `color`, then slide the helmet off to targetPos and end the stage.
  // totalTime is not used.
  engine::Task RemoveCasque(engine::Handle<engine::Object> GO, engine::Vec3 targetPos, float totalTime,
                            engine::Color color);
  // Return a task sliding GO's local position to targetPos in totalTime seconds, then destroying the helmet.
  engine::Task RemovingCasque(engine::Handle<engine::Object> GO, engine::Vec3 targetPos, float totalTime);

  // Return whether a player tells the two colours apart at a glance (the rule above).
  static bool ClearlyDistinct(engine::Color a, engine::Color b);
  // Return the bottles' colours: `wanted` at `good`, the others random (red, green, blue
  // drawn in turn, alpha 1), each drawn again until it is clearly distinct from those before.
  static std::array<engine::Color, kBottles> DrawBottleColours(engine::Color wanted, int good);

  // Return whether a bottle was tapped in this stage.
  bool Tapped() const { return tapped_; }

 private:
  // Return the colour swatch image of bottle i (panel child i, its child 0, that one's child 0).
  engine::Object& Swatch(int i) const;
  // Stop the effect, hide the bottles and report the result.
  void EndGame();

  bool tapped_ = false;
};

}  // namespace salon
