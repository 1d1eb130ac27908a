// The reward of a visit from its three results, and the salon's level from its stars.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "customers/Unlocks.h"
#include "visit/Rewards.h"

namespace {

using salon::RewardFor;

struct Case {
  std::vector<float> results;
  int stars;
  int tip;
  bool perfect;
};

TEST(VisitReward, StarsAndTipFollowTheResultsAtTheirEdges) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{0, 0, 0}, 1, 5, false},           // nothing done still earns the base tip and one star
      {{5, 5, 4.99f}, 1, 20, false},      // just under a mean of 5
      {{5, 5, 5}, 2, 20, false},          // a mean of exactly 5: two stars
      {{10, 5, 0}, 2, 20, false},
      {{8, 8, 7.99f}, 2, 29, false},      // just under a mean of 8
      {{8, 8, 8}, 3, 29, false},          // a mean of exactly 8: three stars
      {{10, 7.5f, 5}, 2, 28, false},      // 22.5 points round up
      {{10, 10, 9.99f}, 3, 35, false},    // all but perfect
      {{10, 10, 10}, 3, 70, true},        // perfect: the tip doubled
      {{12, -3, nan}, 1, 15, false},      // held to 0..10: 10, 0, 0
      {{}, 1, 5, false},                  // no result at all is no perfect visit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.results));
    const salon::VisitReward r = RewardFor(c.results);
    EXPECT_EQ(r.stars, c.stars);
    EXPECT_EQ(r.tip, c.tip);
    EXPECT_EQ(r.perfect, c.perfect);
  }
}

TEST(SalonLevels, TheLevelFollowsTheStarsAndUnlocksComeAtTheirLevel) {
  salon::Unlocks table;
  table.starsForLevel = {4, 10, 18, 28};
  const std::pair<int, int> levels[] = {{0, 1}, {3, 1}, {4, 2}, {9, 2}, {10, 3}, {27, 4}, {28, 5}, {100000, 5}};
  for (auto [stars, level] : levels) EXPECT_EQ(table.LevelFor(stars), level) << stars << " stars";

  table.hairColours = {engine::Color(1, 0, 0, 1), engine::Color(0, 1, 0, 1)};
  table.hairColourLevels = {2, 4};
  EXPECT_TRUE(table.HairColoursAt(1).empty());
  EXPECT_EQ(table.HairColoursAt(3).size(), 1u);
  EXPECT_EQ(table.HairColoursAt(5).size(), 2u);

  // A table whose lists do not pair, or with an empty accessory, is an error saying where, never a
  // read past the end or nothing handed to the slingshot.
  table.hairColourLevels = {2};
  table.accessories = {engine::Handle<engine::Object>()};
  table.accessoryLevels = {2};
  const std::pair<std::function<void()>, const char*> faults[] = {
      {[&] { table.HairColoursAt(5); }, "Unlocks.hairColourLevels"},
      {[&] { table.AccessoriesAt(1); }, "Unlocks.accessories has no template at element 0"}};
  for (const auto& [call, where] : faults) {
    try {
      call();
      ADD_FAILURE() << "no error for " << where;
    } catch (const engine::Error& e) {
      EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
    }
  }
}

}  // namespace
