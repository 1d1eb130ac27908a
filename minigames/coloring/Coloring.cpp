#include "minigames/coloring/Coloring.h"

#include "core/SoundCues.h"
#include "core/TransChange.h"
#include "engine/audio/Audio.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Time.h"
#include "engine/world/World.h"
#include "engine/ui/Image.h"
#include "visit/Manager.h"
#include "visit/UI_Manager.h"

namespace salon {

namespace {
void Recolour(engine::Object& parent, engine::Color c) {
  for (int i = 0; i < parent.ChildCount(); ++i)
    parent.GetChild(i).GetComponent<engine::Renderer>()->GetMaterial()->color = c;
}
}  // namespace

void Coloring::Declare(engine::Describe<Coloring>& d) {
  d.Name("Coloring")
      .Field("movingChair", &Coloring::movingChair)
      .Field("chairToDestroy", &Coloring::chairToDestroy)
      .Field("casque", &Coloring::casque)
      .Method("Clic", &Coloring::Clic);
}

engine::Object& Coloring::Swatch(int i) const { return coloring->GetChild(i).GetChild(0).GetChild(0); }

void Coloring::OnEnable() {
  instCasque = engine::Handle<engine::Object>(engine::Instantiate(*casque, *HeadTr));
  engine::Object* stand = movingChair->Parent();
  if (!stand) throw engine::NullReferenceError("Coloring.movingChair has no parent to place");
  stand->SetPosition(chairToDestroy->Position() - engine::Vec3(3, 0, 0));
  stand->SetEulerAngles({0, 180, 0});
  chairToDestroy->SetActive(false);
  coloring = UI_Manager::Instance()->Coloring(true);
  goodColorNbr = engine::Random::Range(0, kBottles);
  for (int i = 0; i < kBottles; ++i) {
    engine::Color c = goodColor;
    if (i != goodColorNbr) {
      // Drawn one after the other: red, green, blue.
      const float r = engine::Random::Range(0.0f, 1.0f);
      const float g = engine::Random::Range(0.0f, 1.0f);
      const float b = engine::Random::Range(0.0f, 1.0f);
      c = engine::Color(r, g, b, 1);
    }
    Swatch(i).GetComponent<engine::Image>()->color = c;
  }
}

void Coloring::Clic(int nbr) {
  // The tapped bottle stays pressable until the stage ends; the stage reports once.
  if (tapped_) return;
  engine::Object& bottle = coloring->GetChild(nbr);
  tapped_ = true;
  if (nbr == goodColorNbr) success = 10;
  engine::Audio::Play(nbr == goodColorNbr ? cue::kHit : cue::kMiss);
  const engine::Color color = Swatch(nbr).GetComponent<engine::Image>()->color;
  const engine::Vec3 targetPos = instCasque->LocalPosition() - engine::Vec3(1, 0, 0);
  StartTask(RemoveCasque(instCasque, targetPos, 0.3f, color));
  for (int i = 0; i < kBottles; ++i)
    if (i != nbr) coloring->GetChild(i).SetActive(false);
  StartTask(TransChange::Rebond(engine::Handle<engine::Object>(bottle), {1.3f, 1.3f, 1.3f}, 1, 0.3f, {}));
}

engine::Task Coloring::RemoveCasque(engine::Handle<engine::Object> GO, engine::Vec3 targetPos, float /*totalTime*/,
                                    engine::Color color) {
  co_await engine::WaitSeconds(1);
  instCasque->GetChild(0).SetActive(true);
  Recolour(*TopHair, color);
  Recolour(*HairSide, color);
  co_await engine::WaitSeconds(0.5f);
  particleGood->Play();
  co_await RemovingCasque(GO, targetPos, 0.3f);
  co_await engine::WaitSeconds(0.5f);
  EndGame();
}

engine::Task Coloring::RemovingCasque(engine::Handle<engine::Object> GO, engine::Vec3 targetPos, float totalTime) {
  // Unlike the tween library's move, this slide uses the frame's time and adds to the live position.
  co_await TransChange::Sliding(GO, targetPos, totalTime);
  engine::Destroy(instCasque);
  co_await engine::NextFrame();
}

void Coloring::EndGame() {
  particleGood->Stop();
  UI_Manager::Instance()->Coloring(false);
  Manager::Instance()->EndGame3(*this, static_cast<float>(success));
}

}  // namespace salon
