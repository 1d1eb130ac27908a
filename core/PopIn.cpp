#include "core/PopIn.h"

#include <algorithm>

#include "engine/runtime/Time.h"

namespace salon {

namespace {
// The pop's curve: from kStart up past 1 to kOver at kOverAt of the way, then back to 1.
constexpr float kStart = 0.6f, kOver = 1.06f, kOverAt = 0.65f;

float PopScale(float t) {
  t = std::clamp(t, 0.f, 1.f);
  if (t < kOverAt) {
    const float u = t / kOverAt;
    return kStart + (kOver - kStart) * (1 - (1 - u) * (1 - u));  // eased out
  }
  return kOver + (1 - kOver) * ((t - kOverAt) / (1 - kOverAt));
}
}  // namespace

void PopIn::Declare(engine::Describe<PopIn>& d) { d.Name("PopIn").Field("duration", &PopIn::duration); }

void PopIn::Awake() { restScale_ = GetObject().LocalScale(); }

void PopIn::OnEnable() {
  shownAt_ = engine::Time::Now();
  popping_ = duration > 0;
  GetObject().SetLocalScale(restScale_ * (popping_ ? kStart : 1.f));
}

void PopIn::Update() {
  if (!popping_) return;
  const float t = static_cast<float>((engine::Time::Now() - shownAt_) / duration);
  if (t >= 1) popping_ = false;
  GetObject().SetLocalScale(restScale_ * (popping_ ? PopScale(t) : 1.f));
}

}  // namespace salon
