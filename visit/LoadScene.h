#pragma once
// Boot-scene component: loads the salon (build index 1) as soon as it starts.

#include "engine/behaviour/Behaviour.h"

namespace salon {

class LoadScene : public engine::Behaviour {
 public:
  static constexpr int kSalonBuildIndex = 1;
  static void Declare(engine::Describe<LoadScene>& d);
  void Start() override;
};

// Loads the scene named "Demo" when a control or an animation event calls it, and the salon on the way back.
class Transition : public engine::Behaviour {
 public:
  static constexpr const char* kDemoScene = "Demo";
  static void Declare(engine::Describe<Transition>& d);
  void LoadScene();
  // Load the salon (build index 1): the way back from the demo.
  void LoadSalon();
};

}  // namespace salon
