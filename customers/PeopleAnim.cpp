#include "customers/PeopleAnim.h"

#include <utility>

#include "engine/render/Renderer.h"

namespace salon {

void PeopleAnim::Declare(engine::Describe<PeopleAnim>& d) {
  d.Name("PeopleAnim")
      .Field("textBase", &PeopleAnim::textBase)
      .Field("yeux", &PeopleAnim::yeux)
      .Field("bave", &PeopleAnim::bave)
      .Field("baveRespawn", &PeopleAnim::baveRespawn)
      .Field("visageTondeuse", &PeopleAnim::visageTondeuse)
      .Field("matPeople", &PeopleAnim::matPeople)
      .Field("textPeople", &PeopleAnim::textPeople)
      .Method("VisageEnter", &PeopleAnim::PlayVisageEnter)
      .Method("VisageExit", &PeopleAnim::PlayVisageExit)
      .Method("Eyes", &PeopleAnim::PlayEyes)
      .Method("Bave", &PeopleAnim::PlayBave);
}

engine::Task PeopleAnim::VisageEnter() { co_await Do(visageTondeuse, kVisageFrameTime); }

engine::Task PeopleAnim::VisageExit() {
  co_await Undo(visageTondeuse, kVisageFrameTime);
  Rest();
  visage = false;
}

engine::Task PeopleAnim::Eyes() {
  co_await Do(yeux, kEyesFrameTime);
  co_await Undo(yeux, kEyesFrameTime);
  // Not awaited: the drool runs on while the caller of the blink goes on.
  StartTask(Bave());
}

engine::Task PeopleAnim::Bave() {
  co_await Do(bave, kBaveFrameTime);
  co_await engine::WaitSeconds(kBaveHold);
  co_await Do(baveRespawn, kBaveFrameTime);
  Rest();
}

// The frames are taken by value: a sequence changed in the scene while it plays
// cannot shorten the one being shown.
engine::Task PeopleAnim::Do(Frames frames, float time) {
  for (const auto& t : frames) {
    Show(t);
    co_await engine::WaitSeconds(time);
  }
}

engine::Task PeopleAnim::Undo(Frames frames, float time) {
  // Counted down with a signed index from the size: an empty sequence runs no
  // frame and goes straight to the rest face.
  for (auto i = static_cast<std::ptrdiff_t>(frames.size()) - 1; i >= 0; --i) {
    Show(frames[static_cast<size_t>(i)]);
    co_await engine::WaitSeconds(time);
  }
  Rest();
}

void PeopleAnim::Show(const std::shared_ptr<engine::Texture>& t) {
  engine::Material& face = Face();
  face.SetMainTexture(t);
  textPeople = t;
  GetComponent<engine::SkinnedMeshRenderer>()->SetMaterial(matPeople, kFaceSlot);
}

void PeopleAnim::Rest() {
  Face().SetMainTexture(textBase);
  GetComponent<engine::SkinnedMeshRenderer>()->SetMaterial(matPeople, kFaceSlot);
}

engine::Material& PeopleAnim::Face() {
  if (!matPeople) {
    // The figure's own copy, so that the face pulled on the customer never shows
    // on the preview figure or any other holder of the shared head material. It
    // is taken at the first frame shown, after the visit controller has dressed
    // the figure, so it carries the customer's head texture. A missing renderer
    // or slot is the engine error of this step.
    matPeople = GetComponent<engine::SkinnedMeshRenderer>()->GetMaterial(kFaceSlot);
  }
  if (!faceTaken_) {
    // Without a rest face set in the scene, the rest pose is the face the
    // material showed before the animation first touched it (the customer's own
    // head texture), never a frame shown since.
    if (!textBase) textBase = matPeople->MainTexture();
    faceTaken_ = true;
  }
  return *matPeople;
}

}  // namespace salon
