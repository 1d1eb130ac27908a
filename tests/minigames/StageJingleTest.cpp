// Each stage result sounds a jingle, success for a good result only (from
// three quarters), fail below; and the customer's reaction to a good one is a
// short burst of sparkles on the head, never a loop left running.

#include <nlohmann/json.hpp>

#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Log.h"
#include "tests/minigames/BoyVisitFixture.h"

using salon::test::BoyVisit;
using salon::test::kDt;

TEST_F(BoyVisit, EachStageResultSoundsSuccessFromThreeQuartersAndFailBelow) {
  const struct {
    float result;
    const char* jingle;
  } cases[] = {{0, "fail"}, {5, "fail"}, {7.4f, "fail"}, {7.5f, "success"}, {10, "success"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    SeatBoy();
    std::vector<std::string> cues;
    const int id = engine::Events::AddListener([&](const nlohmann::json& e) {
      if (e["kind"] == "sound") cues.push_back(e["name"]);
    });
    manager().EndGame1(shave(), c.result);
    engine::Events::RemoveListener(id);
    EXPECT_EQ(cues, std::vector<std::string>{c.jingle});
  }
}

TEST_F(BoyVisit, AGoodResultsSparklesAreAShortBurstThatEndsWhenTheNextStageBegins) {
  SeatBoy();
  engine::ParticleSystem& sparkles =
      *manager().HairRepository->FindChild(salon::Manager::kParticleGood)->GetComponent<engine::ParticleSystem>();
  manager().EndGame1(shave(), 4);  // a poor result: a shake, no sparkles
  EXPECT_FALSE(sparkles.IsPlaying());
  manager().EndGame1(shave(), 10);
  EXPECT_TRUE(sparkles.IsPlaying());
  Frames(static_cast<int>(1.0 / kDt));
  EXPECT_TRUE(sparkles.IsPlaying());
  Frames(static_cast<int>(0.3 / kDt));
  EXPECT_FALSE(sparkles.IsPlaying()) << "a burst, not the looping emitter left on";

  // Closing the panel starts the next stage, which ends the burst at once.
  manager().EndGame1(shave(), 10);
  ASSERT_TRUE(sparkles.IsPlaying());
  ClosePanel(0);
  EXPECT_FALSE(sparkles.IsPlaying());
  // The stage plays the emitter itself later; an old burst's late stop leaves it alone.
  sparkles.Play();
  Frames(static_cast<int>(1.5 / kDt));
  EXPECT_TRUE(sparkles.IsPlaying());
  sparkles.Stop();

  // The last result's burst ends when the end menu opens, and nothing plays on under it.
  manager().EndGame3(coloring(), 10);
  ASSERT_TRUE(sparkles.IsPlaying());
  manager().Ending();
  EXPECT_FALSE(sparkles.IsPlaying());
  Frames(static_cast<int>(5 / kDt));
  EXPECT_FALSE(sparkles.IsPlaying());
}
