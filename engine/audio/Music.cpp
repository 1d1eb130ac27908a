/*
 * Asks for its cue as the music whenever it is enabled.
 */
#include "engine/audio/Music.h"

#include "engine/audio/Audio.h"

namespace engine {

void Music::Declare(Describe<Music>& d) { d.Name("Music").Field("cue", &Music::cue); }

void Music::OnEnable() { Audio::PlayMusic(cue); }

}  // namespace engine
