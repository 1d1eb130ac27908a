// The axe cut on the plank in the game's own salon: the set-up under the head,
// the sweep over the current strand, the cut and its score.

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"
#include "minigames/axe/CutAxeTarget.h"
#include "tests/minigames/GirlStageFixture.h"

using namespace salon;
using engine::Handle;
using engine::Object;
using engine::Vec3;
using salon::test::GirlStage;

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
  // Once a segment stays in the volume, the cut starts.
  cutAxe().axe->SetPosition({Segment(0, 2).Position().x, 12.7f, -22.74f});
  Frames(5);
  EXPECT_FALSE(cutAxe().axeRef->detectTrigger);
  ASSERT_TRUE(CutDone(1));
  EXPECT_EQ(Left(0), 3);
}

}  // namespace
