#pragma once
// BottleTouch: an empty component, kept so that scene content naming it loads.
// It has no fields and does nothing when activated or per frame.

#include "engine/behaviour/Behaviour.h"

namespace salon {

class BottleTouch : public engine::Behaviour {
 public:
  static void Declare(engine::Describe<BottleTouch>& d);
};

}  // namespace salon
