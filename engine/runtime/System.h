#pragma once
// Engine services plug into the frame through System: each hook runs at its
// step of the frame (the world's frame loop, engine/world/World.h). Each
// hook gets the running engine; a service that needs the active scene reads
// Scene::Active().

namespace engine {

class Services;

class System {
 public:
  virtual ~System() = default;
  // Step 2: sample input.
  virtual void SampleInput(Services&) {}
  // Step 3: one fixed simulation step of `h` seconds (may run several times a frame).
  virtual void FixedStep(Services&, float /*h*/) {}
  // Step 4: interface events.
  virtual void InterfaceEvents(Services&) {}
  // Step 8: animation, after tasks.
  virtual void Animate(Services&, float /*dt*/) {}
  // After a new scene went live.
  virtual void SceneReplaced(Services&) {}
  // Step 9, last: the frame's destructions and scene load are done.
  virtual void EndFrame(Services&) {}
};

}  // namespace engine
