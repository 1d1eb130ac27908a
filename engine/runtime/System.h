#pragma once
// Engine services plug into the frame through System: each hook runs at its
// step of the frame (see World::Frame).

namespace engine {

class World;

class System {
 public:
  virtual ~System() = default;
  // Step 2: sample input.
  virtual void SampleInput(World&) {}
  // Step 3: one fixed simulation step of `h` seconds (may run several times a frame).
  virtual void FixedStep(World&, float /*h*/) {}
  // Step 4: interface events.
  virtual void InterfaceEvents(World&) {}
  // Step 8: animation, after tasks.
  virtual void Animate(World&, float /*dt*/) {}
  // After a new scene went live.
  virtual void SceneReplaced(World&) {}
};

}  // namespace engine
