// The viewer's sound output on SDL's silent audio driver: every cue the game
// names has a file it can play; a cue without one is one error line, once.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/viewer/Mixer.h"
#include "core/SoundCues.h"
#include "engine/audio/Music.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Button.h"

namespace salon::app::viewer {
namespace {

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that plays into nothing
    std::string error;
    mixer = Mixer::Open(SALON_CONTENT_DIR, error);
    ASSERT_TRUE(mixer) << error;
  }
  void TearDown() override {
    mixer.reset();
    unsetenv("SDL_AUDIODRIVER");
  }
  std::unique_ptr<Mixer> mixer;
};

TEST_F(MixerTest, EveryCueTheGameNamesPlays) {
  engine::LogCapture log;
  for (const char* c : {engine::Button::kTapCue, cue::kPop, cue::kDoor, cue::kSnip, cue::kAxe, cue::kSlingshot,
                        cue::kSuccess, cue::kFail})
    mixer->Play(c);
  for (const char* c : {cue::kBuzz, cue::kBrush}) {
    mixer->StartLoop(c);
    mixer->StopLoop(c);
  }
  mixer->StartMusic(engine::Music().cue);
  mixer->StopAll();
  EXPECT_EQ(log.ErrorCount(), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
}

TEST_F(MixerTest, ACueWithoutAFileIsOneErrorLine) {
  engine::LogCapture log;
  mixer->Play("no such cue");
  mixer->Play("no such cue");
  mixer->StartLoop("no such cue");
  ASSERT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the sound no such cue cannot be played"));
}

}  // namespace
}  // namespace salon::app::viewer
