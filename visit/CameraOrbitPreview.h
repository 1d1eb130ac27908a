#pragma once
// Turns the preview pivot about its own vertical axis while activeRotation is on.

#include "engine/behaviour/Behaviour.h"

namespace salon {

class CameraOrbitPreview : public engine::Behaviour {
 public:
  float speed = 0;  // degrees per second; positive turns the negative way about y
  bool activeRotation = false;

  static void Declare(engine::Describe<CameraOrbitPreview>& d);
  void Update() override;
};

}  // namespace salon
