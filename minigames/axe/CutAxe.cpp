/*
 * Runs a cutting game in which an axe sweeps sideways until a tap, then chops the current strand
 * of hair. SetHair must run before the first cut: it builds the hair and reads the target marks
 * that the verdict and score compare against. A tap in Update arms the trigger volume; CutWithAxe
 * then starts a chain of tasks through Landed, MoveHair and ReturnAxe, which either frees the axe
 * for the next strand or ends the game. canMove gates the sweep and the tap, while index names the
 * strand being cut.
 */
#include "minigames/axe/CutAxe.h"

#include <algorithm>

#include "core/SoundCues.h"
#include "core/TransChange.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Time.h"
#include "engine/world/World.h"
#include "minigames/axe/Axe.h"
#include "minigames/axe/CutAxeTarget.h"
#include "visit/CamManager.h"
#include "visit/Manager.h"

namespace salon {

using engine::Handle;
using engine::Object;
using engine::Vec3;

void CutAxe::Declare(engine::Describe<CutAxe>& d) {
  // The name "ShowHair" must stay equal to the string SetHair passes to Invoke.
  d.Name("CutAxe")
      .Field("axe", &CutAxe::axe)
      .Field("longHairTemplate", &CutAxe::longHairTemplate)
      .Field("plancheTemplate", &CutAxe::plancheTemplate)
      .Field("piedTemplate", &CutAxe::piedTemplate)
      .Method("EnableMove", &CutAxe::EnableMove)
      .Method("ShowHair", &CutAxe::ShowHair);
}

void CutAxe::OnEnable() {
  CamManager::Instance()->EnableBackPink();
  axe->SetActive(true);
  axeRef = axe->GetComponent<Axe>();
  // Gives the trigger volume its way back to this game, so it must be set before a tap arms it.
  axeRef->cutAxeRef = Handle<CutAxe>(this);
}

void CutAxe::SetHair(Handle<Object> repository, engine::Color color, std::shared_ptr<engine::Material> mat,
                     Handle<Object> previewCut) {
  instPlanche = engine::Instantiate(*plancheTemplate, *repository);
  instPied = engine::Instantiate(*piedTemplate, *repository);
  instLongHair = engine::Instantiate(*longHairTemplate, *repository);
  instLongHair->SetActive(false);
  // Every child but the last four (the markers) is a segment and takes the hair colour.
  for (int i = 0; i < instLongHair->ChildCount() - kStrands; ++i) {
    auto renderer = instLongHair->GetChild(i).GetComponent<engine::Renderer>();
    renderer->SetMaterial(mat);
    // Follows SetMaterial because the colour is written to the material the renderer then holds.
    renderer->GetMaterial()->SetColor(color);
  }
  for (int j = 0; j < kStrands; ++j) {
    hairArray[static_cast<size_t>(j)].clear();
    // Children are stored row by row across the strands: with four strands, segment 2 of strand 1
    // is child 1 + 4 * 2 = 9.
    for (int k = 0; k < kSegments; ++k)
      hairArray[static_cast<size_t>(j)].emplace_back(instLongHair->GetChild(j + kStrands * k));
  }
  tabLines = previewCut->GetComponent<CutAxeTarget>()->getLines();
  for (size_t j = 0; j < tabLines.size(); ++j) {
    Handle<Object> line = instLongHair->FindChild(kLinePrefix + std::to_string(j));
    // A mark of 3 shifts the line three steps along z from its place in the template.
    line->SetLocalPosition(line->LocalPosition() + Vec3(0, 0, 1) * kLineStep * static_cast<float>(tabLines[j]));
  }
  Invoke("ShowHair", 1.5f);
}

void CutAxe::ShowHair() { instLongHair->SetActive(true); }

void CutAxe::EnableMove() {
  StartTask(TransChange::DoM(axe, {kStartX, kStartY, kStartZ}, 0.5f, [this] {
    canMove = true;
    return true;
  }));
}

void CutAxe::Update() {
  if (!canMove) return;
  const float dx = kSweepSpeed * engine::Time::DeltaTime();
  if (toRight) {
    axe->SetPosition(axe->Position() + Vec3(1, 0, 0) * dx);
    // The limit is tested after the move, so the axe can pass it by up to one frame's step before
    // turning.
    if (axe->LocalPosition().x > kSweepMaxX) toRight = false;
  } else {
    axe->SetPosition(axe->Position() - Vec3(1, 0, 0) * dx);
    if (axe->LocalPosition().x < kSweepMinX) toRight = true;
  }
  if (engine::Input::GetMouseButtonDown(0)) {
    // Stops the sweep and ignores further taps until ReturnAxe has brought the axe back.
    canMove = false;
    axeRef->detectTrigger = true;
  }
}

void CutAxe::CutWithAxe(Vec3 size, Vec3 pos, Handle<Object> hair) {
  // With pos (2, 1, 3) and size.x 1, the axe lands at (1.5, 1, 2.2); the verdict shares x and y
  // but keeps z at 3.
  const Vec3 c{pos.x - 0.5f * size.x, pos.y, pos.z - 0.8f};
  StartTask(TransChange::DoR(axe, {0, 0, 0}, 0.2f));
  // Lift, then fall onto the cut point as one task; the landing goes on in Landed.
  StartTask(TransChange::DoM(axe, c + Vec3(0, 5, 0), 0.3f, [this, c, hair] {
    return StartTask(TransChange::DoM(axe, c, 0.1f, hair, [this](Handle<Object>& h) { Landed(h); }));
  }));
  ShowVerdict(hair, {c.x, pos.y, pos.z});
}

void CutAxe::ShowVerdict(Handle<Object> hair, Vec3 at) {
  // The chop answers the tap at once, and so does whether this strand is cut at its mark; the
  // score itself is counted when the cut part goes.
  const bool hit = tabLines.at(static_cast<size_t>(index)) == SegmentOf(hair) + 1;
  engine::Audio::Play(cue::kAxe);
  engine::Audio::Play(hit ? cue::kHit : cue::kMiss);
  if (!instPlanche) return;
  Handle<Object> verdict = instPlanche->FindChild(kVerdictPrefix + std::to_string(index));
  if (!verdict || verdict->ChildCount() <= kMissChild) return;  // a plank without the marks still plays
  verdict->SetPosition(at);
  verdict->SetActive(true);
  verdict->GetChild(kHitChild).SetActive(hit);
  verdict->GetChild(kMissChild).SetActive(!hit);
}

// Gives the segment's place in the current strand, or -1 when it is not there; index must still
// name the strand being cut.
int CutAxe::SegmentOf(const Handle<Object>& hair) const {
  const std::vector<Handle<Object>>& strand = hairArray.at(static_cast<size_t>(index));
  auto at = std::find_if(strand.begin(), strand.end(), [&](const Handle<Object>& s) { return s && s == hair; });
  return at == strand.end() ? -1 : static_cast<int>(at - strand.begin());
}

void CutAxe::Landed(Handle<Object> hair) {
  // MoveHair is the bounce's callback, so the strand stays whole until then.
  StartTask(TransChange::Rebond(instPlanche, instPlanche->LocalScale() - Vec3(0.025f, 0, 0), 2, 0.3f,
                                [this, hair] { MoveHair(hair); }));
  axe->GetChild(kEffectChild).SetActive(true);
}

void CutAxe::MoveHair(Handle<Object> hair) {
  instLongHair->FindChild(kLinePrefix + std::to_string(index))->SetActive(false);
  std::vector<Handle<Object>>& strand = hairArray.at(static_cast<size_t>(index));
  const int i = SegmentOf(hair);
  // A mark counts the segments to be left: for mark 3 the struck segment must be number 2, so 0 to
  // 2 stay and those from 3 on go.
  if (tabLines.at(static_cast<size_t>(index)) == i + 1) success += kPerStrand;
  std::vector<Handle<Object>> cut(strand.begin() + (i + 1), strand.end());
  // Moves on only after the marker, strand and score have been looked up; ReturnAxe reads it as
  // the number of strands done.
  ++index;
  Object& movingHair = engine::CreateObject("movingHair");
  for (Handle<Object>& s : cut) s->SetParent(&movingHair);
  axe->SetParent(&movingHair);
  Handle<Object> moving(movingHair);
  StartTask(TransChange::DoM(moving, {-10, 0, 0}, 1, moving, [this](Handle<Object>& m) { ReturnAxe(m); }));
}

void CutAxe::ReturnAxe(Handle<Object> toDestroy) {
  // Detached first, so that the axe does not go with the group destroyed next.
  axe->SetParent(nullptr);
  engine::Destroy(toDestroy);
  if (index > kStrands - 1) {
    EndMiniGame();
    return;
  }
  toRight = false;
  // x and y return to fixed values, but z steps on from where the axe now stands, towards the next
  // strand.
  StartTask(TransChange::DoM(axe, {kStartX, kStartY, axe->Position().z + kNextStrandZ}, 1, [this] {
    canMove = true;
    return true;
  }));
  StartTask(TransChange::DoR(axe, {0, 0, -15}, 0.5f));
}

void CutAxe::EndMiniGame() {
  engine::Destroy(instLongHair);
  engine::Destroy(instPlanche);
  engine::Destroy(instPied);
  Manager::Instance()->EndGame2(*this, success);
}

}  // namespace salon
