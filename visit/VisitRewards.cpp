/*
 * Works in two steps: Award turns the stage results into a reward and adds it to the salon's
 * totals, then Present draws that stored reward and starts the animations. Each step has its own
 * flag, so repeated calls do nothing, and a Present that comes before Award returns without using
 * up its turn.
 */
#include "visit/VisitRewards.h"

#include "core/TransChange.h"
#include "engine/ui/Layout.h"
#include "visit/RewardCounter.h"

namespace salon {

void VisitRewards::Declare(engine::Describe<VisitRewards>& d) {
  d.Name("VisitRewards")
      .Field("row", &VisitRewards::row)
      .Field("stars", &VisitRewards::stars)
      .Field("starsText", &VisitRewards::starsText)
      .Field("tipText", &VisitRewards::tipText)
      .Field("perfectBadge", &VisitRewards::perfectBadge)
      .Field("lit", &VisitRewards::lit)
      .Field("unlit", &VisitRewards::unlit)
      .Field("plain", &VisitRewards::plain)
      .Field("golden", &VisitRewards::golden)
      .Method("Present", &VisitRewards::Present);
}

void VisitRewards::Award(const std::vector<float>& results) {
  if (awarded_) return;  // one visit earns once, whatever calls twice
  awarded_ = true;
  reward_ = RewardFor(results);
  after_ = AddVisit(reward_);
}

void VisitRewards::Present() {
  if (!awarded_ || presented_) return;
  presented_ = true;
  engine::Object& shown = *row;
  shown.SetActive(true);
  if (auto back = shown.GetComponent<engine::Image>()) back->color = reward_.perfect ? golden : plain;
  // With 2 stars earned, images 0 and 1 are lit and image 2 is not.
  for (size_t i = 0; i < stars.size(); ++i) stars[i]->color = static_cast<int>(i) < reward_.stars ? lit : unlit;
  starsText->text = std::to_string(reward_.stars) + (reward_.stars == 1 ? " star" : " stars");
  tipText->text = "+" + std::to_string(reward_.tip) + " coins";
  perfectBadge->SetActive(reward_.perfect);
  StartTask(PopStars());
  if (auto counter = RewardCounter::InScene()) {
    const engine::Rect from = engine::ScreenRect(tipText->GetObject());
    // A tip of 20 passes 3 + 2 = 5; after_ was stored by Award, so the visit is not counted again
    // here.
    counter->FlyIn({from.x + from.width / 2, from.y + from.height / 2}, 3 + reward_.tip / 10, after_);
  }
}

engine::Task VisitRewards::PopStars() {
  // Earned stars pop one after another; a perfect visit's pop higher, twice.
  for (int i = 0; i < reward_.stars && i < static_cast<int>(stars.size()); ++i) {
    engine::Handle<engine::Object> star(stars[static_cast<size_t>(i)]->GetObject());
    const float grow = reward_.perfect ? 1.6f : 1.3f;
    // Started, not awaited, so the next star waits only kStarGap and not for this bounce to end.
    StartTask(TransChange::Rebond(star, star->LocalScale() * grow, reward_.perfect ? 2 : 1, 0.3f, {}));
    co_await engine::WaitSeconds(kStarGap);
  }
}

}  // namespace salon
