#pragma once
// Sound cues by name. Game code asks for a cue ("tap", "door", "buzz", ...);
// the audio service writes each cue to the event log as
// {"kind":"sound","name":...,"play":"once"|"loop"|"music"|"stop"} and hands
// it to the sound output, if a front end installed one. The engine itself
// plays nothing and links no audio library: the viewer's output plays the
// files; headless runs have no output and emit the events only.
//
//   engine::Audio::Play("tap");
//   engine::Audio::PlayLoop("buzz");  ...  engine::Audio::StopLoop("buzz");
//   engine::Audio::PlayMusic("music");
//
// Mute: the settings store key "mute" (1 is muted) keeps the player's choice
// across runs; a run may also be muted on its own (the command line's
// --mute), without touching the store. While muted no cue reaches the output
// or the event log; the music and the loops that were asked for are
// remembered and start again on unmuting.

#include <string>

namespace engine {

// Where cues become sound: installed by a front end (the viewer's mixer).
// Calls come from the main thread, in frame order.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Play a cue once.
  virtual void Play(const std::string& cue) = 0;
  // Start a cue that repeats until StopLoop.
  virtual void StartLoop(const std::string& cue) = 0;
  // Stop a repeating cue.
  virtual void StopLoop(const std::string& cue) = 0;
  // Start the music (one at a time; it repeats).
  virtual void StartMusic(const std::string& cue) = 0;
  // Stop the music.
  virtual void StopMusic() = 0;
  // Silence everything at once (mute).
  virtual void StopAll() = 0;
};

class Audio {
 public:
  // The settings store key of the player's mute choice.
  static constexpr const char* kMuteKey = "mute";

  // Play `cue` once.
  static void Play(const std::string& cue);
  // Start `cue` repeating until StopLoop; a cue already repeating goes on.
  static void PlayLoop(const std::string& cue);
  // Stop a repeating cue; nothing if it is not repeating.
  static void StopLoop(const std::string& cue);
  // Return whether `cue` was asked to repeat and has not been stopped.
  static bool IsLooping(const std::string& cue);
  // Play `cue` as the music, repeating; the music already playing goes on.
  static void PlayMusic(const std::string& cue);
  // Stop the music.
  static void StopMusic();
  // Return the music asked for ("" when none).
  static std::string Music();

  // Return whether sound is muted (the store's choice or this run's).
  static bool IsMuted();
  // Mute or unmute, keeping the choice in the store; unmuting also lifts this run's mute.
  static void SetMuted(bool muted);
  // Mute this run only, leaving the store alone (--mute).
  static void MuteSession();

  // Install the output every world plays through (nullptr: none, the default).
  static void SetOutput(AudioOutput* output);
};

}  // namespace engine
