/*
 * Runs the top-cut stage: enabling it readies the scene, a choice starts the effects and the
 * timing slider, the slider's grade swaps the hair, and a chain of timed animations leads to the
 * score. The choice and the grade are kept in goodChooseCut, chooseHairCut and resultChoose,
 * because the model is picked and the score added up in later calls. ReadyCutTop has to run before
 * ChangeHair, which SliderCutTop calls and which uses the stored index.
 */
#include "minigames/topcut/ChooseGoodTopCut.h"

#include "core/SoundCues.h"
#include "core/TransChange.h"
#include "engine/audio/Audio.h"
#include "engine/content/Resources.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/world/World.h"
#include "engine/ui/Button.h"
#include "minigames/topcut/SliderCutTop.h"
#include "visit/Manager.h"
#include "visit/UI_Manager.h"

namespace salon {

namespace {
// The particles of `emitter` look like the top hair piece `top`.
void DressLikeHair(engine::ParticleSystem& emitter, engine::Object& top) {
  emitter.mesh = top.GetComponent<engine::MeshFilter>()->SharedMesh();
  emitter.material = top.GetComponent<engine::Renderer>()->GetMaterial();
  emitter.startSize = top.LocalScale().z * 7;
}
}  // namespace

void ChooseGoodTopCut::Declare(engine::Describe<ChooseGoodTopCut>& d) {
  d.Name("ChooseGoodTopCut")
      .Field("movingChair", &ChooseGoodTopCut::movingChair)
      .Field("cutterTop", &ChooseGoodTopCut::cutterTop)
      .Method("ReadyCutTop", &ChooseGoodTopCut::ReadyCutTop)
      .Method(kEndGame, &ChooseGoodTopCut::EndGame);
}

void ChooseGoodTopCut::OnEnable() {
  // The three choices index both folders: each needs one model per cut,
  // checked here rather than only when a missing one is chosen.
  for (const char* folder : {kHairFinish, kHairsBad}) {
    const size_t n = engine::Resources::LoadAll<engine::Object>(folder).size();
    // More than three models pass: the indices used later are 0 to 2.
    if (n < kCuts)
      throw engine::Error(std::string("the resource folder ") + folder + " holds " + std::to_string(n) +
                          " templates: the top cut needs one per cut, " + std::to_string(kCuts));
  }
  StartTask(TransChange::Rotating(movingChair, {270, 0, 180}, 0.5f));
  UI_Manager::Instance()->SelectHairCut(true, -1, true);
  engine::Object& head = *HeadTr;
  particleFumesHead = head.FindChild(kSmoke)->GetComponent<engine::ParticleSystem>();
  particleHairDropCut = head.FindChild(kEmitterHair);
  ciseau = head.FindChild(kCiseau);
  // The slider hands its grade back through this reference, so it is set before ReadyCutTop
  // activates the panel.
  cutterTop->GetComponent<SliderCutTop>()->topCutRef = engine::Handle<ChooseGoodTopCut>(this);
  particleGood = head.FindChild(kParticleGood)->GetComponent<engine::ParticleSystem>();
}

void ChooseGoodTopCut::ReadyCutTop(int choose) {
  UI_Manager::Instance()->SelectHairCut(true, choose, true);
  // Choice k shows the cut numbered k + 2 (mod 3): its model index and whether it is the wanted one.
  switch (choose) {
    // The model index is the cut number minus 1: choice 1 shows cut 3, so index 2.
    case 1: goodChooseCut = goodCut == 3; chooseHairCut = 2; break;
    case 2: goodChooseCut = goodCut == 1; chooseHairCut = 0; break;
    case 3: goodChooseCut = goodCut == 2; chooseHairCut = 1; break;
    // An unexpected choice counts as wrong but still leaves a valid index for ChangeHair.
    default: goodChooseCut = false; chooseHairCut = 1; break;
  }
  // The wrong cut is told at once; the asked-for one is heard at the timing bar's hit.
  if (!goodChooseCut) engine::Audio::Play(cue::kMiss);
  particleFumesHead->Play();
  cutterTop->SetActive(true);  // starts the slider
  // The emitter gets the hair's look before it is switched on, so that its first particles already
  // match.
  DressLikeHair(*particleHairDropCut->GetComponent<engine::ParticleSystem>(), *TopHair);
  particleHairDropCut->SetActive(true);
  ciseau->SetActive(true);
}

void ChooseGoodTopCut::ChangeHair(int winState, bool /*goodCut: has no effect*/) {
  engine::Audio::Play(cue::kSnip);
  resultChoose = winState;
  const auto finished = engine::Resources::LoadAll<engine::Object>(kHairFinish);
  const auto spoiled = engine::Resources::LoadAll<engine::Object>(kHairsBad);
  particleHairDropCut->SetActive(false);
  ciseau->SetActive(false);
  particleGood->Play();
  StartTask(PlayAnimText(engine::Handle<engine::Object>(cutterTop->GetChild(0)), {1, 1, 1}, {0.7f, 0.7f, 0}, 0.2f,
                         false));

  // The grade alone selects the folder; a wrong choice with a good grade still gives a finished
  // model.
  const auto& models = winState < 1 ? spoiled : finished;
  engine::Object& newHair = engine::Instantiate(*models.at(static_cast<size_t>(chooseHairCut)), *HeadTr);
  Manager::Instance()->ChangeTopHair(newHair);
  // The customer keeps the hair colour.
  const engine::Color colour = TopHair->GetComponent<engine::Renderer>()->GetMaterial()->color;
  for (int i = 0; i < newHair.ChildCount(); ++i)
    newHair.GetChild(i).GetComponent<engine::Renderer>()->GetMaterial()->color = colour;

  cutterTop->GetComponent<engine::Button>()->SetEnabled(false);  // further taps do nothing
  TopHair->Parent()->SetActive(false);
  // The old hair goes after its colour has been read for the new model.
  engine::Destroy(TopHair);
  newHair.SetName(kHairTopName);
  engine::Destroy(particleFumesHead);

  engine::Object& word = cutterTop->GetChild(1);
  // Starting from nothing, the word grows to 0.93 (0.63 + 0.3) and settles at 0.63.
  word.SetLocalScale({0, 0, 0});
  word.SetActive(true);
  StartTask(PlayAnimText(engine::Handle<engine::Object>(word), {0.63f, 0.63f, 0.63f}, {0.3f, 0.3f, 0.3f}, 0.3f, true));
}

engine::Task ChooseGoodTopCut::PlayAnimText(engine::Handle<engine::Object> GO, engine::Vec3 targetScale,
                                            engine::Vec3 grosssissement, float totalTime, bool execute) {
  co_await TransChange::Scaling(GO, targetScale + grosssissement, totalTime);
  co_await TransChange::Scaling(GO, targetScale, 0.1f);
  if (!execute) co_return;
  co_await engine::WaitSeconds(1);
  cutterTop->GetChild(1).SetActive(false);
  cutterTop->SetActive(false);
  // EndGame is called by name, so it has to stay registered in Declare.
  Invoke(kEndGame, 1);
}

void ChooseGoodTopCut::EndGame() {
  particleGood->Stop();
  UI_Manager::Instance()->SelectHairCut(false, -1, true);
  // The grade gives 0, 2.5 or 5 points and the right choice 5 more, for a result of 0 to 10. Grade
  // 1 with the right choice makes 7.5.
  const float success = static_cast<float>(resultChoose * 0.5 * 5) + (goodChooseCut ? 5.0f : 0.0f);
  Manager::Instance()->EndGame2(*this, success);
}

}  // namespace salon
