#pragma once
// The animation service: advances every enabled animator on an active object
// at step 8 of the frame (after frame tasks), in the order they were enabled.

#include <vector>

#include "engine/runtime/System.h"

namespace engine {

class Animator;

class Animation : public System {
 public:
  // Return how many animators are advancing.
  int Count() const;

  void Animate(Services&, float dt) override;

 private:
  friend class Animator;
  void Add(Animator& a);
  void Remove(Animator& a);
  void Compact();

  std::vector<Animator*> animators_;  // nullptr where one left
  size_t holes_ = 0;
  bool animating_ = false;
};

}  // namespace engine
