/*
 * Checks that FrameStats summarises the frame times it keeps, and that TimeControls turns pause
 * and step requests into the next frame's delta, negative when no frame should run.
 */
#include <gtest/gtest.h>

#include "app/viewer/FrameStats.h"

namespace salon::app::viewer {
namespace {

TEST(FrameStats, AverageAndPercentileOfTheKeptFrames) {
  FrameStats all(0);
  // Added longest first, so the percentiles must rank by value, not by arrival: the 95th of the
  // 100 sorted times is 95 ms, while Last is 1 ms.
  for (int ms = 100; ms >= 1; --ms) all.Add(ms / 1000.0);
  EXPECT_EQ(all.Count(), 100u);
  EXPECT_NEAR(all.Average(), 0.0505, 1e-12);
  EXPECT_DOUBLE_EQ(all.Percentile(0.95), 0.095);
  EXPECT_DOUBLE_EQ(all.Percentile(1), 0.1);
  EXPECT_DOUBLE_EQ(all.Percentile(0), 0.001);
  EXPECT_DOUBLE_EQ(all.Last(), 0.001);

  FrameStats recent(3);  // keeps only the last three
  for (double s : {9.0, 9.0, 1.0, 2.0, 3.0}) recent.Add(s);
  EXPECT_EQ(recent.Count(), 3u);
  EXPECT_DOUBLE_EQ(recent.Average(), 2.0);
  EXPECT_DOUBLE_EQ(recent.Max(), 3.0);
  EXPECT_EQ(FrameStats().Percentile(0.95), 0);
}

TEST(TimeControls, PauseAndStepDecideTheNextFrame) {
  TimeControls t;
  EXPECT_DOUBLE_EQ(t.NextDelta(0.02), 0.02);
  t.paused = true;
  EXPECT_LT(t.NextDelta(0.02), 0);  // no frame runs
  t.stepRequested = true;
  EXPECT_DOUBLE_EQ(t.NextDelta(0.02), 1.0 / 60);  // one step of the fixed delta
  EXPECT_FALSE(t.stepRequested);
  EXPECT_LT(t.NextDelta(0.02), 0);
}

}  // namespace
}  // namespace salon::app::viewer
