/*
 * Flips the mute and shows one of two objects to match, reading the state back from Audio instead
 * of keeping its own copy. Either object may be unset.
 */
#include "engine/audio/MuteToggle.h"

#include "engine/audio/Audio.h"

namespace engine {

void MuteToggle::Declare(Describe<MuteToggle>& d) {
  d.Name("MuteToggle").Field("soundOn", &MuteToggle::soundOn).Field("soundOff", &MuteToggle::soundOff).Method("Toggle", &MuteToggle::Toggle);
}

void MuteToggle::OnEnable() { Show(); }

void MuteToggle::Toggle() {
  Audio::SetMuted(!Audio::IsMuted());
  Show();
}

void MuteToggle::Show() {
  const bool muted = Audio::IsMuted();
  if (soundOn) soundOn->SetActive(!muted);
  if (soundOff) soundOff->SetActive(muted);
}

}  // namespace engine
