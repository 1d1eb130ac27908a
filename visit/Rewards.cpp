#include "visit/Rewards.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "customers/Unlocks.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/runtime/Log.h"

namespace salon {

namespace {
float Held(float result) { return std::isnan(result) ? 0.0f : std::clamp(result, 0.0f, 10.0f); }
// A total never wraps round: a store edited by hand to near the top stays at the top.
int Plus(int total, int add) { return total > INT_MAX - add ? INT_MAX : std::max(0, total) + add; }
}  // namespace

VisitReward RewardFor(const std::vector<float>& results) {
  VisitReward r;
  float sum = 0;
  bool perfect = !results.empty();
  for (float s : results) {
    sum += Held(s);
    perfect = perfect && Held(s) == 10.0f;
  }
  const size_t n = std::max<size_t>(results.size(), 1);
  // Compared as sums, so a mean exactly on a threshold is never lost to a division.
  if (sum >= rewards::kThreeStarsFrom * static_cast<float>(n)) r.stars = 3;
  else if (sum >= rewards::kTwoStarsFrom * static_cast<float>(n)) r.stars = 2;
  r.perfect = perfect;
  r.tip = rewards::kBaseTip + static_cast<int>(std::lround(sum));
  if (perfect) r.tip *= rewards::kPerfectFactor;
  return r;
}

SalonTotals ReadTotals() {
  SalonTotals t;
  t.coins = engine::PlayerPrefs::GetInt(rewards::kCoinsKey);
  t.stars = engine::PlayerPrefs::GetInt(rewards::kStarsKey);
  t.served = engine::PlayerPrefs::GetInt(rewards::kServedKey);
  t.level = Unlocks::Level();
  return t;
}

SalonTotals AddVisit(const VisitReward& reward) {
  SalonTotals t = ReadTotals();
  t.coins = Plus(t.coins, reward.tip);
  t.stars = Plus(t.stars, reward.stars);
  t.served = Plus(t.served, 1);
  // The level follows the stars through the salon's table; without one it stays as it was.
  if (auto table = Unlocks::InScene()) t.level = std::max(t.level, table->LevelFor(t.stars));
  // All four in this frame: the store saves them in one file replace.
  engine::PlayerPrefs::SetInt(rewards::kCoinsKey, t.coins);
  engine::PlayerPrefs::SetInt(rewards::kStarsKey, t.stars);
  engine::PlayerPrefs::SetInt(rewards::kServedKey, t.served);
  engine::PlayerPrefs::SetInt(Unlocks::kLevelKey, t.level);
  engine::Events::Emit(rewards::kRewardEvent, {{"stars", reward.stars},
                                               {"tip", reward.tip},
                                               {"perfect", reward.perfect},
                                               {"totals",
                                                {{"coins", t.coins},
                                                 {"stars", t.stars},
                                                 {"served", t.served},
                                                 {"level", t.level}}}});
  return t;
}

}  // namespace salon
