#pragma once
// The viewer's sound: plays the engine's sound cues with SDL2_mixer. A cue
// named N is the file Sounds/N.wav of the content root; each file is loaded
// on first use and kept. Music streams on the mixer's music channel; the
// other cues share its sound channels (a repeating cue keeps its channel
// until stopped).

#include <map>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

namespace salon::app::viewer {

class Mixer : public engine::AudioOutput {
 public:
  // Open the audio device for the cues of `contentRoot`; on failure return null with `error` set.
  static std::unique_ptr<Mixer> Open(const std::string& contentRoot, std::string& error);
  ~Mixer() override;
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  void Play(const std::string& cue) override;
  void StartLoop(const std::string& cue) override;
  void StopLoop(const std::string& cue) override;
  void StartMusic(const std::string& cue) override;
  void StopMusic() override;
  void StopAll() override;

  // Return the file a cue plays.
  std::string FileOf(const std::string& cue) const;

 private:
  explicit Mixer(std::string root);
  // Return the cue's sound, loading it on first use (null, reported once, when it cannot load).
  Mix_Chunk* Chunk(const std::string& cue);

  struct Music;
  std::string root_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, int> loopChannels_;
  std::unique_ptr<Music> music_;
};

// Install `mixer` as the engine's sound output while it lives.
class MixerScope {
 public:
  explicit MixerScope(Mixer* mixer) { engine::Audio::SetOutput(mixer); }
  ~MixerScope() { engine::Audio::SetOutput(nullptr); }
  MixerScope(const MixerScope&) = delete;
  MixerScope& operator=(const MixerScope&) = delete;
};

}  // namespace salon::app::viewer
