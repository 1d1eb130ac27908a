/*
 * Keeps what a world asked to hear apart from what actually sounds. Requests for loops and music
 * change the service's record first and are passed on only when unmuted, so Resume can replay the
 * record later. Single cues are not recorded: one asked for while muted is lost. The output
 * pointer is shared by the worlds and not owned here.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Services.h"
#include "engine/runtime/System.h"

namespace engine {

namespace {

AudioOutput* output = nullptr;

// The cues of one world: what repeats and the music, kept while muted so
// that unmuting brings them back.
class AudioService : public System {
 public:
  std::vector<std::string> loops;  // in the order they started
  std::string music;
  bool sessionMuted = false;

  // A world with no loops or music leaves the output alone when it goes.
  ~AudioService() override {
    if (output && (!loops.empty() || !music.empty())) output->StopAll();
  }

  // A new scene: its loops are gone with the objects that started them; the music goes on.
  void SceneReplaced(Services&) override {
    std::vector<std::string> stopped;
    // Emptied before the mute check, so that unmuting later does not bring back loops of the old
    // scene.
    stopped.swap(loops);
    if (Muted()) return;
    for (const std::string& cue : stopped) {
      Emit(cue, "stop");
      if (output) output->StopLoop(cue);
    }
  }

  // Either cause is enough. The store is read on each call, so there is no copy to keep in step.
  bool Muted() const { return sessionMuted || PlayerPrefs::GetInt(Audio::kMuteKey) != 0; }

  static void Emit(const std::string& cue, const char* play) { Events::Emit("sound", {{"name", cue}, {"play", play}}); }

  // Start what was asked for while muted.
  void Resume() {
    if (!music.empty()) {
      Emit(music, "music");
      if (output) output->StartMusic(music);
    }
    for (const std::string& cue : loops) {
      Emit(cue, "loop");
      if (output) output->StartLoop(cue);
    }
  }
};

AudioService& Service() { return Services::Current().Service<AudioService>(); }

}  // namespace

void Audio::Play(const std::string& cue) {
  AudioService& s = Service();
  if (s.Muted()) return;
  AudioService::Emit(cue, "once");
  if (output) output->Play(cue);
}

void Audio::PlayLoop(const std::string& cue) {
  AudioService& s = Service();
  // A cue is held at most once, so one StopLoop ends it however often it was asked for.
  if (std::find(s.loops.begin(), s.loops.end(), cue) != s.loops.end()) return;
  s.loops.push_back(cue);
  if (s.Muted()) return;
  AudioService::Emit(cue, "loop");
  if (output) output->StartLoop(cue);
}

void Audio::StopLoop(const std::string& cue) {
  AudioService& s = Service();
  auto it = std::find(s.loops.begin(), s.loops.end(), cue);
  if (it == s.loops.end()) return;
  s.loops.erase(it);
  if (s.Muted()) return;
  AudioService::Emit(cue, "stop");
  if (output) output->StopLoop(cue);
}

bool Audio::IsLooping(const std::string& cue) {
  const AudioService& s = Service();
  return std::find(s.loops.begin(), s.loops.end(), cue) != s.loops.end();
}

void Audio::PlayMusic(const std::string& cue) {
  AudioService& s = Service();
  // This also makes StopMusic do nothing when no music is set.
  if (s.music == cue) return;
  s.music = cue;
  if (s.Muted()) return;
  if (cue.empty()) {
    if (output) output->StopMusic();
    return;
  }
  AudioService::Emit(cue, "music");
  if (output) output->StartMusic(cue);
}

void Audio::StopMusic() { PlayMusic(""); }

std::string Audio::Music() { return Service().music; }

bool Audio::IsMuted() { return Service().Muted(); }

void Audio::SetMuted(bool muted) {
  AudioService& s = Service();
  // Read before the store and the session flag change, to tell a real switch from a repeated
  // choice. The choice is stored even when nothing switches: after MuteSession, SetMuted(true)
  // writes 1 but does not silence the output again.
  const bool was = s.Muted();
  PlayerPrefs::SetInt(kMuteKey, muted ? 1 : 0);
  if (!muted) s.sessionMuted = false;
  if (was == muted) return;
  if (muted) {
    if (output) output->StopAll();
  } else {
    s.Resume();
  }
}

void Audio::MuteSession() {
  AudioService& s = Service();
  // Checked before the flag is set, as Muted would be true afterwards and the output would play
  // on.
  if (!s.Muted() && output) output->StopAll();
  s.sessionMuted = true;
}

void Audio::SetOutput(AudioOutput* o) { output = o; }

}  // namespace engine
