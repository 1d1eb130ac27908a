#pragma once
// The end menu's reward row, in both salons: once the stage bars are filled it
// shows the stars (1 to 3) and the tip the visit earned, a perfect visit in
// gold with its badge, and sends the tip's coins flying into the counter.
// The visit is counted in the settings store as soon as the menu opens
// (Award), so leaving early, or a kill, never loses it; the row only shows it.

#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "visit/Rewards.h"

namespace salon {

class VisitRewards : public engine::Behaviour {
 public:
  // Time between two stars popping in.
  static constexpr float kStarGap = 0.12f;

  engine::Handle<engine::Object> row;
  std::vector<engine::Handle<engine::Image>> stars;
  engine::Handle<engine::Text> starsText;
  engine::Handle<engine::Text> tipText;
  engine::Handle<engine::Object> perfectBadge;
  engine::Color lit{1, 0.7f, 0.1f, 1};
  engine::Color unlit{0.55f, 0.5f, 0.58f, 0.35f};
  // The row's own colour, and its colour for a perfect visit.
  engine::Color plain{1, 1, 1, 0};
  engine::Color golden{1, 0.93f, 0.7f, 1};

  static void Declare(engine::Describe<VisitRewards>& d);

  // Count the visit with these results (each 0 to 10) in the salon's totals; once per visit.
  void Award(const std::vector<float>& results);
  // Show the awarded stars and tip and fly the coins into the counter; nothing before Award.
  void Present();

  // Return whether the visit has been awarded, and what it earned.
  bool Awarded() const { return awarded_; }
  const VisitReward& Reward() const { return reward_; }

 private:
  engine::Task PopStars();
  bool awarded_ = false;
  bool presented_ = false;
  VisitReward reward_;
  SalonTotals after_;
};

}  // namespace salon
