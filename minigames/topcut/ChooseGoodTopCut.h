#pragma once
// The top-cut stage of a boy's visit. The chair turns the customer for the
// top cut and a panel offers three cuts; choosing the one the customer asked
// for is worth half of the result. A timing slider then decides whether the
// chosen cut comes out finished or spoiled: the top hair is replaced by that
// model, a result word pops up and the stage reports to the visit controller.

#include "engine/behaviour/Behaviour.h"
#include "engine/particles/ParticleSystem.h"

namespace salon {

class ChooseGoodTopCut : public engine::Behaviour {
 public:
  // Resource folders of the cut models, three each, in cut order.
  static constexpr const char* kHairFinish = "HairFinish";
  static constexpr const char* kHairsBad = "HairsBad";
  // The cuts offered (choices 1 to 3), each a model in both folders.
  static constexpr size_t kCuts = 3;
  // Effect objects under the head node.
  static constexpr const char* kSmoke = "Particle System Smoke";
  static constexpr const char* kEmitterHair = "Particle System Emitter Hair";
  static constexpr const char* kCiseau = "Ciseau";
  static constexpr const char* kParticleGood = "Particle System Good";
  static constexpr const char* kHairTopName = "HairTop";
  static constexpr const char* kEndGame = "EndGame";

  engine::Handle<engine::Object> movingChair;
  engine::Handle<engine::Object> cutterTop;
  int goodCut = 0;
  engine::Handle<engine::Object> HeadTr;
  engine::Handle<engine::Object> TopHair;
  engine::Handle<engine::Object> ciseau;
  bool goodChooseCut = false;
  int chooseHairCut = 0;
  engine::Handle<engine::ParticleSystem> particleFumesHead;
  engine::Handle<engine::ParticleSystem> particleGood;
  engine::Handle<engine::Object> particleHairDropCut;
  int resultChoose = 0;

  static void Declare(engine::Describe<ChooseGoodTopCut>& d);
  // Turn the chair, show the choice panel, find the effects and hand the slider this stage.
  void OnEnable() override;

  // The player picked choice `choose` (1 to 3): keep it alone, start the smoke, the scissors and the slider.
  void ReadyCutTop(int choose);
  // Put the finished (grade 1 or 2) or spoiled (grade 0) model of the chosen cut on the head.
  void ChangeHair(int winState, bool goodCut);
  // Return a task that pops GO to targetScale + grosssissement and back to targetScale;
  // with `execute` it then hides the slider panel and ends the stage 1 second later.
  engine::Task PlayAnimText(engine::Handle<engine::Object> GO, engine::Vec3 targetScale,
                            engine::Vec3 grosssissement, float totalTime, bool execute);

 private:
  // Stop the effect, hide the choices and report the success value.
  void EndGame();
};

}  // namespace salon
