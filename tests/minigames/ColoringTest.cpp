// The colouring stage in the game's own salon: the bottles, the tap, the
// helmet and the result.

#include <nlohmann/json.hpp>

#include "engine/render/Renderer.h"
#include "app/ScreenFrame.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDraw.h"
#include "engine/ui/Image.h"
#include "tests/minigames/BoyVisitFixture.h"

using namespace salon;
using salon::test::BoyVisit;

namespace {

class Colouring : public BoyVisit, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    listener_ = engine::Events::AddListener([this](const nlohmann::json& e) {
      if (e["kind"] == "stage" && e["stage"] == 3) ++reports;
    });
  }
  void TearDown() override { engine::Events::RemoveListener(listener_); }
  // Seat a boy and start stage 3 by the messages.
  void StartStage3() {
    StartColouring();
    ASSERT_TRUE(coloring().Enabled());
  }
  engine::Color Swatch(int i) {
    return Find("Canvas/SelectHairColor").GetChild(i).GetChild(0).GetChild(0).GetComponent<engine::Image>()->color;
  }
  static engine::Color ColourOf(engine::Object& piece) {
    return piece.GetComponent<engine::Renderer>()->GetMaterial()->color;
  }
  int reports = 0;
  int listener_ = 0;
};

TEST_P(Colouring, OnlyTheWantedBottleGivesTenAndTheHairAlwaysTakesTheTappedColour) {
  StartStage3();
  Manager& m = manager();
  const int good = coloring().goodColorNbr;
  const int tapped = (good + GetParam()) % 3;
  // The wanted bottle holds the wanted colour as it is; the others are opaque random colours,
  // each clearly distinct from the others.
  for (int i = 0; i < 3; ++i) {
    if (i == good) EXPECT_EQ(Swatch(i), m.customer()->previewHairColor());
    else EXPECT_EQ(Swatch(i).a, 1.0f);
    EXPECT_TRUE(Coloring::ClearlyDistinct(Swatch(i), Swatch((i + 1) % 3))) << i;
  }
  const engine::Color colour = Swatch(tapped);
  EXPECT_FALSE(Find("Salon/Chair").ActiveSelf());
  ASSERT_TRUE(coloring().instCasque);
  engine::Handle<engine::Object> helmet = coloring().instCasque;

  TapBottle(tapped);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Find("Canvas/SelectHairColor").GetChild(i).ActiveSelf(), i == tapped);
  Frames(60);  // 1 s after the tap: the foam shows and the hair takes the tapped colour
  EXPECT_TRUE(helmet->GetChild(0).ActiveSelf());
  for (int i = 0; i < m.Hair->ChildCount(); ++i) EXPECT_EQ(ColourOf(m.Hair->GetChild(i)), colour);
  for (int i = 0; i < m.hairSide->ChildCount(); ++i) EXPECT_EQ(ColourOf(m.hairSide->GetChild(i)), colour);
  // A second tap on the bottle still showing reports nothing more.
  TapBottle(tapped);
  ASSERT_TRUE(RunUntil([&] { return PanelOpen(); }, 300));
  EXPECT_FALSE(helmet);
  EXPECT_FALSE(Find("Canvas/SelectHairColor").ActiveSelf());
  EXPECT_EQ(m.scores[2], tapped == good ? 10 : 0);
  Frames(120);
  EXPECT_EQ(reports, 1);
}

INSTANTIATE_TEST_SUITE_P(Offsets, Colouring, ::testing::Values(0, 1, 2));

TEST_F(Colouring, TheHelmetSlidesOffAfterOneAndAHalfSecondsAndTheStageEndsAbout23SecondsAfterTheTap) {
  StartStage3();
  engine::Handle<engine::Object> helmet = coloring().instCasque;
  const engine::Vec3 start = helmet->LocalPosition();
  TapBottle(0);
  int frames = 2;
  while (helmet && frames < 300) {
    Frames(1);
    ++frames;
    if (helmet && frames == 100) {
      EXPECT_LT(helmet->LocalPosition().x, start.x);  // sliding along -x
    }
  }
  EXPECT_NEAR(frames * salon::test::kDt, 1.8, 0.1);
  while (!PanelOpen() && frames < 400) {
    Frames(1);
    ++frames;
  }
  EXPECT_NEAR(frames * salon::test::kDt, 2.3, 0.1);
}

// On every phone shape, in both salons, a tap meets a bottle exactly where a bottle is drawn (its glass, its
// swatch, its cap): over a grid of points a pixel apart, the bottle drawn under the point is the
// bottle the tap presses, but within 3 pixels of a drawn edge.
class BottleTaps : public BoyVisit, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void SetUp() override {
    const auto f = salon::app::FitPortrait(GetParam().first, GetParam().second);
    engine::Screen::SetSize(f.width, f.height);
    StartColouring(30);  // the panel has popped in
  }
  void TearDown() override { engine::Screen::ResetSize(); }
};

// Count the points of the bottle panel (and a little above it, where the caps are) whose drawn
// bottle is not the bottle a tap there presses, leaving out those within 3 pixels of a drawn edge.
int MissedTaps(engine::World& world, engine::Object& panel, int* points) {
  // The drawn parts of each bottle.
  std::vector<std::vector<engine::Rect>> drawn(3);
  for (const auto& canvas : engine::CollectInterfaceDraw(world.ActiveScene()))
    for (const auto& item : canvas.items)
      for (int i = 0; i < 3; ++i)
        for (const engine::Object* o = item.object; o; o = o->Parent())
          if (o == &panel.GetChild(i) && item.kind == engine::UiDrawItem::Kind::Image && item.color.a > 0.05f)
            drawn[static_cast<size_t>(i)].push_back(item.screen);
  auto near = [](const engine::Rect& r, engine::Vec2 p, float d) {
    return p.x > r.x - d && p.x < r.x + r.width + d && p.y > r.y - d && p.y < r.y + r.height + d;
  };
  int wrong = 0;
  *points = 0;
  const engine::Rect area = engine::ScreenRect(panel);
  for (float y = area.y; y < area.y + area.height + 60; y += 1)
    for (float x = area.x; x < area.x + area.width; x += 1) {
      const engine::Vec2 p{x + 0.5f, y + 0.5f};
      int under = -1;
      bool edge = false;
      for (int i = 0; i < 3; ++i)
        for (const engine::Rect& r : drawn[static_cast<size_t>(i)]) {
          if (near(r, p, 0)) under = i;
          edge = edge || (near(r, p, 3) && !near(r, p, -3));
        }
      int pressed = -1;
      if (auto hit = engine::EventSystem::HitTest(world.ActiveScene(), p))
        if (auto b = engine::EventSystem::ButtonFor(*hit))
          for (int i = 0; i < 3; ++i)
            if (&b->GetObject() == &panel.GetChild(i)) pressed = i;
      ++*points;
      if (pressed != under && !edge) ++wrong;
    }
  return wrong;
}

TEST_P(BottleTaps, MeetTheBottlesWhereTheyAreDrawn) {
  engine::Object& panel = Find("Canvas/SelectHairColor");
  ASSERT_TRUE(panel.ActiveInHierarchy());
  int points = 0;
  EXPECT_EQ(MissedTaps(world, panel, &points), 0);
  EXPECT_GT(points, 1000);
}

TEST_P(BottleTaps, MeetTheAllInOneSalonsBottlesWhereTheyAreDrawn) {
  ASSERT_TRUE(world.LoadSceneNow("Demo"));
  Frames(1);
  engine::Object& panel = Find("Canvas/SelectHairColor");
  panel.SetActive(true);
  Frames(30);
  int points = 0;
  EXPECT_EQ(MissedTaps(world, panel, &points), 0);
  EXPECT_GT(points, 1000);
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, BottleTaps,
                         ::testing::Values(std::pair{540, 960}, std::pair{720, 1560}, std::pair{1080, 2400},
                                           std::pair{1080, 2520}, std::pair{1920, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// Colours a player tells apart at a glance, and look-alikes that made the stage a guess.
TEST(BottleColours, ClearlyDistinctMeansAnotherLightnessOrAnotherHueOrAGreyAgainstAColour) {
  using engine::Color;
  struct Case {
    Color a, b;
    bool distinct;
  };
  const Case cases[] = {
      {Color(1, 0.4f, 0.7f, 1), Color(1, 0, 1, 1), false},             // pink and magenta
      {Color(0.3f, 0.8f, 0.3f, 1), Color(0.2f, 0.6f, 0.25f, 1), false},  // two greens
      {Color(0.5f, 0.5f, 0.5f, 1), Color(0.55f, 0.52f, 0.5f, 1), false},  // two greys
      {Color(0.1f, 0.5f, 0.1f, 1), Color(0.6f, 0.95f, 0.6f, 1), true},   // dark and light green
      {Color(0.8f, 0.2f, 0.2f, 1), Color(0.2f, 0.3f, 0.85f, 1), true},   // red and blue
      {Color(0.55f, 0.55f, 0.55f, 1), Color(0.85f, 0.2f, 0.2f, 1), true},  // a grey and a red
      {Color(0, 0, 0, 1), Color(1, 1, 1, 1), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Coloring::ClearlyDistinct(c.a, c.b), c.distinct) << c.a.r << " " << c.a.g << " " << c.a.b;
    EXPECT_EQ(Coloring::ClearlyDistinct(c.b, c.a), c.distinct);
  }
}

TEST(BottleColours, OverManyDrawsTheThreeBottlesAreClearlyDistinctAndTheWantedOneIsAsWanted) {
  engine::World world;  // the generator drawn from is the running world's
  for (uint64_t seed = 1; seed <= 5000; ++seed) {
    engine::Random::Seed(seed);
    // The wanted colour is a customer's: red, green and blue drawn at random.
    const engine::Color wanted(engine::Random::Range(0.f, 1.f), engine::Random::Range(0.f, 1.f),
                               engine::Random::Range(0.f, 1.f), 1);
    const int good = engine::Random::Range(0, Coloring::kBottles);
    const auto c = Coloring::DrawBottleColours(wanted, good);
    ASSERT_EQ(c[static_cast<size_t>(good)], wanted) << "seed " << seed;
    for (size_t i = 0; i < c.size(); ++i) {
      ASSERT_EQ(c[i].a, 1.f);
      for (size_t j = i + 1; j < c.size(); ++j)
        ASSERT_TRUE(Coloring::ClearlyDistinct(c[i], c[j])) << "seed " << seed << ": bottles " << i << " and " << j;
    }
  }
}

}  // namespace
