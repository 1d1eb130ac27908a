/*
 * Spins the preview by speed times frame time, so the rate is independent of frame rate: speed 30
 * turns it -30 degrees in a second.
 */
#include "visit/CameraOrbitPreview.h"

#include "engine/runtime/Time.h"

namespace salon {

void CameraOrbitPreview::Declare(engine::Describe<CameraOrbitPreview>& d) {
  d.Name("CameraOrbitPreview").Field("speed", &CameraOrbitPreview::speed).Field("activeRotation", &CameraOrbitPreview::activeRotation);
}

void CameraOrbitPreview::Update() {
  if (!activeRotation) return;
  GetObject().Rotate({0, 1, 0}, -(speed * engine::Time::DeltaTime()), engine::Space::Self);
}

}  // namespace salon
