#pragma once
// The particle service: simulates every enabled ParticleSystem on an active
// object at step 8 of the frame.

#include <cstdint>
#include <vector>

#include "engine/runtime/System.h"

namespace engine {

class ParticleSystem;

class Particles : public System {
 public:
  // Return how many systems are simulated.
  int Count() const { return static_cast<int>(systems_.size()); }
  // Return the systems being simulated, in the order they were enabled (for the renderer).
  const std::vector<ParticleSystem*>& Systems() const { return systems_; }

  void Animate(Services&, float dt) override;

 private:
  friend class ParticleSystem;
  void Add(ParticleSystem& p);
  void Remove(ParticleSystem& p);
  uint32_t NextSeed() { return ++seeds_ * 2654435761u; }

  std::vector<ParticleSystem*> systems_;
  uint32_t seeds_ = 0;
};

}  // namespace engine
