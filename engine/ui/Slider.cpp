/*
 * Keeps a slider's value inside its range and moves the fill and handle to match. Setters store
 * their input first and then call Apply(), which clamps the value and places both parts; loading
 * and Awake() end there too.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

namespace engine {

void Slider::Declare(Describe<Slider>& d) {
  d.Name("Slider")
      .Field("minValue", &Slider::min_)
      .Field("maxValue", &Slider::max_)
      .Field("value", &Slider::value_)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Method("SetValue", &Slider::SetValue);
}

void Slider::SetValue(float v) {
  value_ = v;
  Apply();
}

void Slider::SetMinValue(float v) {
  min_ = v;
  Apply();
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  Apply();
}

float Slider::NormalizedValue() const { return max_ == min_ ? 0.0f : (value_ - min_) / (max_ - min_); }

void Slider::SetNormalizedValue(float t) { SetValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::Awake() { Apply(); }

void Slider::OnFieldsApplied() { Apply(); }

// Clamp the value into the range and move the fill and handle to it.
void Slider::Apply() {
  // std::clamp needs its lower bound first, so the ends are ordered here: a min of 10 and a max of
  // 0 clamp to [0, 10].
  value_ = std::clamp(value_, std::min(min_, max_), std::max(min_, max_));
  float t = NormalizedValue();
  if (RectTransform* f = fillRect.Get()) {
    f->anchorMin.x = 0;
    f->anchorMax.x = t;
  }
  if (RectTransform* h = handleRect.Get()) h->anchorMin.x = h->anchorMax.x = t;
}

}  // namespace engine
