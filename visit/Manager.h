#pragma once
// The visit controller: runs one customer's visit in the salon scene. When
// the scene starts it chooses the gender (alternating through the settings
// store), draws the customer record and dresses the customer figure; when the
// intro camera move ends it builds the preview; on the player's answer it
// sends the customer away or seats them and opens the first transition panel.
// Then, at each close of the transition panel, it prepares and enables the
// next stage's mini-game (they sit disabled on its own object), stores the
// results they report in `scores`, and at the end opens the end menu.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "customers/Customer.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "visit/MonoSingleton.h"

namespace salon {

class Manager : public MonoSingleton<Manager> {
 public:
  // Settings store keys.
  static constexpr const char* kGenderKey = "gender";
  static constexpr const char* kFirstPlayKey = "firstPlay";
  // Animation triggers and states of the customer figure.
  static constexpr const char* kConversation = "Conversation";
  static constexpr const char* kDecline = "Decline";
  static constexpr const char* kAccept = "Accept";
  static constexpr const char* kSit = "Sit";
  static constexpr const char* kVictory = "victory 0";
  // Effect object under the head node played by the stages.
  static constexpr const char* kParticleGood = "Particle System Good";
  static constexpr const char* kAccessories = "Accessories";
  // Camera states of the stages.
  static constexpr const char* kToTopHeadHairCut = "ToTopHeadHairCut";
  static constexpr const char* kToCutOnPlanche = "ToCutOnPlanche";
  static constexpr const char* kToColoring = "ToColoring";
  static constexpr const char* kToAccessory = "ToAccessory";
  // The head node's path from a figure's root, by child index.
  static constexpr std::array<int, 6> kHeadPath = {0, 0, 2, 0, 1, 0};
  static constexpr const char* kCustomerName = "TESTCustomer";

  bool forceMale = false;
  bool forceFemale = false;
  bool skipBrushing = false;
  engine::Handle<engine::Object> templateCustomer;
  engine::Handle<engine::Object> RotatorPreview;
  engine::Handle<engine::Object> templatePreview;
  engine::Handle<engine::Object> MovingChair;
  engine::Handle<engine::Object> actualCustomer;
  engine::Handle<engine::Object> actualPreview;
  engine::Handle<engine::Animator> animCustomer;
  engine::Handle<engine::Object> HairRepository;
  engine::Handle<engine::Object> previewHairRepository;
  engine::Handle<engine::Object> brushHair;
  engine::Handle<engine::Object> Hair;
  engine::Handle<engine::Object> hairSide;
  std::vector<engine::Color> haircolor;
  std::array<float, 3> scores{0, 0, 0};
  int colorSelect = 0;

  static void Declare(engine::Describe<Manager>& d);
  void Start() override;

  // Return the record of this visit (absent before Start).
  const Customer* customer() const { return _customer.get(); }
  // Return whether this visit's "firstPlay" key read 0 at the start (before the start set it).
  bool firstVisit() const { return firstVisit_; }

  // The intro camera move has ended: build the preview and show the bubble.
  void StartCamFinished();
  // The player's answer.
  void ReturnButton(bool isYes);

  // -- stages ------------------------------------------------------------------
  // First close of the transition panel: start stage 1.
  void Transition1Closed();
  // Stage 1 reports: store its result, prepare stage 2, reopen the panel.
  void EndGame1(engine::Behaviour& game, float success);
  // Second close: start stage 2.
  void Transition2Closed();
  // Stage 2 reports: store its result, reopen the panel.
  void EndGame2(engine::Behaviour& game, float success);
  // The top-cut game put a new top-hair model on the head.
  void ChangeTopHair(engine::Object& newHair);
  // Third close: prepare and start stage 3.
  void Transition3Closed();
  // Hand the slingshot game the accessory anchor points.
  void canSendInfoLancePierre();
  // Stage 3 reports: store its result, reopen the panel, play the victory.
  void EndGame3(engine::Behaviour& game, float success);
  // Fourth close: open the end menu and frame the customer.
  void Ending();

  // Return the stage titles of this visit's gender.
  std::vector<std::string> Titles() const;

  // Return the head node of a figure (child path 0, 0, 2, 0, 1, 0).
  static engine::Object& HeadNode(engine::Object& figure);

 private:
  // Seat the accepted customer and open the first transition panel (delayed call).
  void GoToChair1();
  // Dress a figure with the record's body and head textures (shared materials).
  void ChangeClothes(engine::Object& target);
  // Give a renderer the hair material and its own copy coloured `c`.
  void DressHair(engine::Object& piece, engine::Color c);
  // Write the visit event of the event log.
  void ReportVisit() const;
  // Store a stage's result, disable its game and write the stage event.
  void StoreResult(int stage, engine::Behaviour& game, float success);
  // Show the customer's reaction to a stage result: a happy bounce of the head with a short burst
  // of sparkles, or a sad shake.
  void React(bool good);
  // Return the head's sparkle emitter ("Particle System Good"), absent when there is none.
  engine::Handle<engine::ParticleSystem> Sparkles() const;
  // Stop the sparkles of reaction number `reaction` once they have shown for kSparkleSeconds.
  engine::Task SparkleBurst(int reaction);
  // Stop the reaction's sparkles when the next stage or the end begins (the stages play their own).
  void EndReaction();
  // The sparkles of a good reaction last this long (the emitter itself loops).
  static constexpr float kSparkleSeconds = 1.2f;
  // Counts the reactions and the stage starts, so a reaction's late stop never stops newer sparkles.
  int reaction_ = 0;
  // Return the record; raises the engine error before the start has drawn it.
  const Customer& Record() const;
  bool IsGirl() const { return Record().gender() == Customer::Gender::girl; }

  // Each stage step by gender: one place per step for each.
  void StartShaving();
  void StartBrushing();
  void PrepareTopCut();
  void PrepareCutting();
  // Enable the axe game and lay its hair on the plank.
  void PrepareAxe();
  void EnableAxeMove();
  void StartColoring();
  void StartAccessory();

  std::unique_ptr<Customer> _customer;
  bool firstVisit_ = false;
};

}  // namespace salon
