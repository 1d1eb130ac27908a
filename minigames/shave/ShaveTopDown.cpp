/*
 * Turns a held finger into clipper movement and a timed chair turn, then scores the hair left.
 * Update waits for a release and a pointer on the customer, then refreshes the bar, moves the
 * clipper through Shave or ShaveReturnPos and turns the chair. tondeuse's trigger steers it
 * through shared flags: avanceClipper switches from moving in to climbing, endHeadShave holds the
 * bar, startTouchingHair lets the particles fly. At kFinishFill the updates stop, and EndGame
 * follows a second later.
 */
#include "minigames/shave/ShaveTopDown.h"

#include <cmath>
#include <string>

#include "core/SoundCues.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/world/World.h"
#include "minigames/shave/tondeuse.h"
#include "visit/Manager.h"
#include "visit/UI_Manager.h"

namespace salon {

namespace {
// The clipper's moves in its parent's space: in towards the head, and up over it.
const engine::Vec3 kMoveIn{0.45f, 0, 1.5f};
const engine::Vec3 kMoveUp{-0.5f, 0, 0};
const engine::Vec3 kZero{0, 0, 0};
}  // namespace

void ShaveTopDown::Declare(engine::Describe<ShaveTopDown>& d) {
  d.Name("ShaveTopDown")
      .Field("tondeuse", &ShaveTopDown::tondeuse)
      .Field("movingChair", &ShaveTopDown::movingChair)
      .Field("speedTurnShaving", &ShaveTopDown::speedTurnShaving)
      .Field("speedStartClipper", &ShaveTopDown::speedStartClipper)
      .Field("speedUpClipper", &ShaveTopDown::speedUpClipper)
      .Method("StopHairParticle", &ShaveTopDown::StopHairParticle)
      .Method(kEndGame, &ShaveTopDown::EndGame);
}

void ShaveTopDown::OnEnable() {
  engine::Object& clipper = *tondeuse;
  clipper.SetLocalScale(clipper.LocalScale() * kClipperGrowth);  // each enable grows it again
  clipper.SetActive(true);
  // tondeuse's trigger code uses shaveRef unchecked, so it has to be set before any contact is
  // reported.
  clipper.GetComponent<salon::tondeuse>()->shaveRef = engine::Handle<ShaveTopDown>(this);

  progressBar = UI_Manager::Instance()->ShaveTopDown(true);
  progressFiller = progressBar->GetChild(0).GetComponent<engine::Image>();
  progressBarText = progressBar->GetChild(1).GetComponent<engine::Text>();

  hairParticle = clipper.GetComponentInChildren<engine::ParticleSystem>(true);
  customer->SetParent(movingChair.Get(), true);  // the chair carries the customer as it turns
  face_ = customer->GetComponentInChildren<PeopleAnim>();
  shaving = true;

  // The flying hair looks like the customer's top hair.
  engine::Object& top = *TopHair;
  hairParticle->mesh = top.GetComponent<engine::MeshFilter>()->SharedMesh();
  hairParticle->material = top.GetComponent<engine::Renderer>()->GetMaterial();
  hairParticle->startSize = top.LocalScale().z * 7;
}

void ShaveTopDown::Update() {
  if (!shaving) return;
  // verifClic stays set after the first release, so from then on merely pointing at the customer
  // starts the shaving, with no button held.
  if (engine::Input::GetMouseButtonUp(0)) verifClic = true;

  if (!startShaving && verifClic) {
    // Waiting for the player to point at the customer: nothing else moves.
    if (CanStartRotate()) {
      startShaving = true;
      progressFiller->SetFillAmount(0);
      progressBarText->text = "0%";
      progressBarText->verticalOverflow = engine::VerticalWrapMode::Truncate;
      progressBar->SetActive(true);
    }
    return;
  }

  // With count 9 the fill is 9 / 36 = 0.25 and the text reads 25%; the stage ends at about count
  // 35.82, which is 0.995 * 36.
  progressFiller->SetFillAmount(count / kFullTurn);
  const float fill = progressFiller->FillAmount();
  progressBarText->text = std::to_string(std::lround(fill * 100)) + "%";
  if (fill >= kFinishFill) {
    progressFiller->SetFillAmount(1);
    progressBarText->text = kFinish;
    progressBarText->verticalOverflow = engine::VerticalWrapMode::Overflow;
    // Clearing shaving stops Update from queuing a second EndGame and makes ClipperOnHead ignore
    // later contacts, so FaceBack below has the last word on the face.
    shaving = false;
    engine::Audio::StopLoop(cue::kBuzz);
    FaceBack();
    Invoke(kEndGame, 1);
    return;
  }

  const float dt = engine::Time::DeltaTime();
  // count stands still in this branch, so the player has to let go: ShaveReturnPos clears
  // endHeadShave on arrival at rest.
  if (endHeadShave) {
    // At the end of the head the chair turns on, but the bar waits for the clipper's return.
    StopParticleIfPlaying();
    TurnChair(speedTurnShaving * dt * 0.5f);
    if (!engine::Input::GetMouseButton(0)) ShaveReturnPos();
    return;
  }
  float s = speedTurnShaving;
  if (engine::Input::GetMouseButton(0)) {
    Shave();
  } else {
    engine::Log::Debug(kReturnLine);
    s = 4 * speedTurnShaving;
    StopParticleIfPlaying();
    if (!ShavePosOK) ShaveReturnPos();
  }
  // The same amount drives chair and bar. At speed 20 a held finger adds 20 / 3 a second, so a
  // full turn of 36 takes 5.4 seconds; with the finger up it takes 1.35.
  TurnChair(s * dt / 3);
  count += s * dt / 3;
  if (ShavePosOK) FaceBack();  // the clipper is off the head, back at rest
}

// The target is rebuilt 10 degrees ahead of the present angle at each call, so the chair keeps
// turning; a factor of 0.1 moves it by about 1 degree.
void ShaveTopDown::TurnChair(float factor) {
  engine::Object& chair = *movingChair;
  Qtarget = engine::math::FromEuler(chair.EulerAngles() + engine::Vec3(0, 0, kTurnStep));
  chair.SetRotation(engine::math::Slerp(chair.Rotation(), Qtarget, factor));
}

bool ShaveTopDown::CanStartRotate() const {
  const engine::Vec3 p = engine::Input::MousePosition();
  const uint32_t mask = engine::World::Current().Settings().Mask({kPeopleLayer});
  return engine::Physics::RaycastFromScreen({p.x, p.y}, kStartRayLength, mask).has_value();
}

// Both targets are relative to the current position, so the clipper has no end point of its own;
// tondeuse's contacts switch its direction or end the pass.
void ShaveTopDown::Shave() {
  engine::Object& clipper = *tondeuse;
  const float dt = engine::Time::DeltaTime();
  engine::Vec3 p = clipper.LocalPosition();
  engine::Audio::PlayLoop(cue::kBuzz);
  if (avanceClipper) {
    clipper.SetLocalPosition(engine::math::Slerp(p, p + kMoveIn, speedStartClipper * dt));
  } else {
    clipper.SetLocalPosition(engine::math::Slerp(p, p + kMoveUp, speedUpClipper * dt));
    if (hairParticle->IsStopped() && startTouchingHair) hairParticle->Play();
  }
  // Marks the clipper as away from rest, so the next release brings it back through
  // ShaveReturnPos.
  ShavePosOK = false;
}

void ShaveTopDown::ShaveReturnPos() {
  engine::Object& clipper = *tondeuse;
  startTouchingHair = false;
  engine::Audio::StopLoop(cue::kBuzz);
  const float f = speedStartClipper * engine::Time::DeltaTime() * 2;
  clipper.SetLocalPosition(engine::math::Slerp(clipper.LocalPosition(), kZero, f));
  clipper.SetLocalEulerAngles(engine::math::Slerp(clipper.LocalEulerAngles(), kZero, f));
  StopParticleIfPlaying();
  // Position alone decides arrival; the angles are only eased alongside. avanceClipper starts
  // false, so reaching rest also arms the first approach.
  if (engine::math::Approximately(clipper.LocalPosition(), kZero)) {
    ShavePosOK = true;
    avanceClipper = true;
    endHeadShave = false;
  }
}

void ShaveTopDown::StopHairParticle() { hairParticle->Stop(); }

void ShaveTopDown::ClipperOnHead() {
  if (!shaving || facePulled_ || !face_) return;
  facePulled_ = true;
  face_->StartTask(face_->VisageEnter());
}

void ShaveTopDown::FaceBack() {
  if (!facePulled_) return;
  facePulled_ = false;
  if (face_) face_->StartTask(face_->VisageExit());
}

void ShaveTopDown::StopParticleIfPlaying() {
  if (hairParticle->IsPlaying()) hairParticle->Stop();
}

void ShaveTopDown::EndGame() {
  tondeuse->SetActive(false);
  UI_Manager::Instance()->ShaveTopDown(false);
  Manager::Instance()->EndGame1(*this, CountingHair());
}

// hairBase gives the full number and hairCustomer what is left: with 50 and 10 the share is 40 /
// 50 = 0.8 and the result 8, while 100 and 1 give 0.99 and thus 10.
float ShaveTopDown::CountingHair() const {
  const int remaining = hairCustomer->ChildCount();
  const int total = hairBase->ChildCount();
  if (total == 0) return 10;  // a head without side hair has nothing left to shave
  const float x = static_cast<float>(total - remaining) / static_cast<float>(total);
  return x > 0.98f ? 10.0f : x * 10;
}

}  // namespace salon
