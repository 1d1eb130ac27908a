#pragma once
// The audio folder's component types.

namespace engine {

// Register Music and MuteToggle.
void RegisterAudioTypes();

}  // namespace engine
