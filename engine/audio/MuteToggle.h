#pragma once
// MuteToggle: the interface's sound switch. A button binds its Toggle; the
// toggle flips the mute kept in the settings store and shows `soundOn` or
// `soundOff` (say, a speaker and a crossed-out speaker) to match.

#include "engine/behaviour/Behaviour.h"
#include "engine/scene/ObjectFields.h"

namespace engine {

class MuteToggle : public Behaviour {
 public:
  Handle<Object> soundOn;   // shown while sound plays
  Handle<Object> soundOff;  // shown while muted

  static void Declare(Describe<MuteToggle>& d);
  // Show the current state.
  void OnEnable() override;
  // Mute or unmute, and show it.
  void Toggle();

 private:
  void Show();
};

}  // namespace engine
