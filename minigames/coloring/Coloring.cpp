#include "minigames/coloring/Coloring.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/SoundCues.h"
#include "core/TransChange.h"
#include "engine/audio/Audio.h"
#include "engine/math/Portable.h"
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

// A colour as the eye sorts it: lightness L*, chroma C* and hue h (degrees) of CIE L*C*h,
// from sRGB under a D65 white. Whether a drawn bottle is drawn again takes the random draws
// that follow with it, so the powers and the angle are the engine's portable ones: a replay
// draws the same bottles on every platform.
struct Lch {
  float l, c, h;
};
Lch LchOf(engine::Color rgb) {
  auto linear = [](float v) {
    v = std::clamp(v, 0.f, 1.f);
    return v <= 0.04045f ? v / 12.92f : static_cast<float>(engine::PortableExp(2.4 * engine::PortableLog((v + 0.055f) / 1.055f)));
  };
  const float r = linear(rgb.r), g = linear(rgb.g), b = linear(rgb.b);
  const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
  const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
  auto f = [](float t) { return t > 0.008856f ? static_cast<float>(engine::PortableExp(engine::PortableLog(t) / 3)) : 7.787f * t + 16.f / 116.f; };
  const float l = 116 * f(y) - 16, a = 500 * (f(x) - f(y)), bb = 200 * (f(y) - f(z));
  float h = static_cast<float>(engine::PortableAtan2(bb, a)) * 180.f / 3.14159265f;
  if (h < 0) h += 360;
  return {l, std::sqrt(a * a + bb * bb), h};
}
}  // namespace

bool Coloring::ClearlyDistinct(engine::Color a, engine::Color b) {
  const Lch p = LchOf(a), q = LchOf(b);
  if (std::abs(p.l - q.l) >= kLightnessApart) return true;
  const float dh = std::abs(p.h - q.h);
  if (std::min(p.c, q.c) >= kColourful && std::min(dh, 360 - dh) >= kHueApart) return true;
  return std::min(p.c, q.c) < kColourful && std::max(p.c, q.c) >= kStrong;
}

std::array<engine::Color, Coloring::kBottles> Coloring::DrawBottleColours(engine::Color wanted, int good) {
  std::array<engine::Color, kBottles> out;
  std::vector<engine::Color> placed{wanted};
  for (int i = 0; i < kBottles; ++i) {
    if (i == good) {
      out[static_cast<size_t>(i)] = wanted;
      continue;
    }
    engine::Color c;
    for (int draw = 0; draw < kMaxDraws; ++draw) {
      // Drawn one after the other: red, green, blue.
      const float r = engine::Random::Range(0.0f, 1.0f);
      const float g = engine::Random::Range(0.0f, 1.0f);
      const float b = engine::Random::Range(0.0f, 1.0f);
      c = engine::Color(r, g, b, 1);
      // Two near-identical bottles (pink and magenta, two greens) make the stage a guess.
      if (std::all_of(placed.begin(), placed.end(), [&](engine::Color o) { return ClearlyDistinct(c, o); })) break;
    }
    out[static_cast<size_t>(i)] = c;
    placed.push_back(c);
  }
  return out;
}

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
  const auto colours = DrawBottleColours(goodColor, goodColorNbr);
  for (int i = 0; i < kBottles; ++i) Swatch(i).GetComponent<engine::Image>()->color = colours[static_cast<size_t>(i)];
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

// The coroutine holds its parameters by value, so they outlive Clic, which returns before the
// first wait is over. From tap to report takes about 2.3 seconds: 1 + 0.5 + 0.3 + 0.5, plus a
// frame.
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
