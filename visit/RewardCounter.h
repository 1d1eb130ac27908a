#pragma once
// The salon's counter in the top corner of the screen: its coins, stars,
// level and customers served, read from the settings store when the scene
// starts. At the end of a visit the tip's coins fly into it from the end
// menu; when they land it shows the new totals with a little bounce (and a
// bigger one of the level, when the visit brought a new one).

#include <string>

#include "engine/behaviour/Behaviour.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Text.h"
#include "visit/Rewards.h"

namespace salon {

class RewardCounter : public engine::Behaviour {
 public:
  // A coin's flight, and the time between two coins leaving.
  static constexpr float kFlySeconds = 0.45f;
  static constexpr float kCoinGap = 0.07f;
  static constexpr int kMostCoins = 8;

  engine::Handle<engine::Text> coinsText;
  engine::Handle<engine::Text> starsText;
  engine::Handle<engine::Text> levelText;
  engine::Handle<engine::Text> servedText;
  // Where the flying coins land: the counter's coin; `flyingCoin`, hidden, is the coin copied for each flight.
  engine::Handle<engine::Object> coinIcon;
  engine::Handle<engine::Object> flyingCoin;

  static void Declare(engine::Describe<RewardCounter>& d);
  // Show the totals of the settings store.
  void Start() override;

  // Show these totals.
  void Show(const SalonTotals& totals);
  // Fly `coins` coins (a few, at most kMostCoins) from the screen point `from` (pixels) into the
  // counter, then show `after`.
  void FlyIn(engine::Vec2 from, int coins, SalonTotals after);
  // Return whether coins are still on their way.
  bool Flying() const { return flying_; }

  // Return the counter of the running scene, absent when it has none.
  static engine::Handle<RewardCounter> InScene();

 private:
  engine::Task Fly(engine::Vec3 from, int coins, SalonTotals after);
  engine::Task FlyOne(engine::Vec3 from, bool sounds);
  bool flying_ = false;
  int shownLevel_ = 1;
};

}  // namespace salon
