#pragma once
// Animator: runs an AnimatorController on its object. At step 8 of every
// frame an enabled animator on an active object takes the first transition
// whose trigger is set (from any state first, then from the current one),
// consuming that trigger, advances the current state's clip, applies its
// tracks to the object and its descendants, and sends the clip's events as
// messages to its own object.
//
// A trigger stays set until a transition consumes it or it is reset. Play
// jumps to a state at once. A disabled animator holds the pose and keeps its
// state; an animator whose object is deactivated starts again from the
// default state, triggers cleared, when the object is activated again.

#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/behaviour/Behaviour.h"

namespace engine {

class Animator : public Behaviour {
 public:
  AnimatorController controller;

  ~Animator() override;
  static void Declare(Describe<Animator>& d);

  // Set a trigger; an unknown name writes an error line.
  void SetTrigger(const std::string& name);
  // Clear a trigger.
  void ResetTrigger(const std::string& name);
  // Return whether a trigger is set.
  bool IsTriggerSet(const std::string& name) const;
  // Jump to a state at once, its clip from the start; an unknown state raises the engine error.
  void Play(const std::string& state);
  // Return the current state's name ("" when the controller has no states).
  const std::string& CurrentState() const;
  // Return whether the current state is `state`.
  bool IsInState(const std::string& state) const { return CurrentState() == state; }
  // Return the seconds played in the current state (scaled by the state's speed).
  double StateTime() const { return time_; }
  // Replace the controller and start again from its default state.
  void SetController(AnimatorController c);

  // Take triggered transitions, advance by dt, apply the pose, send events (step 8).
  void Advance(float dt);

  void OnFieldsApplied() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Animation;
  struct CompiledState {
    int clip = -1;
    int next = -1;
  };
  struct CompiledTransition {
    int from = -1;  // -1: any state
    int trigger = -1;
    int to = -1;
  };

  void EnsureCompiled();
  void Compile();
  void Enter(int state);
  void ApplyPose(double clipTime);
  // Send the events whose times lie in (from, to] ([from, to] when fromIncluded); false when the state changed.
  bool FireEvents(double from, double to, bool fromIncluded);
  int FindState(const std::string& name) const;
  int DefaultState() const;
  int FindTrigger(const std::string& name) const;
  const AnimClip* CurrentClip() const;

  bool compiled_ = false;
  std::vector<CompiledState> states_;
  std::vector<CompiledTransition> transitions_;
  std::vector<char> triggers_;  // set flags, by trigger index
  int state_ = -1;
  double time_ = 0;
  bool fresh_ = true;         // the next advance includes events at the state's time 0
  unsigned stateSerial_ = 0;  // changes on every state entry
  std::vector<Handle<Object>> targets_;  // per track of the current clip
  bool restartOnEnable_ = false;
  int slot_ = -1;  // place in the Animation service's list
};

}  // namespace engine
