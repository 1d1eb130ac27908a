/*
 * Leads one customer through the whole visit: arrival and preview, accept or decline, shaving, top
 * cut, colouring and the closing menu. Much of the flow is driven by named calls and by
 * counterCloseTransition, which decides what stage starts when the transition panel closes.
 * Shaving runs frame by frame in Update, while the other stages are chains of timed tasks and
 * callbacks. TakeCustomer points the shared handles (actualCustomer, head, TopHair, hairCote) at
 * the current figure, and the later stages rely on them. Scores are gathered in pourcentage along
 * the way and turned into the end result in EndAnimation.
 */
#include "singlecontroller/GameManager.h"

#include <cmath>
#include <utility>

#include "core/SoundCues.h"
#include "core/TransChange.h"
#include "customers/People.h"
#include "customers/PeopleAnim.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/world/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "singlecontroller/fill_pourcent.h"
#include "visit/CameraOrbitPreview.h"
#include "visit/VisitRewards.h"

namespace salon {

using engine::Handle;
using engine::Object;
using engine::Vec3;

namespace {

// Element i of a scene-set list; past the end is the engine error naming the list.
template <class V>
const V& At(const std::vector<V>& list, int i, const char* field) {
  // A negative index is caught here, before the cast below would turn it into a huge one.
  if (i < 0 || i >= static_cast<int>(list.size()))
    throw engine::Error(std::string("GameManager.") + field + " has no element " + std::to_string(i) + " (it holds " +
                        std::to_string(list.size()) + ")");
  return list[static_cast<size_t>(i)];
}

// Place an interface element by its local position. Our layout reads the
// anchored position, so both are written (the content anchors these elements
// at their parent's centre, where the two agree).
void SetUiLocalPosition(Object& o, Vec3 p) {
  o.SetLocalPosition(p);
  if (auto rt = o.GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition3D(p);
}

// Return the emitter on a named child of the head.
Handle<engine::ParticleSystem> EmitterUnder(Object& head, const char* name) {
  return head.FindChild(name)->GetComponent<engine::ParticleSystem>();
}

}  // namespace

// The method names are part of the contract: CloseTransition sends "ReadyToColoring" and
// SliderCutTop sends "SliderStopped" by name, so a renamed method needs its string kept or changed
// on both sides.
void GameManager::Declare(engine::Describe<GameManager>& d) {
  d.Name("GameManager")
      .Field("animPeople", &GameManager::animPeople)
      .Field("bullePreview", &GameManager::bullePreview)
      .Field("acceptButtons", &GameManager::acceptButtons)
      .Field("cutterTop", &GameManager::cutterTop)
      .Field("selectHairCut", &GameManager::selectHairCut)
      .Field("colorBottles", &GameManager::colorBottles)
      .Field("menuFin", &GameManager::menuFin)
      .Field("customer", &GameManager::customer)
      .Field("movingChair", &GameManager::movingChair)
      .Field("chairToDestroy", &GameManager::chairToDestroy)
      .Field("door", &GameManager::door)
      .Field("cameraPreviewPoint", &GameManager::cameraPreviewPoint)
      .Field("transitionCam", &GameManager::transitionCam)
      .Field("tondeuse", &GameManager::tondeuse)
      .Field("casque", &GameManager::casque)
      .Field("hairParticle", &GameManager::hairParticle)
      .Field("particleGood", &GameManager::particleGood)
      .Field("particleFumesHead", &GameManager::particleFumesHead)
      .Field("actualCustomer", &GameManager::actualCustomer)
      .Field("counterCloseTransition", &GameManager::counterCloseTransition)
      .Field("ShavePosOK", &GameManager::ShavePosOK)
      .Field("progressBar", &GameManager::progressBar)
      .Field("progressFiller", &GameManager::progressFiller)
      .Field("progressBarText", &GameManager::progressBarText)
      .Field("startTouchingHair", &GameManager::startTouchingHair)
      .Field("avanceClipper", &GameManager::avanceClipper)
      .Field("endHeadShave", &GameManager::endHeadShave)
      .Field("speedStartClipper", &GameManager::speedStartClipper)
      .Field("speedUpClipper", &GameManager::speedUpClipper)
      .Field("instCasque", &GameManager::instCasque)
      .Field("head", &GameManager::head)
      .Field("TopHair", &GameManager::TopHair)
      .Field("hairCote", &GameManager::hairCote)
      .Field("HairFinish", &GameManager::HairFinish)
      .Field("HairFinishBad", &GameManager::HairFinishBad)
      .Field("bottlesColoring", &GameManager::bottlesColoring)
      .Field("materialsColoring", &GameManager::materialsColoring)
      .Field("SelectedHairCut", &GameManager::SelectedHairCut)
      .Field("selectedBottle", &GameManager::selectedBottle)
      .Field("chooseHairCut", &GameManager::chooseHairCut)
      .Field("tondeuseParticle", &GameManager::tondeuseParticle)
      .Field("pourcentage", &GameManager::pourcentage)
      .Field("goodChooseCut", &GameManager::goodChooseCut)
      .Field("matPreview", &GameManager::matPreview)
      .Field("newMat", &GameManager::newMat)
      .Field("newCustomer", &GameManager::newCustomer)
      .Field("preview", &GameManager::preview)
      .Field("particleHairDropCut", &GameManager::particleHairDropCut)
      .Field("ciseau", &GameManager::ciseau)
      .Field("Trans", &GameManager::Trans)
      .Field("planche", &GameManager::planche)
      .Field("curved", &GameManager::curved)
      .Field("piedPlanche", &GameManager::piedPlanche)
      .Method("OpenDoor", &GameManager::OpenDoor)
      .Method("StartCamFinished", &GameManager::StartCamFinished)
      .Method("AcceptCustomer", &GameManager::AcceptCustomer)
      .Method("DeclineCustomer", &GameManager::DeclineCustomer)
      .Method("Next", &GameManager::Next)
      .Method("CloseTransition", &GameManager::CloseTransition)
      .Method("MoveToHairCut", &GameManager::MoveToHairCut)
      .Method("ReadyCutTop", &GameManager::ReadyCutTop)
      .Method("SliderStopped", &GameManager::SliderStopped)
      .Method("ReadyToColoring", &GameManager::ReadyToColoring)
      .Method("Coloring", &GameManager::Coloring);
}

Object& GameManager::HeadOf(Object& figure) { return *figure.Find(kHeadPath); }

// ---- set-up ----------------------------------------------------------------------

void GameManager::Awake() {
  // The first press moves the clipper towards the head; the climb comes after this flag is
  // cleared.
  avanceClipper = true;
  Object& first = engine::Instantiate(*customer);
  actualCustomer = first;
  animPeople = first.GetComponent<engine::Animator>();
  hairParticle = tondeuse->GetChild(0).GetComponent<engine::ParticleSystem>();
  progressFiller = progressBar->GetObject().GetChild(0).GetComponent<engine::Image>();
  progressBarText = progressBar->GetObject().GetChild(1).GetComponent<engine::Text>();
  TakeCustomer(actualCustomer);
  // Not waiting for the hair groups: the buttons are shuffled now.
  BtnRdm();
}

// Makes a figure the current customer, both for the first one and for one who walks in after a
// refusal. The emitters and the scissors are found at once, but hairCote and TopHair are set a
// frame later, so code that needs the hair must not run in the same frame.
void GameManager::TakeCustomer(Handle<Object> figure) {
  actualCustomer = figure;
  animPeople = figure->GetComponent<engine::Animator>();
  Object& h = HeadOf(*figure);
  head = h;
  particleFumesHead = EmitterUnder(h, kSmoke);
  particleGood = EmitterUnder(h, kGood);
  particleHairDropCut = EmitterUnder(h, kEmitterHair);
  ciseau = h.FindChild(kCiseau);
  // One frame later, once the figure's People has put its hair on.
  StartTask(WaitFrame<Handle<Object>>(head, [this](Handle<Object> hd) {
    hairCote = hd->FindChild(kHairCote);
    TopHair = hd->FindChild(kHairTop);
  }));
}

template <class P>
engine::Task GameManager::WaitFrame(P param, std::function<void(P)> method) {
  // The parameter is taken by value, so the task still holds it when it resumes in the next frame.
  // An empty method is accepted and just ends the task.
  co_await engine::NextFrame();
  if (method) method(param);
}

// Deals the panel's places out again among the first three buttons. The places are read before a
// button moves, and a drawn place is removed from the list, so no two buttons get the same one.
// With places A, B, C and a first draw of 1, button 0 gets B and the next draw is between A and C.
// Child order does not change, so button numbers keep their meaning for ReadyCutTop.
void GameManager::BtnRdm() {
  Object& panel = *selectHairCut;
  std::vector<Vec3> places;
  for (int i = 0; i < panel.ChildCount(); ++i)
    places.push_back(panel.GetChild(i).GetComponent<engine::RectTransform>()->AnchoredPosition3D());
  for (int i = 0; i < 3; ++i) {
    const int r = engine::Random::Range(0, static_cast<int>(places.size()));
    panel.GetChild(i).GetComponent<engine::RectTransform>()->SetAnchoredPosition3D(At(places, r, "selectHairCut places"));
    places.erase(places.begin() + r);
  }
}

// ---- arrival, preview, answer ----------------------------------------------------

void GameManager::OpenDoor() {
  engine::Audio::Play(cue::kDoor);
  StartTask(TransChange::DoR(door, {-90, 0, 80}, 0.5f));
}

void GameManager::Buzz(bool on) {
  // Update calls this on each shaving frame; acting on changes alone keeps the loop from being
  // started again and again.
  if (on == buzzing_) return;
  buzzing_ = on;
  if (on) engine::Audio::PlayLoop(cue::kBuzz);
  else engine::Audio::StopLoop(cue::kBuzz);
}

// Starts the talk with the current customer and builds a second figure as the preview of the
// wanted look. The preview is dressed a frame later, and the answer buttons appear with that step.
// NewCustomer calls this again for the next customer.
void GameManager::StartCamFinished() {
  animPeople->SetTrigger(kConversation);
  Object& p = engine::Instantiate(*customer);
  preview = p;
  p.SetPosition(cameraPreviewPoint->Position() + Vec3(0, 0, 0.4f));
  p.SetRotation(engine::math::FromEuler({0, 120, 0}));
  // The preview stands still: its animator goes (disabled at once, removed at the end of the frame).
  if (auto anim = p.GetComponent<engine::Animator>()) {
    anim->SetEnabled(false);
    engine::Destroy(anim);
  }
  KeepStillFace(p);
  StartTask(WaitFrame<Handle<Object>>(Handle<Object>(HeadOf(p)),
                                      [this](Handle<Object> repo) { CustomisePreview(std::move(repo)); }));
}

void GameManager::KeepStillFace(Object& figure) {
  // The face material is shared with the customer, whose face blinks and pulls: the preview's
  // renderers get a copy of it at rest instead.
  auto face = figure.GetComponentInChildren<PeopleAnim>();
  // A figure without a face component or face material keeps its renderers as they are.
  if (!face || !face->matPeople) return;
  auto still = face->matPeople->Instance();
  // The copy may be taken in the middle of a blink, so the face texture is put back to the base
  // one.
  if (face->textBase) still->SetMainTexture(face->textBase);
  for (engine::Renderer* r : figure.GetComponentsInChildren<engine::Renderer>(true))
    for (int slot = 0; slot < r->MaterialCount(); ++slot)
      if (r->GetSharedMaterial(slot) == face->matPeople) r->SetSharedMaterial(still, slot);
  // This has to come after the loop, which finds the slots by comparing with the old material.
  // From here on the preview's own face component works on the copy too.
  face->matPeople = still;
}

void GameManager::CustomisePreview(Handle<Object> hairRepository) {
  // Child 0 stays; the others make room for the preview hair. Counting down keeps the remaining
  // indices right even if a child goes at once.
  for (int i = hairRepository->ChildCount() - 1; i >= 1; --i) engine::Destroy(hairRepository->GetChild(i));
  // The hair is taken from the real customer, not from the preview's own People, so that the
  // preview shows what this customer asks for.
  auto people = actualCustomer->GetComponent<People>();
  for (const auto& hair : people->hairPreview)
    if (hair) engine::Instantiate(*hair, *hairRepository);
  // The material of the second preview piece is the wanted colour, which Coloring and EndGame
  // compare with the chosen bottle. The loop above skips empty entries, but this one must exist
  // and have a child with a renderer.
  matPreview = people->hairPreview[1]->GetChild(0).GetComponent<engine::Renderer>()->GetSharedMaterial();
  bullePreview->SetActive(true);
  bullePreview->GetComponent<engine::Animator>()->Play(kPreviewBulle);
  cameraPreviewPoint->GetComponent<CameraOrbitPreview>()->activeRotation = true;
  acceptButtons->SetActive(true);
}

void GameManager::AcceptCustomer() {
  // Clears a conversation trigger that has not been used yet, so that it cannot fire after the
  // answer.
  animPeople->ResetTrigger(kConversation);
  animPeople->SetTrigger(kAccept);
  acceptButtons->SetActive(false);
  bullePreview->SetActive(false);
  StartTask(AnimAcceptCustomer());
}

// Leaves a second for the accept animation before the camera moves and the transition panel opens.
engine::Task GameManager::AnimAcceptCustomer() {
  co_await engine::WaitSeconds(1);
  GetComponent<engine::Animator>()->SetTrigger(kToHairCut);
  transitionCam->SetActive(true);
  transitionCam->GetComponent<engine::Animator>()->SetTrigger(kChangeGame);
}

void GameManager::DeclineCustomer() {
  animPeople->ResetTrigger(kConversation);
  animPeople->SetTrigger(kDecline);
  StartTask(ExitCustomer());
  acceptButtons->SetActive(false);
  bullePreview->SetActive(false);
}

// Sends the refused customer away in steps that start one another: turn in 0.3 seconds, walk 20
// units back along z in 2 seconds, then be destroyed and replaced. The walk's target is worked out
// when the turn ends, from the position at that moment.
engine::Task GameManager::ExitCustomer() {
  co_await engine::WaitSeconds(1);
  animPeople->ResetTrigger(kDecline);
  animPeople->SetTrigger(kExiting);
  StartTask(TransChange::DoR(actualCustomer, {0, -180, 0}, 0.3f, [this] {
    StartTask(TransChange::DoM(actualCustomer, actualCustomer->LocalPosition() - Vec3(0, 0, 20), 2, [this] {
      engine::Destroy(actualCustomer);
      NewCustomer();
    }));
  }));
}

void GameManager::NewCustomer() {
  engine::Destroy(preview);
  Object& c = engine::Instantiate(*customer);
  newCustomer = c;
  c.SetEulerAngles({0, 0, 0});
  // The figure starts 10 units behind its usual place and walks back to it: a place at z 0 means a
  // start at z -10 and an end at 0.
  c.SetLocalPosition(c.LocalPosition() - Vec3(0, 0, 10));
  c.GetComponent<engine::Animator>()->Play(kWalkState);
  StartTask(TransChange::DoM(newCustomer, c.LocalPosition() + Vec3(0, 0, 10), 1, [this] {
    StartTask(TransChange::DoR(newCustomer, {0, -90, 0}, 0.3f, [this] {
      newCustomer->GetComponent<engine::Animator>()->SetTrigger(kGoToIdle);
      // The customer who walked in is the one asked next.
      TakeCustomer(newCustomer);
      // TakeCustomer has to come first: StartCamFinished triggers animPeople, and the preview
      // takes its hair from actualCustomer.
      StartCamFinished();
    }));
  }));
}

void GameManager::Next() { Trans->GetComponent<engine::Animator>()->Play(kTransiEnd); }

// ---- transition counter, seating --------------------------------------------------

void GameManager::CloseTransition() {
  auto panelAnim = transitionCam->GetComponent<engine::Animator>();
  panelAnim->ResetTrigger(kChangeGame);
  // Triggers left over from this opening would mix with those of the next, so they are cleared
  // while the panel is still active.
  for (const char* t : kChecked) panelAnim->ResetTrigger(t);
  transitionCam->SetActive(false);
  // The number of closings so far picks the stage: the first starts shaving, the second the top
  // cut, the third the colouring. Later closings just put the panel away. An extra call would
  // therefore skip a stage.
  switch (counterCloseTransition) {
    case 0: {
      // Pop the backdrop in.
      Object& backdrop = GetObject().GetChild(1);
      // The backdrop's own size is remembered before it is set to zero, so that it can grow back
      // to it.
      const Vec3 s = backdrop.LocalScale();
      backdrop.SetLocalScale({0, 0, 0});
      StartTask(TransChange::DoS(backdrop, s, 0.5f));
      backdrop.SetActive(true);
      // The animator stays off while the customer is in the chair, until EndGame switches it on
      // again for standing up.
      actualCustomer->GetComponent<engine::Animator>()->SetEnabled(false);
      // The bubble becomes a small reminder in the corner.
      Object& bubble = *bullePreview;
      Object& frame = bubble.GetChild(2);
      frame.GetComponent<engine::Image>()->color = engine::Color(1, 1, 1, 0.7f);
      frame.SetLocalScale({0.5f, 0.5f, 0.5f});
      bubble.GetChild(0).SetActive(false);
      bubble.GetChild(1).SetActive(false);
      SetUiLocalPosition(frame, {-362.5f, 665, 0});
      Object& inner = frame.GetChild(0);
      inner.SetLocalScale({1.3f, 1.3f, 0});
      SetUiLocalPosition(inner, {267, -50, 0});
      bubble.SetActive(true);
      DressWithTopHair(*tondeuseParticle);
      StartShaving();
      break;
    }
    case 1:
      transitionCam->SetActive(false);
      CutTopHead();
      break;
    case 2:
      bullePreview->SetActive(true);
      // The colouring may begin: the bottles come once the panel has closed, called
      // by name as the scene's other calls are, so the event log shows when.
      GetObject().SendMessage("ReadyToColoring");
      break;
    default:
      break;
  }
  ++counterCloseTransition;
}

void GameManager::MoveToHairCut() {
  actualCustomer->SetPosition({3.8f, 1.6f, -20});
  actualCustomer->SetRotation(engine::math::FromEuler({-165.5f, -90, 180}));
  animPeople->ResetTrigger(kAccept);
  animPeople->SetTrigger(kSit);
  engine::Instantiate(*planche, *head);
  engine::Instantiate(*piedPlanche, *head);
  engine::Instantiate(*curved, *head);
  // As a child of the chair the customer turns with it in TurnChair; EndAnimation takes the figure
  // out again.
  actualCustomer->SetParent(movingChair.Checked());
}

// Gives an emitter the look of the customer's own top hair, for the clipper as well as the
// scissors. The first child of TopHair serves as the sample, so the group needs at least one piece
// with a mesh and a renderer, and TopHair must already have been found.
void GameManager::DressWithTopHair(engine::ParticleSystem& emitter) {
  Object& piece = TopHair->GetChild(0);
  emitter.mesh = piece.GetComponent<engine::MeshFilter>()->SharedMesh();
  emitter.material = piece.GetComponent<engine::Renderer>()->GetSharedMaterial();
  emitter.startSize = piece.LocalScale().z * 7;
}

// ---- shaving: the stage's driver and the clipper steps ------------------------------

void GameManager::StartShaving() {
  shaving_ = true;
  // A release of the button has to be seen first, so a press still held from an earlier tap does
  // not start the shaving.
  verifClic_ = false;
  startShaving_ = false;
  count_ = 0;
}

void GameManager::ShowProgress(float fill, const std::string& text, engine::VerticalWrapMode wrap) {
  progressFiller->SetFillAmount(fill);
  progressBarText->text = text;
  progressBarText->verticalOverflow = wrap;
}

void GameManager::TurnChair(float factor) {
  Object& chair = *movingChair;
  // The target lies 10 degrees ahead of the present angle, so the factor is the share of 10
  // degrees turned in this call: 0.1 turns the chair by 1 degree.
  const engine::Quat target = engine::math::FromEuler(chair.EulerAngles() + Vec3(0, 0, 10));
  chair.SetRotation(engine::math::Slerp(chair.Rotation(), target, factor));
}

// Drives shaving from StartShaving until the bar is full. It first waits for a button release and
// then for the pointer to be over the customer. After that, holding the button moves the clipper
// while the chair turns, and letting go brings the clipper back.
void GameManager::Update() {
  if (!shaving_) return;
  const float dt = engine::Time::DeltaTime();
  const bool held = engine::Input::GetMouseButton(0);
  if (engine::Input::GetMouseButtonUp(0)) verifClic_ = true;
  if (!startShaving_ && verifClic_) {
    // The stage starts when the player points at the customer.
    if (CanStartRotate()) {
      startShaving_ = true;
      ShowProgress(0, "0%", engine::VerticalWrapMode::Truncate);
      progressBar->GetObject().SetActive(true);
    }
    return;
  }
  // A count of 1 stands for 10 degrees of chair turn, so 36 is one full turn. At a count of 18 the
  // bar shows 50%.
  progressFiller->SetFillAmount(count_ / 36);
  progressBarText->text = std::to_string(std::lround(progressFiller->FillAmount() * 100)) + "%";
  Buzz(held && !endHeadShave);
  // From 0.995 on the rounded text would read 100%, so the stage ends there; that is a count of
  // about 35.8.
  if (progressFiller->FillAmount() >= 0.995f) {
    ShowProgress(1, "FINISH !", engine::VerticalWrapMode::Overflow);
    // Cleared before the delayed EndShave, so that Update does not reach this branch again and
    // start a second one.
    shaving_ = false;
    Buzz(false);
    // The object is passed as a parameter rather than captured: a coroutine keeps its parameters,
    // while the lambda and its captures would be gone when it resumes after the wait.
    StartTask([](GameManager* self) -> engine::Task {
      co_await engine::WaitSeconds(1);
      self->EndShave();
    }(this));
    return;
  }
  // With the end flag set the clipper stops moving forward, even while the button is held, and
  // goes back once the button is released. The chair still turns, but this turning adds nothing to
  // count_.
  if (endHeadShave) {
    if (hairParticle->IsPlaying()) hairParticle->Stop();
    TurnChair(kSpeedTurnShaving * dt * 0.5f);
    if (!held) ShaveReturnPos();
  } else {
    float s;
    if (held) {
      Shave();
      s = kSpeedTurnShaving;
    } else {
      // Without shaving, the chair and the progress run four times as fast.
      s = 4 * kSpeedTurnShaving;
      if (hairParticle->IsPlaying()) hairParticle->Stop();
      // ShavePosOK ends the return once the clipper is at rest, so its position is not worked out
      // again on idle frames.
      if (!ShavePosOK) ShaveReturnPos();
    }
    TurnChair(s * dt / 3);
    // The same amount goes to the chair and to the count, which keeps the percentage in step with
    // the turn.
    count_ += s * dt / 3;
  }
  // The face pulls while the clipper is on the head and comes back once it is at rest (the
  // face is looked up only when it is to change).
  const bool pull = !avanceClipper && !facePulled_;
  if (pull || (ShavePosOK && facePulled_)) {
    if (auto face = actualCustomer->GetComponentInChildren<PeopleAnim>()) {
      // Remembered once a face has been found, so that one change starts one face task rather than
      // one per frame.
      facePulled_ = pull;
      face->StartTask(pull ? face->VisageEnter() : face->VisageExit());
    }
  }
}

void GameManager::EndShave() {
  StopHairParticle();
  Buzz(false);
  // Shaving can finish with the clipper still on the head, so a pulled face is released here;
  // Update no longer does it.
  if (auto face = actualCustomer->GetComponentInChildren<PeopleAnim>(); face && facePulled_) {
    facePulled_ = false;
    face->StartTask(face->VisageExit());
  }
  transitionCam->SetActive(true);
  auto panelAnim = transitionCam->GetComponent<engine::Animator>();
  // Two triggers go to the panel: one opens the change of stage, the other marks the first stage
  // as done. CloseTransition clears both.
  panelAnim->SetTrigger(kChangeGame);
  panelAnim->SetTrigger(kChecked[0]);
}

// Moves the clipper for one frame of a held button, in one of two phases. While avanceClipper is
// true it approaches along x and z; after that it climbs along negative x and hair flies once
// startTouchingHair is set. The target is set from the present position, so the movement goes on
// for as long as the button is held.
void GameManager::Shave() {
  Object& clipper = *tondeuse;
  const float dt = engine::Time::DeltaTime();
  const Vec3 p = clipper.LocalPosition();
  if (avanceClipper) {
    clipper.SetLocalPosition(engine::math::Slerp(p, p + Vec3(0.45f, 0, 1.5f), speedStartClipper * dt));
  } else {
    clipper.SetLocalPosition(engine::math::Slerp(p, p + Vec3(-0.5f, 0, 0), speedUpClipper * dt));
    if (hairParticle->IsStopped() && startTouchingHair) hairParticle->Play();
  }
  // Marks the clipper as away from its rest position, which makes Update bring it back after the
  // release.
  ShavePosOK = false;
}

// Brings the clipper one step nearer to its rest position and angle. A step covers a share of what
// is left, so the movement is quick at first and slows down near the end. Once the position is
// close enough to zero the flags go back to their start values, and the next press begins with the
// approach again.
void GameManager::ShaveReturnPos() {
  startTouchingHair = false;
  Object& clipper = *tondeuse;
  const float f = speedStartClipper * engine::Time::DeltaTime() * 2;
  clipper.SetLocalPosition(engine::math::Slerp(clipper.LocalPosition(), {0, 0, 0}, f));
  clipper.SetLocalEulerAngles(engine::math::Slerp(clipper.LocalEulerAngles(), {0, 0, 0}, f));
  if (hairParticle->IsPlaying()) hairParticle->Stop();
  if (engine::math::Approximately(clipper.LocalPosition(), {0, 0, 0})) {
    endHeadShave = false;
    ShavePosOK = true;
    avanceClipper = true;
  }
}

bool GameManager::CanStartRotate() {
  const Vec3 p = engine::Input::MousePosition();
  // The mask limits the ray to the people layer, so pointing at other objects does not start the
  // shaving.
  const uint32_t mask = engine::World::Current().Settings().Mask({kPeopleLayer});
  return engine::Physics::RaycastFromScreen({p.x, p.y}, 10, mask).has_value();
}

void GameManager::StopHairParticle() { hairParticle->Stop(); }

// ---- top cut -------------------------------------------------------------------------

void GameManager::CutTopHead() {
  // Shaving can stop with the chair at an odd angle, so it is turned to a fixed one for the top
  // cut.
  StartTask(TransChange::Rotating(movingChair, {270, 0, 180}, 0.5f));
  progressBar->GetObject().SetActive(false);
  progressFiller->SetFillAmount(0);
  progressBarText->text = "0%";
  auto own = GetComponent<engine::Animator>();
  own->ResetTrigger(kToHairCut);
  own->Play(kToTopHeadHairCut);
  tondeuse->SetActive(false);
  selectHairCut->SetActive(true);
}

// Takes the chosen button, 1 to 3, hides the other two and starts the effects and the slider. The
// choice is stored here because the hair is changed later, when the slider reports its grade.
void GameManager::ReadyCutTop(int test) {
  for (int b = 1; b <= 3; ++b)
    if (b != test) selectHairCut->GetChild(b - 1).SetActive(false);
  const int wanted = actualCustomer->GetComponent<People>()->goodCut;
  // Buttons 1, 2, 3 stand for the cuts 3, 1, 2.
  goodChooseCut = (test == 1 && wanted == 3) || (test == 2 && wanted == 1) || (test == 3 && wanted == 2);
  // The model lists follow the buttons, not the cut numbers: button 2 stands for cut 1, and its
  // models are at index 1 of HairFinish and HairFinishBad.
  chooseHairCut = test - 1;
  if (!goodChooseCut) engine::Audio::Play(cue::kMiss);  // the wrong cut is told at once
  particleFumesHead->Play();
  cutterTop->SetActive(true);
  DressWithTopHair(*particleHairDropCut);
  particleHairDropCut->GetObject().SetActive(true);
  ciseau->SetActive(true);
}

// Receives the slider's message when no ChooseGoodTopCut is set on it.
void GameManager::SliderStopped(int winState) { ChangeHair(winState, true); }

void GameManager::ChangeHair(int winState, bool /*goodCut: the choice comes from ReadyCutTop*/) {
  particleHairDropCut->GetObject().SetActive(false);
  ciseau->SetActive(false);
  // The second score needs both the choice made earlier and the grade, so it is counted here,
  // where both are known.
  pourcentage->CountEtape2(goodChooseCut, winState);
  particleGood->Play();
  engine::Audio::Play(cue::kSnip);
  StartTask(PlayAnimText(cutterTop->GetChild(0), {1, 1, 1}, {0.7f, 0.7f, 0}, 0.2f, false));
  // Grade 0 takes the spoiled model; grades 1 and 2 share the finished one and differ in the
  // score.
  SelectedHairCut = winState <= 0 ? At(HairFinishBad, chooseHairCut, "HairFinishBad")
                                  : At(HairFinish, chooseHairCut, "HairFinish");
  // The new hair is placed beside the old under the same parent, so the old group must still exist
  // at this point, as it must for the colour read below.
  Object& fresh = engine::Instantiate(*SelectedHairCut, *TopHair->Parent());
  // The finished cut keeps the customer's hair colour.
  const engine::Color c = TopHair->GetChild(0).GetComponent<engine::Renderer>()->GetSharedMaterial()->color;
  for (int i = 0; i < fresh.ChildCount(); ++i)
    fresh.GetChild(i).GetComponent<engine::Renderer>()->GetMaterial()->SetColor(c);
  // Further taps would report a second grade and change the hair again.
  cutterTop->GetComponent<engine::Button>()->SetEnabled(false);
  selectHairCut->SetActive(false);
  engine::Destroy(TopHair);
  // Coloring looks the top hair up by this name, so the new group has to carry it.
  fresh.SetName(kHairTop);
  engine::Destroy(particleFumesHead);
  Object& result = cutterTop->GetChild(1);
  result.SetLocalScale({0, 0, 0});
  result.SetActive(true);
  StartTask(PlayAnimText(result, {0.63f, 0.63f, 0.63f}, {0.3f, 0.3f, 0.3f}, 0.3f, true));
}

// Scales an object past its final size and back, which gives the pop effect. ChangeHair starts two
// of these at once, and the one with execute set goes on to close the slider and open the
// transition, so that this happens once. For the result word that is 0.3 + 0.1 + 1 seconds after
// the tap.
engine::Task GameManager::PlayAnimText(Handle<Object> GO, Vec3 targetScale, Vec3 grosssissement, float totalTime,
                                       bool execute) {
  co_await TransChange::Scaling(GO, targetScale + grosssissement, totalTime);
  co_await TransChange::Scaling(GO, targetScale, 0.1f);
  if (!execute) co_return;
  co_await engine::WaitSeconds(1);
  cutterTop->GetChild(1).SetActive(false);
  cutterTop->SetActive(false);
  OpenTransition();
}

// Ends the top cut and sets up the colouring: the helmet is put on the head and the chair base
// moves to the second chair's spot while the transition panel is opened.
void GameManager::OpenTransition() {
  particleGood->Stop();
  bullePreview->SetActive(false);
  transitionCam->SetActive(true);
  auto panelAnim = transitionCam->GetComponent<engine::Animator>();
  panelAnim->SetTrigger(kChangeGame);
  panelAnim->SetTrigger(kChecked[1]);
  GetComponent<engine::Animator>()->Play(kToColoring);
  instCasque = engine::Instantiate(*casque, *head);
  // The base, as the chair's parent, is what moves, so the chair and the seated customer go along.
  Object* base = movingChair->Parent();
  if (!base) throw engine::NullReferenceError("GameManager.movingChair has no chair base (no parent)");
  // The position is read from the chair that is hidden two lines below; the base ends up 3 units
  // short of it in x.
  base->SetPosition(chairToDestroy->Position() - Vec3(3, 0, 0));
  base->SetEulerAngles({0, 180, 0});
  chairToDestroy->SetActive(false);
}

// ---- colouring and end -------------------------------------------------------------

void GameManager::ReadyToColoring() { colorBottles->SetActive(true); }

// Applies the bottle with the given index, which must exist in both materialsColoring and
// bottlesColoring, since the two lists are read in parallel. A copy of the bottle flies to the
// head, and RemoveCasque then does the colouring.
void GameManager::Coloring(int indMat) {
  newMat = At(materialsColoring, indMat, "materialsColoring");
  // Materials are compared by name, as EndGame does for the score, so the sound and the score
  // agree. Without one of the two no sound is played.
  if (newMat && matPreview) engine::Audio::Play(newMat->Name() == matPreview->Name() ? cue::kHit : cue::kMiss);
  Object& bottle = *At(bottlesColoring, indMat, "bottlesColoring");
  Object& copy = bottle.Parent() ? engine::Instantiate(bottle, *bottle.Parent()) : engine::Instantiate(bottle);
  copy.SetActive(true);
  selectedBottle = copy;
  StartTask(TransChange::Moving(selectedBottle, {0.13f, 0.73f, 10.95f}, 0.2f));
  copy.SetLocalEulerAngles({-64, 0, 0});
  copy.SetLocalScale({1, 1, 1});
  // With the bottles hidden, a second one cannot be picked while the first is at work.
  colorBottles->SetActive(false);
  Handle<Object> Hcote = head->FindChild(kHairCote);
  // Looked up afresh, because ChangeHair replaced the group that TopHair was set to.
  Handle<Object> Htop = head->FindChild(kHairTop);
  StartTask(RemoveCasque(instCasque, instCasque->LocalPosition() - Vec3(1, 0, 0), 2, Hcote, Htop, newMat));
}

// Plays the colouring to its end: after 1 second the hair changes under the helmet, after another
// 0.5 the helmet slides off in 0.3, and 0.5 later EndGame follows, about 2.3 seconds in all. The
// material is held by the task itself, so it stays alive through the waits.
engine::Task GameManager::RemoveCasque(Handle<Object> GO, Vec3 targetPos, float /*totalTime: not used*/,
                                       Handle<Object> Hcote, Handle<Object> Htop,
                                       std::shared_ptr<engine::Material> mat) {
  co_await engine::WaitSeconds(1);
  // As a child of the helmet the bottle leaves together with it.
  selectedBottle->SetParent(instCasque.Checked());
  instCasque->GetChild(0).SetActive(true);
  // The bottle's material replaces the hair's, colour and all.
  for (Object* group : {Hcote.Checked(), Htop.Checked()})
    for (int i = 0; i < group->ChildCount(); ++i) group->GetChild(i).GetComponent<engine::Renderer>()->SetMaterial(mat);
  co_await engine::WaitSeconds(0.5f);
  particleGood->Play();
  co_await RemovingCasque(GO, targetPos, 0.3f);
  co_await engine::WaitSeconds(0.5f);
  EndGame();
}

// Slides an object to a place and then removes the helmet. What is destroyed is instCasque, not
// GO: EndAnimation uses the same task to move this object with the camera, which must stay.
engine::Task GameManager::RemovingCasque(Handle<Object> GO, Vec3 targetPos, float totalTime) {
  co_await TransChange::Sliding(GO, targetPos, totalTime);
  engine::Destroy(instCasque);
  co_await engine::NextFrame();
}

// Counts the two remaining scores, opens the last transition and lets the customer stand up. The
// second score was already counted in ChangeHair.
void GameManager::EndGame() {
  head = HeadOf(*actualCustomer);
  bullePreview->SetActive(false);
  pourcentage->CountEtape1(hairCote);
  // The colour score needs both names, so a visit that got here without a bottle or a wanted
  // colour stops with a clear error.
  if (!newMat || !matPreview) throw engine::NullReferenceError("GameManager: no bottle or no wanted material to compare");
  pourcentage->CountEtape3(newMat->Name() == matPreview->Name());
  transitionCam->SetActive(true);
  auto panelAnim = transitionCam->GetComponent<engine::Animator>();
  panelAnim->SetTrigger(kChangeGame);
  panelAnim->SetTrigger(kChecked[2]);
  // Switched off when shaving began; the triggers below need it running.
  animPeople->SetEnabled(true);
  animPeople->SetTrigger(kStand);
  animPeople->SetTrigger(kWalk);
  // From now on code moves the camera rig.
  GetComponent<engine::Animator>()->SetEnabled(false);
  StartTask(EndAnimation());
}

engine::Task GameManager::EndAnimation() {
  co_await engine::WaitSeconds(1);
  Handle<Object> self(GetObject());
  // As a child of the moving object the customer is carried along by the slide and the turn.
  actualCustomer->SetParent(&GetObject());
  // Started without waiting, so the slide and the turn below run together and both take 1 second.
  StartTask(RemovingCasque(self, {-8.28f, 14.2f, -17.6f}, 1));
  const float y = GetObject().EulerAngles().y;
  co_await TransChange::DoR(self, {0, y + 90, 0}, 1);
  // Released before the last camera moves, so that the customer stays where the turn ended.
  actualCustomer->SetParent(nullptr);
  animPeople->SetTrigger(kVictory);
  transitionCam->SetActive(false);
  menuFin->SetActive(true);
  menuFin->GetComponent<engine::Animator>()->Play(kOpenMenu);
  // Three percentages divided by 30 give a mean from 0 to 10: 100, 50 and 60 make 7.
  const float mean = (pourcentage->score1 + pourcentage->score2 + pourcentage->score3) / 30.0f;
  engine::Audio::Play(mean >= cue::kSuccessFrom ? cue::kSuccess : cue::kFail);
  // The visit counts in the salon's totals now (whole percentages as results of 0 to 10); its stars
  // and tip show once the bars have counted up.
  if (auto rewards = menuFin->GetComponentInChildren<VisitRewards>(true)) {
    rewards->Award({pourcentage->score1 / 10.0f, pourcentage->score2 / 10.0f, pourcentage->score3 / 10.0f});
    StartTask(PresentRewards(rewards));
  }
  // The closing position and tilt run side by side while the menu is already open.
  StartTask(RemovingCasque(self, {-8.28f, 10.58f, -24.95f}, 0.3f));
  StartTask(TransChange::Rotating(GetObject().GetChild(0), {17.87f, 0, 0}, 0.3f));
}

// Holds back the display alone: Award has already counted the visit, whatever happens while this
// task waits for the bars.
engine::Task GameManager::PresentRewards(engine::Handle<VisitRewards> rewards) {
  // The menu's opening empties the bars before they count up: wait past it, then for every bar's final text.
  co_await engine::WaitSeconds(kBarsEmptied);
  while (!pourcentage->ShowsFinalScores()) co_await engine::NextFrame();
  rewards->Present();
}

}  // namespace salon
