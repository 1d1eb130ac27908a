#include "visit/Manager.h"

#include <nlohmann/json.hpp>

#include "core/SoundCues.h"
#include "core/TransChange.h"
#include "customers/Unlocks.h"
#include "engine/assets/Material.h"
#include "engine/audio/Audio.h"
#include "engine/assets/Texture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "engine/world/World.h"
#include "minigames/axe/CutAxe.h"
#include "minigames/brushing/Brush.h"
#include "minigames/coloring/Coloring.h"
#include "minigames/shave/ShaveTopDown.h"
#include "minigames/slingshot/LancePierre.h"
#include "minigames/topcut/ChooseGoodTopCut.h"
#include "visit/CamManager.h"
#include "visit/CameraOrbitPreview.h"
#include "visit/UI_Manager.h"

namespace salon {

namespace {
// A braced list of four numbers becomes a JSON array, so a colour is reported as [r, g, b, a].
nlohmann::json ColorJson(engine::Color c) { return {c.r, c.g, c.b, c.a}; }
std::string NameOf(const engine::Handle<engine::Object>& h) { return h ? h->Name() : ""; }

void SetFieldOfView(float degrees) { engine::Camera::Main()->fieldOfView = degrees; }

// End framing of the camera rig, by gender.
const engine::Vec3 kEndRotBoy{24.46f, -90, 0.889f};
const engine::Vec3 kEndRotGirl{33.637f, 90, 0.932f};
}  // namespace

void Manager::Declare(engine::Describe<Manager>& d) {
  d.Name("Manager")
      .Field("forceMale", &Manager::forceMale)
      .Field("forceFemale", &Manager::forceFemale)
      .Field("skipBrushing", &Manager::skipBrushing)
      .Field("templateCustomer", &Manager::templateCustomer)
      .Field("RotatorPreview", &Manager::RotatorPreview)
      .Field("templatePreview", &Manager::templatePreview)
      .Field("MovingChair", &Manager::MovingChair)
      .Field("haircolor", &Manager::haircolor)
      .Method("StartCamFinished", &Manager::StartCamFinished)
      .Method("ReturnButton", &Manager::ReturnButton)
      .Method("GoToChair1", &Manager::GoToChair1)
      .Method("Transition1Closed", &Manager::Transition1Closed)
      .Method("Transition2Closed", &Manager::Transition2Closed)
      .Method("Transition3Closed", &Manager::Transition3Closed)
      .Method("canSendInfoLancePierre", &Manager::canSendInfoLancePierre)
      .Method("Ending", &Manager::Ending);
}

// Follows the child indices of kHeadPath down from the figure. Both the customer and the preview
// go through it, so their templates must keep the same child order down to the head, or the hair
// hangs on another node.
engine::Object& Manager::HeadNode(engine::Object& figure) {
  engine::Object* node = &figure;
  for (int i : kHeadPath) node = &node->GetChild(i);
  return *node;
}

void Manager::Start() {
  if (haircolor.empty()) throw engine::Error("Manager.haircolor holds no colour: the salon scene needs a palette");
  // The salon's unlocked hair colours join the palette after the scene's own: with none, the draw is the palette's.
  for (engine::Color c : Unlocks::HairColoursNow()) haircolor.push_back(c);
  // Gender: alternate girl, boy, girl, ... through the store; forceMale
  // forces boys unless forceFemale lifts it. A stored value other than 1
  // reads as 0, the value of an empty store.
  const int g = engine::PlayerPrefs::GetInt(kGenderKey) == 1 ? 1 : 0;
  const bool boy = (forceMale && !forceFemale) || g == 1;
  if (boy) _customer = std::make_unique<Boy>();
  else _customer = std::make_unique<Girl>();
  engine::PlayerPrefs::SetInt(kGenderKey, boy ? 0 : 1);

  actualCustomer = engine::Instantiate(*templateCustomer);
  actualCustomer->SetName(kCustomerName);
  ChangeClothes(*actualCustomer);

  colorSelect = engine::Random::Range(0, static_cast<int>(haircolor.size()));
  const std::string key = kFirstPlayKey + std::to_string(g);
  firstVisit_ = engine::PlayerPrefs::GetInt(key) == 0;
  if (firstVisit_) {
    colorSelect = 0;
    engine::PlayerPrefs::SetInt(key, 1);
  }

  HairRepository = engine::Handle<engine::Object>(HeadNode(*actualCustomer));
  Hair = engine::Instantiate(*_customer->_hairTop(), *HairRepository);
  const engine::Color palette = haircolor[static_cast<size_t>(colorSelect)];
  if (_customer->gender() == Customer::Gender::girl) {
    brushHair = engine::Instantiate(*_customer->brushHair(), *HairRepository);
    for (int i = 0; i < brushHair->ChildCount(); ++i) DressHair(brushHair->GetChild(i), palette);
    DressHair(*Hair, palette);
  } else {
    hairSide = engine::Instantiate(*_customer->_hairSide(), *HairRepository);
    for (int i = 0; i < hairSide->ChildCount(); ++i) DressHair(hairSide->GetChild(i), _customer->hairColor());
    for (int i = 0; i < Hair->ChildCount(); ++i) DressHair(Hair->GetChild(i), _customer->hairColor());
  }
  animCustomer = actualCustomer->GetComponent<engine::Animator>();
  ReportVisit();
  // The camera rig's intro move is what starts the visit: without it the
  // salon would wait for ever with nothing said.
  if (!CamManager::Registered())
    throw engine::Error("no camera rig: the scene has no CamManager, whose intro move starts the visit");
}

// Relies on the figure's child 1 carrying the renderer, with the body in material slot 0 and the
// head in slot 1.
void Manager::ChangeClothes(engine::Object& target) {
  auto renderer = target.GetChild(1).GetComponent<engine::Renderer>();
  renderer->GetSharedMaterial(0)->SetTexture(engine::Material::kMainTex, _customer->bodyText());
  renderer->GetSharedMaterial(1)->SetTexture(engine::Material::kMainTex, _customer->headText());
}

// The material is assigned before the tint, because the colour goes to whatever material the
// renderer holds at that moment.
void Manager::DressHair(engine::Object& piece, engine::Color c) {
  auto renderer = piece.GetComponent<engine::Renderer>();
  renderer->SetMaterial(_customer->hairMat());
  renderer->GetMaterial()->SetColor(c);
}

// Reached through CamManager::StartCameraEnd. Builds a second figure that shows the wanted result,
// so it gets the preview hair instead of the hair the customer arrives with.
void Manager::StartCamFinished() {
  animCustomer->SetTrigger(kConversation);
  actualPreview = engine::Instantiate(*templatePreview);
  previewHairRepository = engine::Handle<engine::Object>(HeadNode(*actualPreview));
  ChangeClothes(*actualPreview);
  engine::Object& p = engine::Instantiate(*_customer->previewHairTop(), *previewHairRepository);
  if (_customer->gender() == Customer::Gender::girl) {
    engine::Instantiate(*_customer->accessory(), *previewHairRepository);
    DressHair(p, haircolor.at(static_cast<size_t>(colorSelect)));
  } else {
    // This is the same colour that StartColoring later sets as the goal, so the preview must keep
    // using it.
    for (int i = 0; i < p.ChildCount(); ++i) DressHair(p.GetChild(i), _customer->previewHairColor());
  }
  actualPreview->SetPosition(RotatorPreview->Position());
  actualPreview->SetEulerAngles({0, 120, 0});
  UI_Manager::Instance()->NewCustomer();
  RotatorPreview->GetComponent<CameraOrbitPreview>()->activeRotation = true;
}

// Clears the conversation trigger first, so that one not yet consumed cannot fire after the
// answer. A yes sets the panel's titles now, since GoToChair1 opens the panel a second later; a no
// ends here, with no stage started.
void Manager::ReturnButton(bool isYes) {
  animCustomer->ResetTrigger(kConversation);
  if (!isYes) {
    animCustomer->SetTrigger(kDecline);
    return;
  }
  UI_Manager::Instance()->ChangeTitlePanelTransition(Titles());
  animCustomer->SetTrigger(kAccept);
  Invoke("GoToChair1", 1);
}

void Manager::GoToChair1() {
  if (!skipBrushing) {
    CamManager::Instance()->GoTo("ToHairCut");
    UI_Manager::Instance()->OpenTransitionPanel();
  } else {
    // The axe stage takes over the first close, for either gender: the brushing
    // counts as done in full.
    CamManager::Instance()->GoTo("SkipBrushing");
    UI_Manager::Instance()->OpenTransitionPanel();
    // Set directly and not through StoreResult, so the skipped stage plays no jingle or reaction
    // and emits no stage event.
    scores[0] = 10;
    PrepareAxe();
  }
  animCustomer->SetTrigger(kSit);
  const float y = _customer->gender() == Customer::Gender::girl ? 2.6f : 2.0f;
  actualCustomer->SetPosition({3.8f, y, -20});
  actualCustomer->SetRotation(engine::math::FromEuler({-165.5f, -90, 180}));
}

// One title per stage, in the same order as scores: the end menu pairs the two by position.
std::vector<std::string> Manager::Titles() const {
  // A skip run plays the girl's plan (the axe, then the slingshot) for either gender.
  if (IsGirl() || skipBrushing) return {"Brushing", "Cutting", "Accessory"};
  return {"Shaving", "Cutting", "Coloring"};
}

// The stage methods read the customer through here, so a call made before Start has chosen one
// throws instead of dereferencing null.
const Customer& Manager::Record() const {
  if (!_customer) throw engine::NullReferenceError("Manager has no customer record: the visit has not started");
  return *_customer;
}

// ---- stages -------------------------------------------------------------------

void Manager::Transition1Closed() {
  EndReaction();
  animCustomer->SetEnabled(false);  // the seated pose holds until the end of stage 3
  if (skipBrushing) {
    EnableAxeMove();
    return;
  }
  if (IsGirl()) StartBrushing();
  else StartShaving();
}

// The game receives the customer and hair before it is enabled, so that it finds them set when it
// begins. Keep SetEnabled last.
void Manager::StartShaving() {
  UI_Manager::Instance()->MiniBulle();
  auto shave = GetComponent<ShaveTopDown>();
  shave->customer = actualCustomer;
  shave->TopHair = engine::Handle<engine::Object>(Hair->GetChild(0));
  shave->hairCustomer = hairSide;
  shave->hairBase = Record()._hairSide();
  shave->SetEnabled(true);
}

void Manager::StartBrushing() {
  auto brush = GetComponent<Brush>();
  brush->hairParent = brushHair;
  brush->SetEnabled(true);
}

// Sets up the second stage while the panel opens; play begins only when that panel closes, in
// Transition2Closed.
void Manager::EndGame1(engine::Behaviour& game, float success) {
  StoreResult(1, game, success);
  if (IsGirl()) PrepareCutting();
  else PrepareTopCut();
  UI_Manager::Instance()->OpenTransitionPanel(UI_Manager::kChecked[0]);
}

// Only fills in the game's inputs. The component stays disabled until the second close enables it.
void Manager::PrepareTopCut() {
  CamManager::Instance()->GoTo(kToTopHeadHairCut);
  auto cut = GetComponent<ChooseGoodTopCut>();
  cut->goodCut = Record().goodCut();
  cut->HeadTr = HairRepository;
  cut->TopHair = engine::Handle<engine::Object>(Hair->GetChild(0));
}

void Manager::PrepareCutting() {
  CamManager::Instance()->GoTo(kToCutOnPlanche);
  SetFieldOfView(60);
  PrepareAxe();
}

// Enables the component and gives it the hair, but not its movement, which waits for EnableAxeMove
// on the panel's close. A girl gets here after brushing, a skip run straight from GoToChair1.
void Manager::PrepareAxe() {
  auto axe = GetComponent<CutAxe>();
  axe->SetEnabled(true);
  // The hair on the plank is cut towards the finished hairstyle of the preview.
  axe->SetHair(HairRepository, haircolor.at(static_cast<size_t>(colorSelect)), Record().hairMat(),
               Record().previewHairTop());
}

void Manager::EnableAxeMove() { GetComponent<CutAxe>()->EnableMove(); }

void Manager::Transition2Closed() {
  EndReaction();
  // The close count does not know about the skip: after a skip run's axe stage
  // this close starts the last stage, the slingshot, for either gender.
  if (skipBrushing) StartAccessory();
  else if (IsGirl()) EnableAxeMove();
  else GetComponent<ChooseGoodTopCut>()->SetEnabled(true);
}

void Manager::EndGame2(engine::Behaviour& game, float success) {
  StoreResult(2, game, success);
  UI_Manager::Instance()->OpenTransitionPanel(UI_Manager::kChecked[1]);
  if (IsGirl()) SetFieldOfView(74);
}

// Keeps Hair on the piece now worn, because StartColoring passes this handle on to the colouring
// game.
void Manager::ChangeTopHair(engine::Object& newHair) { Hair = engine::Handle<engine::Object>(newHair); }

void Manager::Transition3Closed() {
  EndReaction();
  // A skip run has played its three stages by now: this close ends the visit.
  if (skipBrushing) Ending();
  else if (IsGirl()) StartAccessory();
  else StartColoring();
}

// Takes the hair as the earlier stages left it: Hair may have been replaced through ChangeTopHair,
// while hairSide is still the object made in Start.
void Manager::StartColoring() {
  CamManager::Instance()->GoTo(kToColoring);
  auto colouring = GetComponent<Coloring>();
  colouring->HeadTr = HairRepository;
  colouring->goodColor = Record().previewHairColor();
  colouring->TopHair = Hair;
  colouring->HairSide = hairSide;
  colouring->particleGood = HairRepository->FindChild(kParticleGood)->GetComponent<engine::ParticleSystem>();
  colouring->SetEnabled(true);
}

void Manager::StartAccessory() {
  CamManager::Instance()->GoTo(kToAccessory);
  // The old piece is hidden, not destroyed, and the handle then moves to the finished hairstyle.
  Hair->SetActive(false);
  // The finished hairstyle shows with its template's own materials.
  Hair = engine::Handle<engine::Object>(engine::Instantiate(*Record().previewHairTop(), *HairRepository));
  if (!IsGirl()) {
    // A boy's skip run: his wanted top cut in his wanted colour, as his preview showed it;
    // and the brushed hair that the slingshot hides, hidden already.
    for (int i = 0; i < Hair->ChildCount(); ++i) DressHair(Hair->GetChild(i), Record().previewHairColor());
    if (!brushHair) {
      brushHair = engine::Handle<engine::Object>(engine::Instantiate(*Record().brushHair(), *HairRepository));
      brushHair->SetActive(false);
    }
  }
  // The customer becomes a child of the chair before the turn starts, so the 0.8 second tween
  // carries the figure along.
  actualCustomer->SetParent(MovingChair.Get(), true);
  StartTask(TransChange::DoR(MovingChair, {-90, 180, 0}, 0.8f));
  GetComponent<LancePierre>()->SetEnabled(true);
}

// Passes the anchors in child order, together with the accessory to place and the head node. The
// head node must already have its kAccessories child.
void Manager::canSendInfoLancePierre() {
  engine::Object& anchors = *HairRepository->FindChild(kAccessories);
  std::vector<engine::Handle<engine::Object>> points;
  for (int i = 0; i < anchors.ChildCount(); ++i) points.emplace_back(anchors.GetChild(i));
  GetComponent<LancePierre>()->GetPosAccessories(points, Record().accessory(), HairRepository);
}

void Manager::EndGame3(engine::Behaviour& game, float success) {
  StoreResult(3, game, success);
  UI_Manager::Instance()->OpenTransitionPanel(UI_Manager::kChecked[2]);
  // Transition1Closed switched the animator off for the stages, so it has to be on again before
  // the victory state can play.
  animCustomer->SetEnabled(true);
  animCustomer->Play(kVictory);
}

void Manager::Ending() {
  EndReaction();
  const std::vector<std::string> titles = Titles();
  const std::vector<float> score(scores.begin(), scores.end());
  engine::Events::Emit("ending", {{"scores", score}, {"titles", titles}});
  UI_Manager::Instance()->MenuFin(score, titles);
  // A skip run ends on the girl's plan's framing, the one its slingshot stage is seen from.
  CamManager::Instance()->CenterCustomerEnd(IsGirl() || skipBrushing ? kEndRotGirl : kEndRotBoy);
}

void Manager::React(bool good) {
  // The customer's animator is off during the stages, so the reaction is tweened on the head node
  // (it carries the hair): it comes back to its own scale and angles.
  engine::Object* head = HairRepository.Get();
  if (!head) return;
  const int reaction = ++reaction_;
  if (good) {
    if (auto sparkles = Sparkles()) {
      sparkles->Play();
      // A burst, not the loop: the stages stop the emitter in their own end before this plays it.
      StartTask(SparkleBurst(reaction));
    }
    StartTask(TransChange::Rebond(HairRepository, head->LocalScale() * 1.15f, 2, 0.4f, {}));
  } else {
    StartTask(TransChange::Shaking(HairRepository, {0, 14, 0}, 0.45f, 3));
  }
}

engine::Handle<engine::ParticleSystem> Manager::Sparkles() const {
  engine::Object* head = HairRepository.Get();
  if (!head) return {};
  auto sparkles = head->FindChild(kParticleGood);
  return sparkles ? sparkles->GetComponent<engine::ParticleSystem>() : engine::Handle<engine::ParticleSystem>();
}

engine::Task Manager::SparkleBurst(int reaction) {
  co_await engine::WaitSeconds(kSparkleSeconds);
  if (reaction_ != reaction) co_return;  // a newer reaction or a stage has the emitter now
  if (auto s = Sparkles()) s->Stop();
}

void Manager::EndReaction() {
  ++reaction_;
  if (auto s = Sparkles()) s->Stop();
}

// Common end of the three stages. Stages count from 1 and scores from 0, so stage 3 lands in
// scores[2]. The game is disabled first, then the jingle and the reaction are chosen by the same
// threshold, so they agree; a result exactly on it counts as a success.
void Manager::StoreResult(int stage, engine::Behaviour& game, float success) {
  game.SetEnabled(false);
  scores[static_cast<size_t>(stage - 1)] = success;
  engine::Audio::Play(success >= cue::kSuccessFrom ? cue::kSuccess : cue::kFail);
  React(success >= cue::kSuccessFrom);
  engine::Events::Emit("stage", {{"stage", stage}, {"game", game.Type().name}, {"success", success}});
}

// Needs the customer record and the final colorSelect, so Start calls it after both are settled.
// Empty handles and textures are reported as empty names.
void Manager::ReportVisit() const {
  const Customer& c = *_customer;
  engine::Events::Emit("visit", {{"gender", GenderName(c.gender())},
                                 {"goodCut", c.goodCut()},
                                 {"hairSide", NameOf(c._hairSide())},
                                 {"hairTop", NameOf(c._hairTop())},
                                 {"previewHairTop", NameOf(c.previewHairTop())},
                                 {"accessory", NameOf(c.accessory())},
                                 {"brushHair", NameOf(c.brushHair())},
                                 {"headTexture", c.headText() ? c.headText()->Name() : ""},
                                 {"bodyTexture", c.bodyText() ? c.bodyText()->Name() : ""},
                                 {"hairColor", ColorJson(c.hairColor())},
                                 {"previewHairColor", ColorJson(c.previewHairColor())},
                                 {"colorSelect", colorSelect},
                                 {"games", {c.GetGame(1), c.GetGame(2), c.GetGame(3)}}});
}

}  // namespace salon
