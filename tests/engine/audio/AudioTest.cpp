// Sound cues: every cue is an event and reaches the installed output; mute
// (the store's or the run's) silences both, and unmuting brings back the
// music and the loops asked for meanwhile; a new scene stops the loops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/audio/Music.h"
#include "engine/audio/MuteToggle.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"
#include "engine/world/RegisterEngineTypes.h"
#include "engine/world/World.h"
#include "tests/support/UiScene.h"

using namespace engine;

namespace {

// Records what the engine asks the output to do, as "call cue" lines.
class RecordingOutput : public AudioOutput {
 public:
  std::vector<std::string> calls;
  void Play(const std::string& cue) override { calls.push_back("play " + cue); }
  void StartLoop(const std::string& cue) override { calls.push_back("loop " + cue); }
  void StopLoop(const std::string& cue) override { calls.push_back("stop " + cue); }
  void StartMusic(const std::string& cue) override { calls.push_back("music " + cue); }
  void StopMusic() override { calls.push_back("stopMusic"); }
  void StopAll() override { calls.push_back("stopAll"); }
};

// A world with the recording output installed and the sound events collected as "play cue" lines.
struct AudioWorld {
  World world;
  RecordingOutput out;
  std::vector<std::string> events;
  int listener;
  AudioWorld() : listener(Events::AddListener([this](const nlohmann::json& e) {
      if (e["kind"] == "sound") events.push_back(e["play"].get<std::string>() + " " + e["name"].get<std::string>());
    })) {
    Audio::SetOutput(&out);
  }
  ~AudioWorld() {
    Audio::SetOutput(nullptr);
    Events::RemoveListener(listener);
  }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(Audio, EachCueIsAnEventAndReachesTheOutput) {
  AudioWorld a;
  Audio::Play("tap");
  Audio::PlayLoop("buzz");
  Audio::PlayLoop("buzz");  // already repeating: goes on
  Audio::PlayMusic("music");
  Audio::PlayMusic("music");  // already playing: goes on
  EXPECT_TRUE(Audio::IsLooping("buzz"));
  Audio::StopLoop("buzz");
  Audio::StopLoop("buzz");  // not repeating: nothing
  Audio::StopLoop("brush");
  Audio::StopMusic();
  EXPECT_FALSE(Audio::IsLooping("buzz"));
  EXPECT_EQ(Audio::Music(), "");
  EXPECT_EQ(a.events, (Lines{"once tap", "loop buzz", "music music", "stop buzz"}));
  EXPECT_EQ(a.out.calls, (Lines{"play tap", "loop buzz", "music music", "stop buzz", "stopMusic"}));
}

TEST(Audio, WithoutAnOutputTheCuesAreEventsOnly) {
  World world;
  std::vector<std::string> names;
  int id = Events::AddListener([&](const nlohmann::json& e) {
    if (e["kind"] == "sound") names.push_back(e["name"]);
  });
  Audio::Play("pop");
  Audio::PlayLoop("brush");
  Events::RemoveListener(id);
  EXPECT_EQ(names, (Lines{"pop", "brush"}));
}

TEST(Audio, MuteSilencesEventsAndOutputAndUnmutingResumesMusicAndLoops) {
  // Muted from the store (the player's choice of an earlier run) or for this run only.
  for (bool fromStore : {true, false}) {
    SCOPED_TRACE(fromStore ? "the store's mute" : "this run's mute");
    AudioWorld a;
    if (fromStore) PlayerPrefs::SetInt(Audio::kMuteKey, 1);
    else Audio::MuteSession();
    a.out.calls.clear();  // muting this run silenced the output (nothing played yet)
    EXPECT_TRUE(Audio::IsMuted());
    Audio::Play("tap");
    Audio::PlayMusic("music");
    Audio::PlayLoop("buzz");
    Audio::PlayLoop("brush");
    Audio::StopLoop("brush");
    EXPECT_TRUE(a.events.empty());
    EXPECT_TRUE(a.out.calls.empty());
    EXPECT_EQ(PlayerPrefs::GetInt(Audio::kMuteKey), fromStore ? 1 : 0);  // the run's mute leaves the store alone

    Audio::SetMuted(false);
    EXPECT_FALSE(Audio::IsMuted());
    EXPECT_EQ(PlayerPrefs::GetInt(Audio::kMuteKey), 0);
    EXPECT_EQ(a.events, (Lines{"music music", "loop buzz"}));
    EXPECT_EQ(a.out.calls, (Lines{"music music", "loop buzz"}));
  }
}

TEST(Audio, MutingStopsWhatPlaysAndKeepsTheChoiceInTheStore) {
  AudioWorld a;
  Audio::PlayMusic("music");
  Audio::SetMuted(true);
  EXPECT_EQ(PlayerPrefs::GetInt(Audio::kMuteKey), 1);
  EXPECT_EQ(a.out.calls, (Lines{"music music", "stopAll"}));
  Audio::SetMuted(true);  // already muted: nothing more to stop
  EXPECT_EQ(a.out.calls.size(), 2u);
  Audio::Play("tap");
  EXPECT_EQ(a.events, (Lines{"music music"}));
}

TEST(Audio, ANewSceneStopsTheLoopsAndKeepsTheMusic) {
  AudioWorld a;
  a.world.ActiveScene().CreateObject("Anything");
  Audio::PlayMusic("music");
  Audio::PlayLoop("buzz");
  a.world.RegisterScene("Next", [](Scene&) {});
  a.world.LoadScene("Next");
  a.world.Frame(1.0 / 60);
  EXPECT_FALSE(Audio::IsLooping("buzz"));
  EXPECT_EQ(Audio::Music(), "music");
  EXPECT_EQ(a.events, (Lines{"music music", "loop buzz", "stop buzz"}));
}

TEST(MuteToggle, FlipsTheMuteAndShowsTheMatchingIcon) {
  RegisterEngineTypes();
  salon::test::UiScene ui;
  RecordingOutput out;
  Audio::SetOutput(&out);
  Object& on = ui.Element("On", {0, 0}, {50, 50});
  Object& off = ui.Element("Off", {0, 0}, {50, 50});
  Button& b = ui.AddButton("Mute", {0, 0}, {100, 100});
  b.onClick.clear();
  b.onClick.push_back({Handle<Object>(b.GetObject()), "MuteToggle", "Toggle", {}});
  on.SetParent(&b.GetObject(), false);
  off.SetParent(&b.GetObject(), false);
  PlayerPrefs::SetInt(Audio::kMuteKey, 1);  // muted by an earlier run
  auto& toggle = b.GetObject().AddComponent<MuteToggle>();
  toggle.soundOn = Handle<Object>(on);
  toggle.soundOff = Handle<Object>(off);
  b.GetObject().AddComponent<Music>();
  toggle.SetEnabled(false);
  toggle.SetEnabled(true);  // shows the state once its icons are wired
  EXPECT_FALSE(on.ActiveSelf());
  EXPECT_TRUE(off.ActiveSelf());

  ui.Tap(salon::test::Middle());
  EXPECT_FALSE(Audio::IsMuted());
  EXPECT_EQ(PlayerPrefs::GetInt(Audio::kMuteKey), 0);
  EXPECT_TRUE(on.ActiveSelf());
  EXPECT_FALSE(off.ActiveSelf());
  EXPECT_EQ(out.calls, (Lines{"music music"}));  // the music asked for while muted starts

  ui.Tap(salon::test::Middle());
  EXPECT_TRUE(Audio::IsMuted());
  EXPECT_FALSE(on.ActiveSelf());
  EXPECT_EQ(out.calls, (Lines{"music music", "play tap", "stopAll"}));  // the tap sounds, then all stops
  Audio::SetOutput(nullptr);
}
