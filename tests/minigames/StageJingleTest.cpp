// Each stage result sounds a jingle: success from 5 of 10, fail below.

#include <nlohmann/json.hpp>

#include "engine/runtime/Log.h"
#include "tests/minigames/BoyVisitFixture.h"

using salon::test::BoyVisit;

// Ends the boy's first stage with results on both sides of the limit and gathers the names of the
// sound events sent meanwhile; comparing the whole list lets a second or extra sound fail too.
TEST_F(BoyVisit, EachStageResultSoundsSuccessFromFiveAndFailBelow) {
  const struct {
    float result;
    const char* jingle;
  } cases[] = {{0, "fail"}, {4.9f, "fail"}, {5, "success"}, {10, "success"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    SeatBoy();
    std::vector<std::string> cues;
    const int id = engine::Events::AddListener([&](const nlohmann::json& e) {
      if (e["kind"] == "sound") cues.push_back(e["name"]);
    });
    manager().EndGame1(shave(), c.result);
    // The listener holds cues by reference, so it must go before cues leaves scope.
    engine::Events::RemoveListener(id);
    EXPECT_EQ(cues, std::vector<std::string>{c.jingle});
  }
}
