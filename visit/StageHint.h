#pragma once
// A hint for the stage being played ("Hold to shave!"): its child 0 shows
// while the stage's component (the type named `component` on `stage`) is
// enabled, every object of `with` is shown and none of `unless` (the
// transition panel, say), so the player reads what to do exactly while doing it.

#include <string>
#include <vector>

#include "engine/behaviour/Behaviour.h"

namespace salon {

class StageHint : public engine::Behaviour {
 public:
  engine::Handle<engine::Object> stage;   // the object carrying the stage's component
  std::string component;                  // the stage component's type name
  std::vector<engine::Handle<engine::Object>> with;    // shown only while all of these are
  std::vector<engine::Handle<engine::Object>> unless;  // hidden while any of these is shown

  static void Declare(engine::Describe<StageHint>& d);
  void Start() override;
  void Update() override;

 private:
  engine::Handle<engine::Behaviour> target_;
};

}  // namespace salon
