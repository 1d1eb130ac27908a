#pragma once
// GameManager: the single controller of the all-in-one salon ("Demo"). It runs
// a boy's whole visit on its own scene objects: it creates the customer, shows
// the wanted cut in the preview bubble, takes the answer, and for an accepted
// customer runs the shaving, the top cut and the colouring itself, reports the
// stages to the score bars and plays the end animation that opens the end menu.
//
// It sits on the camera rig: its own animator holds the camera states, child 0
// is the camera and child 1 the backdrop. Most operations are called by the
// scene (intro events, buttons, the transition panel, the end menu).

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Material.h"
#include "engine/behaviour/Behaviour.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace salon {

class fill_pourcent;
class VisitRewards;

class GameManager : public engine::Behaviour {
 public:
  // The head's path from a customer figure's root, and the head's children.
  static constexpr const char* kHeadPath =
      "basic_rig/basic_rig Pelvis/basic_rig Spine/basic_rig Spine1/basic_rig Neck/basic_rig Head/";
  static constexpr const char* kSmoke = "Particle System Smoke";
  static constexpr const char* kGood = "Particle System Good";
  static constexpr const char* kEmitterHair = "Particle System Emitter Hair";
  static constexpr const char* kCiseau = "Ciseau";
  static constexpr const char* kHairCote = "HairCote";
  static constexpr const char* kHairTop = "HairTop";
  // Customer animator triggers and states.
  static constexpr const char* kConversation = "Conversation";
  static constexpr const char* kAccept = "Accept";
  static constexpr const char* kDecline = "Decline";
  static constexpr const char* kExiting = "Exiting";
  static constexpr const char* kSit = "Sit";
  static constexpr const char* kStand = "Stand";
  static constexpr const char* kWalk = "Walk";
  static constexpr const char* kVictory = "Victory";
  static constexpr const char* kWalkState = "walk1";
  static constexpr const char* kGoToIdle = "GoToIdle";
  // Camera states of the controller's own animator.
  static constexpr const char* kToHairCut = "ToHairCut";
  static constexpr const char* kToTopHeadHairCut = "ToTopHeadHairCut";
  static constexpr const char* kToColoring = "ToColoring";
  // Transition panel triggers.
  static constexpr const char* kChangeGame = "ChangeGame";
  static constexpr std::array<const char*, 3> kChecked = {"Checked1", "Checked2", "Checked3"};
  // States of the bubble, the end menu and the closing transition.
  static constexpr const char* kPreviewBulle = "PreviewBulle";
  static constexpr const char* kOpenMenu = "OpenMenu";
  static constexpr const char* kTransiEnd = "TransiEnd";
  // The layer the clipper's start ray looks for.
  static constexpr const char* kPeopleLayer = "People";
  // The shaving stage's chair speed (degrees of turn are 10 x the factor).
  static constexpr float kSpeedTurnShaving = 20;

  engine::Handle<engine::Animator> animPeople;
  engine::Handle<engine::Object> bullePreview;
  engine::Handle<engine::Object> acceptButtons;
  engine::Handle<engine::Object> cutterTop;
  engine::Handle<engine::Object> selectHairCut;
  engine::Handle<engine::Object> colorBottles;
  engine::Handle<engine::Object> menuFin;
  engine::Handle<engine::Object> customer;  // template
  engine::Handle<engine::Object> movingChair;
  engine::Handle<engine::Object> chairToDestroy;
  engine::Handle<engine::Object> door;
  engine::Handle<engine::Object> cameraPreviewPoint;
  engine::Handle<engine::Object> transitionCam;
  engine::Handle<engine::Object> tondeuse;
  engine::Handle<engine::Object> casque;  // template
  engine::Handle<engine::ParticleSystem> hairParticle;
  engine::Handle<engine::ParticleSystem> particleGood;
  engine::Handle<engine::ParticleSystem> particleFumesHead;
  engine::Handle<engine::Object> actualCustomer;
  int counterCloseTransition = 0;
  bool ShavePosOK = false;
  engine::Handle<engine::Image> progressBar;
  engine::Handle<engine::Image> progressFiller;
  engine::Handle<engine::Text> progressBarText;
  bool startTouchingHair = false;
  bool avanceClipper = true;
  bool endHeadShave = false;
  float speedStartClipper = 20;
  float speedUpClipper = 10;
  engine::Handle<engine::Object> instCasque;
  engine::Handle<engine::Object> head;
  engine::Handle<engine::Object> TopHair;
  engine::Handle<engine::Object> hairCote;
  std::vector<engine::Handle<engine::Object>> HairFinish;     // templates, by button
  std::vector<engine::Handle<engine::Object>> HairFinishBad;  // templates, by button
  std::vector<engine::Handle<engine::Object>> bottlesColoring;
  std::vector<std::shared_ptr<engine::Material>> materialsColoring;
  engine::Handle<engine::Object> SelectedHairCut;
  engine::Handle<engine::Object> selectedBottle;
  int chooseHairCut = 0;
  engine::Handle<engine::ParticleSystem> tondeuseParticle;
  engine::Handle<fill_pourcent> pourcentage;
  bool goodChooseCut = false;
  std::shared_ptr<engine::Material> matPreview;
  std::shared_ptr<engine::Material> newMat;
  engine::Handle<engine::Object> newCustomer;
  engine::Handle<engine::Object> preview;
  engine::Handle<engine::ParticleSystem> particleHairDropCut;
  engine::Handle<engine::Object> ciseau;
  engine::Handle<engine::Object> Trans;
  engine::Handle<engine::Object> planche;      // template
  engine::Handle<engine::Object> curved;       // template
  engine::Handle<engine::Object> piedPlanche;  // template

  static void Declare(engine::Describe<GameManager>& d);

  // Create the first customer, find the stage objects, shuffle the cut buttons.
  void Awake() override;
  // Run the shaving stage while it is on (pointer held: clipper in, chair slow).
  void Update() override;

  // -- customer cycle --------------------------------------------------------------
  // Swing the door open.
  void OpenDoor();
  // Build the preview figure; one frame later the bubble and the answer buttons show.
  void StartCamFinished();
  // Take the customer: one second later the camera moves and the panel opens.
  void AcceptCustomer();
  // Send the customer away; the next one walks in and is asked in turn.
  void DeclineCustomer();
  // Play the closing transition of the end menu.
  void Next();

  // -- seating, shaving, top cut ------------------------------------------------------
  // Act on the transition counter each time the panel has closed.
  void CloseTransition();
  // Seat the accepted customer on the turning chair.
  void MoveToHairCut();
  // Take the tapped cut button (1 to 3) and start the timing slider.
  void ReadyCutTop(int test);
  // The timing slider stopped with winState (0 miss, 1 good, 2 perfect); goodCut is not used.
  void ChangeHair(int winState, bool goodCut);
  // The slider's report by message: the grade goes to ChangeHair.
  void SliderStopped(int winState);
  // Return the task that pops GO's scale and, when execute, ends the top cut.
  engine::Task PlayAnimText(engine::Handle<engine::Object> GO, engine::Vec3 targetScale, engine::Vec3 grosssissement,
                            float totalTime, bool execute);

  // -- colouring and end ------------------------------------------------------------
  // Show the bottles; the third close of the transition panel calls it.
  void ReadyToColoring();
  // Take bottle indMat: its material goes on the hair under the helmet.
  void Coloring(int indMat);
  virtual engine::Task RemoveCasque(engine::Handle<engine::Object> GO, engine::Vec3 targetPos, float totalTime,
                                    engine::Handle<engine::Object> Hcote, engine::Handle<engine::Object> Htop,
                                    std::shared_ptr<engine::Material> mat);
  virtual engine::Task RemovingCasque(engine::Handle<engine::Object> GO, engine::Vec3 targetPos, float totalTime);
  virtual engine::Task EndAnimation();
  // Show the visit's stars and tip once the score bars have counted up.
  engine::Task PresentRewards(engine::Handle<VisitRewards> rewards);
  // The end menu's opening clip empties the bars this soon after it starts.
  static constexpr float kBarsEmptied = 0.1f;

  // -- clipper steps (the shaving stage drives them each frame) ----------------------
  void Shave();
  void ShaveReturnPos();
  bool CanStartRotate();
  void StopHairParticle();

  // Return whether the shaving stage is running.
  bool Shaving() const { return shaving_; }
  // Return the head of a customer figure (the head path).
  static engine::Object& HeadOf(engine::Object& figure);

 private:
  friend struct GameManagerTestAccess;

  void BtnRdm();
  void CustomisePreview(engine::Handle<engine::Object> hairRepository);
  engine::Task AnimAcceptCustomer();
  engine::Task ExitCustomer();
  void NewCustomer();
  template <class P>
  engine::Task WaitFrame(P param, std::function<void(P)> method);
  void CutTopHead();
  void OpenTransition();
  void EndGame();
  // Make `figure` the current customer: its animator, head and head objects.
  void TakeCustomer(engine::Handle<engine::Object> figure);
  // Dress an emitter with the mesh and material of the top hair's child 0.
  void DressWithTopHair(engine::ParticleSystem& emitter);
  // Start the shaving stage; end it by opening the panel with "Checked1".
  void StartShaving();
  void EndShave();
  // Turn the chair by 10 x factor degrees about its own z.
  void TurnChair(float factor);
  // Show the shaving progress.
  void ShowProgress(float fill, const std::string& text, engine::VerticalWrapMode wrap);
  // Start or stop the clipper's sound.
  void Buzz(bool on);
  // Give the preview figure a face of its own that stays at rest.
  void KeepStillFace(engine::Object& figure);

  // The shaving stage's own state.
  bool shaving_ = false;
  bool verifClic_ = false;
  bool startShaving_ = false;
  float count_ = 0;    // the chair's turn in tens of degrees
  bool facePulled_ = false;
  bool buzzing_ = false;  // the clipper's sound loops while the finger shaves
};

}  // namespace salon
