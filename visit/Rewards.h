#pragma once
// The reward loop around each visit: the stars (1 to 3) and the tip (coins)
// that a visit's three results earn, and the salon's totals in the settings
// store ("coins", "stars", "served", "level"), which grow by one visit at a
// time. Thresholds and the tip's rule: docs/rewards.md.
//
//   const VisitReward r = RewardFor({10, 7.5f, 5});   // 2 stars, a tip of 28
//   const SalonTotals after = AddVisit(r);             // one visit more, written at once
//
// The four keys are written together in one frame, which the settings store
// saves as one atomic file replace: a kill leaves the totals of before the
// visit or of after it, never a mix. A declined customer never reaches the
// end menu, so earns nothing.

#include <vector>

namespace salon {

// What one visit earns.
struct VisitReward {
  int stars = 1;         // 1 to 3
  int tip = 0;           // coins
  bool perfect = false;  // every result 10
};

// The salon's totals, as the settings store keeps them.
struct SalonTotals {
  int coins = 0;
  int stars = 0;
  int served = 0;
  int level = 1;
};

namespace rewards {
// Settings store keys (the level's is Unlocks::kLevelKey, "level").
inline constexpr const char* kCoinsKey = "coins";
inline constexpr const char* kStarsKey = "stars";
inline constexpr const char* kServedKey = "served";
// Mean result (0 to 10) from which a visit earns two and three stars.
inline constexpr float kTwoStarsFrom = 5.0f;
inline constexpr float kThreeStarsFrom = 8.0f;
// The tip: a base, one coin per point of the three results (rounded), doubled for a perfect visit.
inline constexpr int kBaseTip = 5;
inline constexpr int kPerfectFactor = 2;
// The event a visit's reward writes to the event log.
inline constexpr const char* kRewardEvent = "reward";
}  // namespace rewards

// Return what a visit with these results (each 0 to 10; outside it, or not a number, held to it) earns.
VisitReward RewardFor(const std::vector<float>& results);
// Return the salon's totals from the settings store.
SalonTotals ReadTotals();
// Add one served visit and its reward to the totals, write them and the level they reach, and
// write the reward event; return the new totals.
SalonTotals AddVisit(const VisitReward& reward);

}  // namespace salon
