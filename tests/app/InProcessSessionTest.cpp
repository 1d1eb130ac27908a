// A session played in-process with no event log open (as the viewer, tests
// and benchmarks play it): the bot keeps time by the game's clock, so visits
// that together run past its stall limit are played to the end.

#include <gtest/gtest.h>

#include <string>

#include "app/Session.h"
#include "engine/runtime/Log.h"

namespace {

TEST(InProcessSession, TheBotPlaysVisitsPastItsStallLimitWithNoEventLogOpen) {
  salon::app::SessionOptions o;
  o.seed = 1;
  o.autoplay = true;
  o.visits = 3;  // about 70 s of game time, past the 60 s stall limit
  o.prefsInMemory = true;
  o.drawn = false;
  engine::LogCapture capture;
  std::string error;
  auto session = salon::app::Session::Open(o, error);
  ASSERT_TRUE(session) << error;
  for (int i = 0; i < 3 * 180 * 60 && !session->BotDone(); ++i) session->Frame(1.0 / 60);
  ASSERT_TRUE(session->BotDone());
  EXPECT_EQ(session->GetBot()->VisitsEnded(), 3);
  EXPECT_GT(session->World().TimeNow(), o.stallSeconds);
  EXPECT_EQ(capture.ErrorCount(), 0) << (capture.Texts(engine::LogLevel::Error).empty() ? "" : capture.Texts(engine::LogLevel::Error)[0]);
}

}  // namespace
