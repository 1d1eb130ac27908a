#pragma once
// PopIn: an interface panel pops in each time it is shown: from a smaller
// size past its own to it, in about a quarter of a second. Its own size is
// the local scale it had when first woken.

#include "engine/behaviour/Behaviour.h"

namespace salon {

class PopIn : public engine::Behaviour {
 public:
  float duration = 0.28f;  // seconds from showing to resting at its own size

  static void Declare(engine::Describe<PopIn>& d);

  // Remember the panel's own scale.
  void Awake() override;
  // Start the pop from the small size.
  void OnEnable() override;
  // Scale along the pop; nothing once it rests.
  void Update() override;

 private:
  engine::Vec3 restScale_{1, 1, 1};
  double shownAt_ = 0;
  bool popping_ = false;
};

}  // namespace salon
