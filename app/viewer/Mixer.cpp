/*
 * Turns cue names into SDL_mixer calls, loading sounds on demand and remembering which channel
 * each running loop holds. One-shot sounds and loops share the loaded chunks, while music is a
 * separate stream with one cue loaded at a time. The destructor silences playback and frees the
 * sounds before it closes the device they belong to.
 */
#include "app/viewer/Mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/runtime/Log.h"

namespace salon::app::viewer {

namespace {
constexpr int kRate = 22050;  // the rate the cues are made at
constexpr int kChannels = 16;
constexpr int kChunkBytes = 1024;  // small: a tap sounds with the touch
}  // namespace

// The music channel: one stream at a time, loaded again when the cue changes.
struct Mixer::Music {
  std::string cue;
  Mix_Music* music = nullptr;
  ~Music() {
    if (music) Mix_FreeMusic(music);
  }
};

Mixer::Mixer(std::string root) : root_(std::move(root)) {}

std::unique_ptr<Mixer> Mixer::Open(const std::string& contentRoot, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // A failure here must undo the subsystem start above, because no Mixer exists yet whose
  // destructor would do it.
  if (Mix_OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kChunkBytes) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  return std::unique_ptr<Mixer>(new Mixer(contentRoot));
}

Mixer::~Mixer() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Reset by hand: left to member destruction, the music would be freed after Mix_CloseAudio.
  music_.reset();
  for (auto& [cue, chunk] : chunks_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string Mixer::FileOf(const std::string& cue) const { return root_ + "/Sounds/" + cue + ".wav"; }

Mix_Chunk* Mixer::Chunk(const std::string& cue) {
  auto it = chunks_.find(cue);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(FileOf(cue).c_str());
  if (!chunk) engine::Log::Error("the sound " + cue + " cannot be played: " + Mix_GetError());
  chunks_[cue] = chunk;  // a failed load is kept too: reported once
  return chunk;
}

void Mixer::Play(const std::string& cue) {
  // Channel -1 means the first free one; when all 16 are busy the sound is dropped.
  if (Mix_Chunk* c = Chunk(cue)) Mix_PlayChannel(-1, c, 0);
}

void Mixer::StartLoop(const std::string& cue) {
  // A cue that is already looping is left alone, so repeated calls do not stack copies. The
  // channel is recorded just when playback began, so a start that found no free channel can be
  // tried again.
  if (loopChannels_.count(cue)) return;
  Mix_Chunk* c = Chunk(cue);
  if (!c) return;
  const int channel = Mix_PlayChannel(-1, c, -1);
  if (channel >= 0) loopChannels_[cue] = channel;
}

void Mixer::StopLoop(const std::string& cue) {
  auto it = loopChannels_.find(cue);
  if (it == loopChannels_.end()) return;
  Mix_HaltChannel(it->second);
  loopChannels_.erase(it);
}

void Mixer::StartMusic(const std::string& cue) {
  // The same cue starts over from its beginning without a reload, even after StopMusic, which
  // keeps the stream. A failed load is kept as a null stream, so asking for that cue again neither
  // retries nor logs.
  if (!music_ || music_->cue != cue) {
    StopMusic();
    auto m = std::make_unique<Music>();
    m->cue = cue;
    m->music = Mix_LoadMUS(FileOf(cue).c_str());
    if (!m->music) engine::Log::Error("the music " + cue + " cannot be played: " + Mix_GetError());
    music_ = std::move(m);
  }
  if (music_->music) Mix_PlayMusic(music_->music, -1);
}

void Mixer::StopMusic() { Mix_HaltMusic(); }

void Mixer::StopAll() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Without this, StartLoop would take the halted cues for running ones and refuse them.
  loopChannels_.clear();
}

}  // namespace salon::app::viewer
