// The clipper shaving stage, in the game's own salon and in small scenes.

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/minigames/BoyVisitFixture.h"

using namespace salon;
using salon_test::BoyVisit;

namespace {

class Shaving : public BoyVisit {};

TEST_F(Shaving, AHeldPointerOnTheCustomerRemovesSideHairAndTheStageEnds) {
  SeatBoy();
  ClosePanel(100);
  const int before = SideHairLeft();
  ShaveByHand();
  Frames(2);
  std::printf("before %d after %d score-pending\n", before, SideHairLeft());
  for (int i = 0; i < SideHairLeft(); ++i) std::printf("%s ", manager().hairSide->GetChild(i).Name().c_str());
  std::printf("\n");
  EXPECT_LT(SideHairLeft(), before);
  ASSERT_TRUE(RunUntil([&] { return manager().scores[0] > 0; }, 200));
  std::printf("score %f\n", manager().scores[0]);
}

}  // namespace
