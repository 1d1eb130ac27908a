// The axe cut on the plank in the game's own salon: the set-up under the head,
// the sweep over the current strand, the cut and its score.

#include <glm/glm.hpp>

#include <nlohmann/json.hpp>

#include "engine/render/Renderer.h"
#include "engine/runtime/Log.h"
#include "minigames/axe/CutAxeTarget.h"
#include "tests/minigames/DrawnGeometry.h"
#include "tests/minigames/GirlStageFixture.h"

using namespace salon;
using engine::Handle;
using engine::Object;
using engine::Vec3;
using salon::test::DrawnBottom;
using salon::test::DrawnCentre;
using salon::test::GirlStage;
using salon::test::ScreenShape;

namespace {

// Records what stays in its object's trigger volume.
class OverlapProbe : public engine::Behaviour {
 public:
  std::vector<Handle<Object>> seen;
  static void Declare(engine::Describe<OverlapProbe>& d) { d.Name("TestOverlapProbe"); }
  void OnTriggerStay(engine::Collider& other) override { seen.emplace_back(other.GetObject()); }
};

class AxeCut : public GirlStage {
 protected:
  void SetUp() override {
    engine::RegisterTypes<OverlapProbe>();
    SeatGirl();
  }
  // Prepare the stage as the visit controller does, then start the sweep.
  void Prepare(bool start = true) {
    cutAxe().SetEnabled(true);
    const Customer& c = *manager().customer();
    cutAxe().SetHair(manager().HairRepository, manager().haircolor.at(static_cast<size_t>(manager().colorSelect)),
                     c.hairMat(), c.previewHairTop());
    Frames(95);  // the long hair shows after 1.5 s
    if (!start) return;
    cutAxe().EnableMove();
    Frames(35);
  }
  Object& Segment(int j, int k) { return *cutAxe().hairArray.at(static_cast<size_t>(j)).at(static_cast<size_t>(k)); }
  // Cut the current strand on `hit` as the axe's volume would, and wait for the axe's return.
  void CutOn(Object& hit) {
    const int before = cutAxe().index;
    cutAxe().canMove = false;
    engine::Collider* volume = hit.GetComponent<engine::Collider>().Get();
    const Vec3 size = volume ? volume->WorldBounds().size : Vec3(0.2f);
    cutAxe().CutWithAxe(size, hit.Position(), Handle<Object>(hit));
    ASSERT_TRUE(CutDone(before + 1));
  }
  int Left(int j) {
    int n = 0;
    for (auto& s : cutAxe().hairArray.at(static_cast<size_t>(j))) n += s && !s->DestroyPending();
    return n;
  }
};

TEST_F(AxeCut, SetHairLaysTheStrandsColouredWithTheMarkersMovedByTheLineValues) {
  Prepare(false);
  CutAxe& game = cutAxe();
  Object& hair = *game.instLongHair;
  EXPECT_EQ(hair.Parent(), manager().HairRepository.Get());
  EXPECT_EQ(game.instPlanche->Parent(), manager().HairRepository.Get());
  EXPECT_TRUE(hair.ActiveSelf());
  ASSERT_EQ(hair.ChildCount(), 28);
  const auto lines = manager().customer()->previewHairTop()->GetComponent<CutAxeTarget>()->getLines();
  EXPECT_EQ(game.tabLines, lines);
  auto tmpl = game.longHairTemplate;
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    EXPECT_GE(lines[static_cast<size_t>(j)], 1);
    EXPECT_LE(lines[static_cast<size_t>(j)], 6);
    const std::string name = "Line" + std::to_string(j);
    const Vec3 moved = hair.FindChild(name)->LocalPosition() - tmpl->FindChild(name)->LocalPosition();
    EXPECT_NEAR(moved.z, 0.0843f * static_cast<float>(lines[static_cast<size_t>(j)]), 1e-5f);
    EXPECT_EQ(moved.x, 0);
    EXPECT_EQ(moved.y, 0);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(&Segment(j, k), &hair.GetChild(j + 4 * k));
  }
  // Segments are coloured, each with its own material; the markers keep theirs.
  auto seg = hair.GetChild(0).GetComponent<engine::Renderer>();
  EXPECT_EQ(seg->GetSharedMaterial()->color, manager().haircolor.at(static_cast<size_t>(manager().colorSelect)));
  EXPECT_NE(seg->GetSharedMaterial(), hair.GetChild(1).GetComponent<engine::Renderer>()->GetSharedMaterial());
  EXPECT_NE(hair.GetChild(24).GetComponent<engine::Renderer>()->GetSharedMaterial()->color, seg->GetSharedMaterial()->color);
}

TEST_F(AxeCut, ACutScoresAtTheMarkerOnlyAndCarriesAwayWhatLiesBeyond) {
  Prepare();
  const std::vector<int> m = cutAxe().tabLines;  // 1-based marked segment of each strand
  struct Case {
    const char* what;
    int hit;  // the hit segment (from 0) of strand j, or -1: an object that is not one of its segments
    bool right;
    int left;  // segments left on the strand
  };
  const int off = m[1] < 6 ? m[1] : m[1] - 2;
  const Case cases[] = {
      {"strand 0 at its marker", m[0] - 1, true, m[0]},
      {"strand 1 one segment off", off, false, off + 1},
      {"strand 2 on its last segment: nothing cut away", 5, m[2] == 6, 6},
      {"strand 3 on another strand's segment: all six cut", -1, false, 0},
  };
  float expected = 0;
  for (int j = 0; j < 4; ++j) {
    const Case& c = cases[j];
    SCOPED_TRACE(c.what);
    CutOn(c.hit >= 0 ? Segment(j, c.hit) : Segment(0, 0));
    if (c.right) expected += 2.5f;
    EXPECT_EQ(cutAxe().success, expected);
    EXPECT_EQ(Left(j), c.left);
    if (j < 3) {
      EXPECT_FALSE(cutAxe().instLongHair->FindChild("Line" + std::to_string(j))->ActiveSelf());
    }
    EXPECT_EQ(cutAxe().axe->Parent(), nullptr);  // back at the scene root
    EXPECT_TRUE(cutAxe().axe->GetChild(CutAxe::kEffectChild).ActiveSelf());
  }
  EXPECT_FALSE(cutAxe().Enabled());
  EXPECT_EQ(manager().scores[1], expected);
  EXPECT_FALSE(cutAxe().instLongHair);  // the plank scene is gone
  EXPECT_FALSE(cutAxe().instPlanche);
}

TEST_F(AxeCut, FourTapsOverTheMarkedSegmentsGiveTen) {
  Prepare();
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(j);
    // Each strand lies under its sweep: the axe starts 1.3 further along z each time.
    EXPECT_NEAR(cutAxe().axe->Position().z, CutAxe::kStartZ + 1.3f * static_cast<float>(j), 1e-3f);
    ASSERT_TRUE(TapOverSegment(cutAxe().tabLines[static_cast<size_t>(j)] - 1));
    ASSERT_TRUE(CutDone(j + 1));
    EXPECT_EQ(cutAxe().success, 2.5f * static_cast<float>(j + 1));
  }
  EXPECT_EQ(manager().scores[1], 10);
}

TEST_F(AxeCut, TheSweepAlwaysOverlapsASegmentOfTheCurrentStrand) {
  Prepare();
  cutAxe().canMove = false;
  // Stop the axe at every point of its sweep, for each strand's start, and see what stays in its volume.
  auto& probe = cutAxe().axe->AddComponent<OverlapProbe>();
  for (int j = 0; j < 4; ++j) {
    for (float x = CutAxe::kSweepMinX - 0.04f; x <= CutAxe::kSweepMaxX + 0.04f; x += 0.05f) {
      SCOPED_TRACE(testing::Message() << "strand " << j << " x " << x);
      cutAxe().axe->SetPosition({x, CutAxe::kStartY, CutAxe::kStartZ + 1.3f * static_cast<float>(j)});
      probe.seen.clear();
      Frames(3);
      bool own = false, other = false;
      for (auto& h : probe.seen) {
        bool mine = false;
        for (auto& seg : cutAxe().hairArray[static_cast<size_t>(j)]) mine |= seg == h;
        (mine ? own : other) = true;
      }
      EXPECT_TRUE(own);
      EXPECT_FALSE(other);
    }
  }
}

TEST_F(AxeCut, ATapOverNothingLeavesTheCutArmed) {
  Prepare();
  cutAxe().canMove = false;
  cutAxe().axe->SetPosition({-20, 12.7f, -22.74f});  // off the plank
  cutAxe().canMove = true;
  pointer().TapAt({270, 300});
  Frames(1);  // the sweep's last step, then the tap stops it
  const Vec3 stopped = cutAxe().axe->Position();
  Frames(10);
  EXPECT_FALSE(cutAxe().canMove);
  EXPECT_TRUE(cutAxe().axeRef->detectTrigger);
  EXPECT_EQ(cutAxe().axe->Position(), stopped);  // stands still
  // Once a segment stays in the volume, the cut starts (the volume reaches ahead of the axe's edge).
  const float ahead = AxeVolume().WorldBounds().center.x - cutAxe().axe->Position().x;
  cutAxe().axe->SetPosition({Segment(0, 2).Position().x - ahead, 12.7f, -22.74f});
  Frames(5);
  EXPECT_FALSE(cutAxe().axeRef->detectTrigger);
  ASSERT_TRUE(CutDone(1));
  EXPECT_EQ(Left(0), 3);
}

// ---- what is drawn is what is judged ----------------------------------------------

// The axe stage seen on a phone of one shape, reached through the visit controller's own steps.
class AxeDrawn : public GirlStage, public testing::WithParamInterface<ScreenShape> {
 protected:
  salon::test::ScreenSize screen{GetParam()};
  std::vector<std::string> cues;  // the sounds played, by name
  int listener = engine::Events::AddListener([this](const nlohmann::json& e) {
    if (e["kind"] == "sound") cues.push_back(e["name"].get<std::string>());
  });
  ~AxeDrawn() override { engine::Events::RemoveListener(listener); }

  void SetUp() override {
    engine::RegisterTypes<OverlapProbe>();
    SeatGirl();
    ClosePanel(10);
    manager().EndGame1(brush(), 10);  // the brushing done: camera, field of view and plank as the visit sets them
    Frames(120);
  }
  Object& Edge() { return *cutAxe().axe->FindChild("Edge"); }
  Object& Mark(int j) { return *cutAxe().instLongHair->FindChild("Line" + std::to_string(j)); }
  Object& Verdict(int j) { return *cutAxe().instPlanche->FindChild("Verdict" + std::to_string(j)); }
};

// A player who watches the drawn blade and taps as its edge comes over the white mark cuts every
// strand at its mark; the blade lands on the mark, and the strand's cut mark and cue say so at once.
TEST_P(AxeDrawn, TappingWhenTheDrawnEdgeCoversTheMarkCutsAtTheMarkAndGivesTen) {
  // A few pixels of a 960-pixel-tall screen, in this screen's pixels.
  const float px = static_cast<float>(GetParam().height) / 960;
  ClosePanel(0);
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(testing::Message() << "strand " << j);
    ASSERT_TRUE(RunUntil([&] { return cutAxe().canMove; }, 200));
    float before = 0;
    bool first = true, tapped = false;
    Vec3 mark;
    for (int i = 0; i < 600 && !tapped; ++i, Frames(1)) {
      const Vec3 edge = DrawnBottom(Edge());
      mark = DrawnCentre(Mark(j));
      if (first) {
        EXPECT_GT(mark.x, 0) << "the mark is on the screen";
        EXPECT_LT(mark.x, static_cast<float>(GetParam().width));
      }
      const float d = edge.y - mark.y;
      if (!first && (d == 0 || (d > 0) != (before > 0))) {
        EXPECT_LT(std::abs(edge.x - mark.x), 10 * px) << "the blade sweeps over the strand";
        pointer().TapAt({static_cast<float>(GetParam().width) / 2, static_cast<float>(GetParam().height) / 2});
        tapped = true;
      }
      before = d;
      first = false;
    }
    ASSERT_TRUE(tapped);
    cues.clear();
    ASSERT_TRUE(RunUntil([&] { return Verdict(j).ActiveSelf(); }, 5));
    // The chop answers the tap, with the strand's hit shown and heard.
    EXPECT_EQ(cues, (std::vector<std::string>{"axe", "hit"}));
    EXPECT_TRUE(Verdict(j).GetChild(CutAxe::kHitChild).ActiveSelf());
    EXPECT_FALSE(Verdict(j).GetChild(CutAxe::kMissChild).ActiveSelf());
    const Vec3 shown = DrawnCentre(Verdict(j).GetChild(CutAxe::kHitChild));
    EXPECT_NEAR(shown.y, mark.y, 6 * px) << "the cut mark shows where the mark was";
    Frames(static_cast<int>(0.4 / salon::test::kDt) + 1);  // the lift and the fall
    const Vec3 landed = DrawnBottom(Edge());
    EXPECT_NEAR(landed.y, mark.y, 8 * px) << "the blade lands on the mark";
    EXPECT_NEAR(landed.x, mark.x, 10 * px);
    ASSERT_TRUE(CutDone(j + 1));
  }
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 120));
  EXPECT_EQ(manager().scores[1], 10);
}

// Along the whole sweep, the strand's marked segment is found (alone) wherever the drawn blade
// covers the mark, and some way beyond on both sides: a tap while the mark is hidden under the
// blade cuts at the mark, whichever part of the blade the player watches.
TEST_P(AxeDrawn, WhereverTheDrawnBladeCoversTheMarkTheMarkedSegmentIsCut) {
  CutAxe& game = cutAxe();
  game.canMove = false;
  auto& probe = game.axe->AddComponent<OverlapProbe>();
  Object& blade = *game.axe->FindChild("Blade");
  for (int j = 0; j < 4; ++j) {
    SCOPED_TRACE(testing::Message() << "strand " << j);
    const auto& marked = game.hairArray[static_cast<size_t>(j)][static_cast<size_t>(game.tabLines[static_cast<size_t>(j)] - 1)];
    const float mark = DrawnCentre(Mark(j)).y;
    float judgedLo = 1e9f, judgedHi = -1e9f, coverLo = 1e9f, coverHi = -1e9f;
    for (float x = CutAxe::kSweepMinX; x <= CutAxe::kSweepMaxX; x += 0.01f) {
      game.axe->SetPosition({x, CutAxe::kStartY, CutAxe::kStartZ + CutAxe::kNextStrandZ * static_cast<float>(j)});
      probe.seen.clear();
      Frames(2);
      const bool found = std::any_of(probe.seen.begin(), probe.seen.end(), [&](auto& h) { return h == marked; });
      const bool others = std::any_of(probe.seen.begin(), probe.seen.end(), [&](auto& h) { return h != marked; });
      // The blade's drawn extent up the screen, from its projected corners.
      const engine::Bounds b = salon::test::MeshBounds(blade);
      float lo = 1e9f, hi = -1e9f;
      for (int c = 0; c < 8; ++c) {
        const Vec3 p{c & 1 ? b.Min().x : b.Max().x, c & 2 ? b.Min().y : b.Max().y, c & 4 ? b.Min().z : b.Max().z};
        lo = std::min(lo, salon::test::Drawn(blade, p).y);
        hi = std::max(hi, salon::test::Drawn(blade, p).y);
      }
      const float edge = DrawnBottom(Edge()).y;
      if (found && !others) judgedLo = std::min(judgedLo, edge), judgedHi = std::max(judgedHi, edge);
      if (lo <= mark && mark <= hi) {
        coverLo = std::min(coverLo, edge), coverHi = std::max(coverHi, edge);
        EXPECT_TRUE(found && !others) << "the blade covers the mark at edge " << edge << ", mark " << mark;
      }
    }
    ASSERT_LT(coverLo, coverHi) << "the blade comes over the mark";
    // The judged stretch reaches beyond the covering one on both sides, but for the end of the
    // sweep (a mark at the strand's tip), which the axe does not pass.
    const bool atSweepEnd = game.tabLines[static_cast<size_t>(j)] == 6;
    EXPECT_GE(coverLo - judgedLo, 4) << judgedLo << " " << coverLo << " " << coverHi << " " << judgedHi;
    if (!atSweepEnd) EXPECT_GE(judgedHi - coverHi, 4) << judgedLo << " " << coverLo << " " << coverHi << " " << judgedHi;
  }
}

INSTANTIATE_TEST_SUITE_P(Phones, AxeDrawn,
                         testing::Values(ScreenShape{540, 960}, ScreenShape{720, 1560}, ScreenShape{1080, 2400},
                                         ScreenShape{1080, 2520}, ScreenShape{1920, 1080}),
                         [](const auto& info) { return salon::test::ShapeName(info.param); });

}  // namespace
