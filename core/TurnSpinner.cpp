/*
 * Turns a speed into a per-frame angle: spinSpeed 90 over a 0.02 s frame adds 1.8 degrees.
 */
#include "core/TurnSpinner.h"

#include "engine/runtime/Time.h"

namespace salon {

void TurnSpinner::Declare(engine::Describe<TurnSpinner>& d) {
  d.Name("TurnSpinner").Field("spinSpeed", &TurnSpinner::spinSpeed);
}

void TurnSpinner::Update() {
  const float degrees = engine::Time::DeltaTime() * static_cast<float>(spinSpeed);
  GetObject().Rotate(engine::Vec3(0, 0, degrees), engine::Space::Self);
}

}  // namespace salon
