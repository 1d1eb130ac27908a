#pragma once
// An interface slider: a value kept within [min, max] (whichever end is the
// larger), shown left to right by an optional fill rectangle (stretched from
// the left to the value) and an optional handle (anchored at the value).
// Sliders are driven by code; they do not follow the pointer.

#include "engine/behaviour/Behaviour.h"
#include "engine/scene/ObjectFields.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Slider : public Behaviour {
 public:
  // The bar's filled part: its horizontal anchors follow the value.
  Handle<RectTransform> fillRect;
  // The knob: anchored at the value along x.
  Handle<RectTransform> handleRect;

  static void Declare(Describe<Slider>& d);

  // Return the value, within [min, max].
  float Value() const { return value_; }
  // Set the value, clamped to [min, max].
  void SetValue(float v);
  // Return the lower end.
  float MinValue() const { return min_; }
  // Set the lower end; the value is clamped again.
  void SetMinValue(float v);
  // Return the upper end.
  float MaxValue() const { return max_; }
  // Set the upper end; the value is clamped again.
  void SetMaxValue(float v);
  // Return the value as a fraction from min to max (0 when they are equal).
  float NormalizedValue() const;
  // Set the value from a fraction from min to max, clamped to [0, 1].
  void SetNormalizedValue(float t);

  // Clamp the value and place the fill and handle (built in code, or loaded).
  void Awake() override;
  void OnFieldsApplied() override;

 private:
  void Apply();

  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
};

}  // namespace engine
