/*
 * Hands both audio components to the type registry in a single call.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/Music.h"
#include "engine/audio/MuteToggle.h"
#include "engine/reflect/Describe.h"

namespace engine {

void RegisterAudioTypes() { RegisterTypes<Music, MuteToggle>(); }

}  // namespace engine
