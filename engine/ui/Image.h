#pragma once
// An interface image: colour, optional texture, and a fill amount in [0, 1]
// for filled images (bars).

#include "engine/behaviour/Behaviour.h"

namespace engine {

class Image : public Behaviour {
 public:
  Color color = Color::White();
  bool filled = false;

  static void Declare(Describe<Image>& d);

  // Return the fill amount, in [0, 1].
  float FillAmount() const { return fillAmount_; }
  // Set the fill amount, clamped to [0, 1].
  void SetFillAmount(float f);

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
