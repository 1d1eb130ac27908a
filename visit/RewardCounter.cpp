/*
 * Shows the salon's totals in four texts and animates a visit's coins flying into them. Show
 * writes those texts in both cases: from Start with the stored totals, and from Fly with the
 * totals that were handed to FlyIn, so nothing is read from the store again when the coins land.
 * FlyIn turns a screen point into the icon's units and starts Fly, which launches one FlyOne per
 * coin. flying_ stays set from FlyIn until the new totals are shown.
 */
#include "visit/RewardCounter.h"

#include <algorithm>

#include "core/SoundCues.h"
#include "core/TransChange.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"

namespace salon {

void RewardCounter::Declare(engine::Describe<RewardCounter>& d) {
  d.Name("RewardCounter")
      .Field("coinsText", &RewardCounter::coinsText)
      .Field("starsText", &RewardCounter::starsText)
      .Field("levelText", &RewardCounter::levelText)
      .Field("servedText", &RewardCounter::servedText)
      .Field("coinIcon", &RewardCounter::coinIcon)
      .Field("flyingCoin", &RewardCounter::flyingCoin);
}

void RewardCounter::Start() { Show(ReadTotals()); }

void RewardCounter::Show(const SalonTotals& t) {
  coinsText->text = std::to_string(t.coins);
  starsText->text = std::to_string(t.stars);
  levelText->text = "Lv " + std::to_string(t.level);
  shownLevel_ = t.level;
  servedText->text = std::to_string(t.served) + " served";
}

engine::Handle<RewardCounter> RewardCounter::InScene() {
  return engine::World::Current().ActiveScene().FindObjectOfType<RewardCounter>();
}

void RewardCounter::FlyIn(engine::Vec2 from, int coins, SalonTotals after) {
  // The start point in the coin icon's own units: the screen offset over the pixels per unit.
  engine::Object& icon = *coinIcon;
  const engine::Rect at = engine::ScreenRect(icon);
  const float units = icon.GetComponent<engine::RectTransform>()->rect().width;
  // An icon 100 pixels wide on screen and 50 units wide gives 2, so a point 300 pixels right of
  // its centre starts at 150 units. A zero width falls back to 1 instead of dividing by zero.
  const float perUnit = units > 0 && at.width > 0 ? at.width / units : 1.0f;
  const engine::Vec3 start{(from.x - (at.x + at.width / 2)) / perUnit, (from.y - (at.y + at.height / 2)) / perUnit, 0};
  flying_ = true;
  // A tip of 28 sends 8 coins and a tip of 0 still sends one; the clamp limits only the show, as
  // `after` carries the real totals.
  StartTask(Fly(start, std::clamp(coins, 1, kMostCoins), after));
}

engine::Task RewardCounter::Fly(engine::Vec3 from, int coins, SalonTotals after) {
  for (int k = 0; k < coins; ++k) {
    StartTask(FlyOne(from, k == 0));
    co_await engine::WaitSeconds(kCoinGap);
  }
  // The last coin left one gap ago, so a full flight time from here outlasts it: with 8 coins it
  // lands at about 0.94 s and the totals change at about 1.01 s.
  co_await engine::WaitSeconds(kFlySeconds);
  // Compared before Show, which overwrites shownLevel_ with the new level.
  const bool levelUp = after.level > shownLevel_;
  Show(after);
  flying_ = false;
  // A new level shows too: the next visits bring what it unlocks.
  if (levelUp) {
    engine::Handle<engine::Object> level(levelText->GetObject());
    StartTask(TransChange::Rebond(level, level->LocalScale() * 1.5f, 2, 0.6f, {}));
  }
  co_await TransChange::Rebond(coinIcon, coinIcon->LocalScale() * 1.3f, 1, 0.25f, {});
}

engine::Task RewardCounter::FlyOne(engine::Vec3 from, bool sounds) {
  engine::Object& coin = engine::Instantiate(*flyingCoin, *coinIcon);
  engine::Handle<engine::Object> handle(coin);
  coin.SetLocalPosition(from);
  coin.SetActive(true);
  co_await TransChange::Moving(handle, {0, 0, 0}, kFlySeconds);
  // One clink of coins for the whole flight, as its first coin lands.
  if (sounds) engine::Audio::Play(cue::kCoins);
  engine::Destroy(handle);
}

}  // namespace salon
