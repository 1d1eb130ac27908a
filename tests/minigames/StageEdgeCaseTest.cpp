// The stages' edge cases a player sees, in the game's own salon: the
// shaving bar's text mid-stage, the colouring's second before the colour and
// its sparkles after any bottle, the slingshot's verdicts in their colours,
// and the axe's sweep: where it starts going and where it turns.

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "minigames/axe/CutAxe.h"
#include "tests/minigames/BoyVisitFixture.h"
#include "tests/minigames/GirlStageFixture.h"

using namespace salon;
using engine::Vec3;
using salon::test::kDt;

namespace {

// ---- a boy's stages ---------------------------------------------------------------------

class BoyStageEdges : public salon::test::BoyVisit {
 protected:
  engine::Color HairColour() {
    return manager().Hair->GetChild(0).GetComponent<engine::Renderer>()->GetSharedMaterial()->color;
  }
};

TEST_F(BoyStageEdges, MidStageTheShavingBarReadsTheTurnInWholePercents) {
  SeatBoy();
  ClosePanel(60);  // the camera settles on the shaving view
  // Point at the customer to start, then hold for a second: the chair has turned a share of its turn.
  pointer().TapAt(HeadOnScreen());
  Frames(3);
  ASSERT_TRUE(Find("Canvas/Progress bar").ActiveSelf());
  pointer().PressAt(HeadOnScreen());
  Frames(60);
  const float fill = shave().progressFiller->FillAmount();
  ASSERT_GT(fill, 0.05f);
  ASSERT_LT(fill, 0.95f);
  EXPECT_EQ(shave().progressBarText->text, std::to_string(std::lround(fill * 100)) + "%");
  pointer().Release();
}

struct BottleRow {
  const char* what;
  int offset;  // from the wanted bottle
};

void PrintTo(const BottleRow& r, std::ostream* os) { *os << r.what; }

class ColouringEdges : public BoyStageEdges, public ::testing::WithParamInterface<BottleRow> {};

TEST_P(ColouringEdges, TheHairKeepsItsColourForASecondAndTheSparklesPlayWhicheverBottle) {
  StartColouring();
  ASSERT_TRUE(coloring().Enabled());
  const int tapped = (coloring().goodColorNbr + GetParam().offset) % 3;
  const engine::Color before = HairColour();
  const engine::Color bottle =
      Find("Canvas/SelectHairColor").GetChild(tapped).GetChild(0).GetChild(0).GetComponent<engine::Image>()->color;
  ASSERT_NE(bottle, before);
  engine::ParticleSystem& sparkles = *coloring().particleGood;
  ASSERT_FALSE(sparkles.IsPlaying());
  TapBottle(tapped);  // the tap was read in the first of these two frames
  const double tap = world.TimeNow() - kDt;
  auto until = [&](double t) { Frames(static_cast<int>(std::lround((tap + t - world.TimeNow()) / kDt))); };
  until(1 - kDt);
  EXPECT_EQ(HairColour(), before) << "the colour came before its second";
  until(1 + kDt);
  EXPECT_EQ(HairColour(), bottle);
  EXPECT_FALSE(sparkles.IsPlaying()) << "the sparkles came before the helmet's slide";
  until(1.5 + kDt);
  EXPECT_TRUE(sparkles.IsPlaying()) << "no sparkles after " << GetParam().what;
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 120));
  EXPECT_EQ(manager().scores[2], GetParam().offset == 0 ? 10 : 0);
}

INSTANTIATE_TEST_SUITE_P(Bottles, ColouringEdges,
                         ::testing::Values(BottleRow{"the wanted bottle", 0}, BottleRow{"a wrong bottle", 1},
                                           BottleRow{"the other wrong bottle", 2}),
                         [](const auto& info) { return "offset" + std::to_string(info.param.offset); });

// ---- a girl's stages --------------------------------------------------------------------

class GirlStageEdges : public salon::test::GirlStage {
 protected:
  // Lay the strands and let the axe come to its start and sweep.
  void StartAxe() {
    SeatGirl();
    cutAxe().SetEnabled(true);
    const Customer& c = *manager().customer();
    cutAxe().SetHair(manager().HairRepository, manager().haircolor.at(static_cast<size_t>(manager().colorSelect)),
                     c.hairMat(), c.previewHairTop());
    Frames(95);  // the long hair shows after 1.5 s
    cutAxe().EnableMove();
    ASSERT_TRUE(RunUntil([&] { return cutAxe().canMove; }, 60));
  }
  // Follow the sweep for `frames` frames (no tap); return the axe's local x frame by frame.
  std::vector<float> Sweep(int frames) {
    std::vector<float> x{cutAxe().axe->LocalPosition().x};
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      x.push_back(cutAxe().axe->LocalPosition().x);
    }
    return x;
  }
  // Check a sweep by its rules: it starts towards -x, moves 2 units a second, turns back to +x only
  // once past -9.7 and back to -x only once past -5, and turns every time it is past.
  static void ExpectSweepRules(const std::vector<float>& x, int wantedTurns) {
    ASSERT_GE(x.size(), 3u);
    EXPECT_LT(x[1] - x[0], 0) << "the sweep starts towards +x";
    int turns = 0;
    for (size_t i = 1; i + 1 < x.size(); ++i) {
      const float was = x[i] - x[i - 1], next = x[i + 1] - x[i];
      EXPECT_NEAR(std::abs(was), 2 * kDt, 1e-3) << "frame " << i;
      const bool pastLeft = x[i] < CutAxe::kSweepMinX, pastRight = x[i] > CutAxe::kSweepMaxX;
      if (was < 0) EXPECT_EQ(next > 0, pastLeft) << "at x " << x[i];
      if (was > 0) EXPECT_EQ(next < 0, pastRight) << "at x " << x[i];
      turns += (was < 0) != (next < 0);
    }
    EXPECT_EQ(turns, wantedTurns);
  }
};

TEST_F(GirlStageEdges, TheAxeSweepsFromItsStartTowardsMinusXAndTurnsAtItsEnds) {
  StartAxe();
  // From -6: 3.7 units to -9.7 (1.85 s), 4.7 back to -5 (2.35 s), then towards -x again.
  ExpectSweepRules(Sweep(300), 2);
}

TEST_F(GirlStageEdges, AfterEachCarryAwayTheAxeStartsTowardsMinusXAgain) {
  StartAxe();
  // Let it sweep past its left end, so that it goes towards +x when the cut comes.
  Frames(130);
  ASSERT_TRUE(cutAxe().toRight);
  for (int strand = 0; strand < 2; ++strand) {
    SCOPED_TRACE(strand);
    engine::Object& seg = *cutAxe().hairArray.at(static_cast<size_t>(cutAxe().index)).at(2);
    cutAxe().canMove = false;
    engine::Collider* volume = seg.GetComponent<engine::Collider>().Get();
    cutAxe().CutWithAxe(volume ? volume->WorldBounds().size : Vec3(0.2f), seg.Position(), engine::Handle<engine::Object>(seg));
    ASSERT_TRUE(CutDone(strand + 1));
    ExpectSweepRules(Sweep(100), 0);  // 1.7 s: not yet at its left end
    Frames(60);  // past its left end again
  }
}

struct VerdictRow {
  float v;
  const char* text;
  engine::Color colour;
  float result;
};

void PrintTo(const VerdictRow& r, std::ostream* os) { *os << "gauge " << r.v << ": " << r.text; }

class SlingshotVerdicts : public salon::test::GirlStage, public ::testing::WithParamInterface<VerdictRow> {};

TEST_P(SlingshotVerdicts, EachZoneShowsItsWordInItsColour) {
  const VerdictRow& row = GetParam();
  SeatGirl();
  lancePierre().SetEnabled(true);
  ASSERT_TRUE(RunUntil([&] { return lancePierre().isStart; }, 60));
  ui().activateLancePierre = false;
  ui().jaugeLancePierre->SetValue(row.v);
  pointer().TapAt({270, 480});
  Frames(2);
  engine::Text& verdict = *ui().textLancePierre;
  EXPECT_TRUE(verdict.GetObject().ActiveInHierarchy());
  EXPECT_EQ(verdict.text, row.text);
  EXPECT_EQ(verdict.color, row.colour);
  EXPECT_EQ(lancePierre().success, row.result);
}

const engine::Color kGreen{0, 1, 0, 1}, kYellow{0.9528f, 0.921f, 0.0584f, 1}, kRed{1, 0, 0, 1};

INSTANTIATE_TEST_SUITE_P(Zones, SlingshotVerdicts,
                         ::testing::Values(VerdictRow{0.5f, "Good !", kGreen, 10}, VerdictRow{0.4f, "Good !", kGreen, 10},
                                           VerdictRow{0.7f, "Not bad !", kYellow, 5},
                                           VerdictRow{0.2f, "Not bad !", kYellow, 5},
                                           VerdictRow{0.9f, "Ho noo !", kRed, 0}, VerdictRow{0.1f, "Ho noo !", kRed, 0}),
                         [](const auto& info) { return "at" + std::to_string(std::lround(info.param.v * 100)); });

}  // namespace
