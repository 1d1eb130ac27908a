#pragma once
// Behaviours: components with an enabled flag and callbacks.
//
// Lifecycle, per behaviour: Awake once, when its object is first active;
// OnEnable each time it becomes enabled on an active object; Start once, before
// its first Update; Update each frame while enabled and active; OnDisable;
// OnDestroy. Trigger callbacks come from physics at each fixed step.

#include <string>

#include "engine/scene/Object.h"
#include "engine/tasks/Task.h"

namespace engine {

class Collider;

class Behaviour : public Component {
 public:
  // Return the enabled flag.
  bool Enabled() const { return enabled_; }
  // Set the enabled flag; calls OnEnable or OnDisable when the object is active.
  void SetEnabled(bool enabled);
  // Return whether the behaviour is enabled and its object active.
  bool IsActiveAndEnabled() const;

  // -- callbacks -----------------------------------------------------------
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

  // -- frame tasks -----------------------------------------------------------
  // Start a task under this behaviour: its first step runs at once.
  TaskHandle StartTask(Task task);
  // Stop every task running under this behaviour.
  void StopAllTasks();

  // -- delayed calls ---------------------------------------------------------
  // Call the operation `method` of this behaviour after `seconds` (scaled time).
  void Invoke(const std::string& method, float seconds);
  // Drop every pending delayed call of this behaviour.
  void CancelInvoke();
  // Return whether a delayed call of this behaviour is pending.
  bool IsInvoking() const;

  // Return whether Start has run.
  bool Started() const { return started_; }

 private:
  friend class Object;
  friend class Scene;
  friend class Scheduler;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
  int runningTasks_ = 0;
  int updateSlot_ = -1;
};

}  // namespace engine
