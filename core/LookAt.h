#pragma once
// LookAt: keeps its object turned towards a target every frame (a camera on a
// turning pivot that must keep a figure standing off the pivot's centre in
// the middle of its picture). It turns after the behaviours added before it.

#include "engine/behaviour/Behaviour.h"

namespace salon {

class LookAt : public engine::Behaviour {
 public:
  engine::Handle<engine::Object> target;  // what to look at; none: the object keeps its rotation

  static void Declare(engine::Describe<LookAt>& d);
  void Update() override;
};

}  // namespace salon
