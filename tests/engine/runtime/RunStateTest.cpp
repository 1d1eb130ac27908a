// A world owns everything of its run: the screen size, the random generator,
// the clock with its time scale and the active scene. A world that ends
// leaves nothing behind, and without one the facades say so.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "engine/runtime/Error.h"
#include "engine/runtime/Random.h"
#include "engine/runtime/Screen.h"
#include "engine/runtime/Time.h"
#include "engine/world/World.h"

namespace {

using engine::Random;
using engine::Screen;
using engine::Time;
using engine::World;

// Needs a current world, because Range throws without one. Eight draws out of a million values
// each make a chance match between two different generator states very unlikely.
std::vector<int> Draws() {
  std::vector<int> v;
  for (int i = 0; i < 8; ++i) v.push_back(Random::Range(0, 1000000));
  return v;
}

engine::ProjectSettings Sized(int w, int h) {
  engine::ProjectSettings s;
  s.screenWidth = w;
  s.screenHeight = h;
  return s;
}

TEST(RunState, ANewWorldStartsAfreshWhateverTheLastOneDid) {
  std::vector<int> first;
  {
    // The inner scope ends this world before the next is made, after its size, time scale and
    // generator have all been moved off their starting values.
    World a(Sized(540, 960), 7);
    first = Draws();
    Screen::SetSize(720, 1560);
    Time::SetTimeScale(0.5f);
    // 0.1 seconds at scale 0.5 gives the delta of 0.05 checked below.
    a.Frame(0.1);
    Random::Seed(99);
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    EXPECT_EQ(engine::Scene::Active(), &a.ActiveScene());
  }
  EXPECT_EQ(engine::Scene::Active(), nullptr);
  World b(Sized(600, 1000), 7);
  EXPECT_EQ(Screen::Width(), 600) << "the project's size, not the last world's window";
  EXPECT_EQ(Screen::Height(), 1000);
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_EQ(Time::FrameCount(), 0);
  // Both worlds were given seed 7, so the draws match only if the reseeding with 99 went away with
  // the first world.
  EXPECT_EQ(Draws(), first) << "the generator starts at the world's seed, not where the last run left it";
  EXPECT_EQ(engine::Scene::Active(), &b.ActiveScene());
  Screen::SetSize(100, 200);
  // Goes back to the size in this world's settings, 600, and not to the fallback of 540.
  Screen::ResetSize();
  EXPECT_EQ(Screen::Width(), 600);
}

TEST(RunState, WithoutAWorldTheFacadesFallBackOrRefuse) {
  // A world still alive here would make every check below meaningless, so the test stops at once.
  ASSERT_FALSE(engine::Services::Exists());
  EXPECT_EQ(Screen::Width(), 540);
  EXPECT_EQ(Screen::Height(), 960);
  EXPECT_EQ(Time::DeltaTime(), 0);
  EXPECT_EQ(Time::TimeScale(), 1);
  EXPECT_EQ(engine::Scene::Active(), nullptr);
  // Resetting without a world is quietly accepted, while the setters below throw.
  EXPECT_NO_THROW(Screen::ResetSize());
  EXPECT_THROW(Screen::SetSize(720, 1560), engine::Error);
  EXPECT_THROW(Random::Range(0, 10), engine::Error);
  EXPECT_THROW(Random::Seed(1), engine::Error);
  EXPECT_THROW(Time::SetTimeScale(2), engine::Error);
  World w;
  // A world now exists, so it is the zero width that is refused.
  EXPECT_THROW(Screen::SetSize(0, 960), engine::Error);
}

TEST(RunState, TheTimeScaleScalesTheClockAndZeroPauses) {
  World w;
  Time::SetTimeScale(2);
  // 0.25 seconds at scale 2 advances the clock by 0.5, where it must stay through the paused
  // frames.
  w.Frame(0.25);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.5f);
  EXPECT_DOUBLE_EQ(Time::Now(), 0.5);
  // Negative, NaN and infinite scales are stored as 0, so each of the four pauses the world just
  // as 0 does.
  for (float bad : {-1.f, 0.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    Time::SetTimeScale(bad);
    EXPECT_EQ(Time::TimeScale(), 0) << bad;
    w.Frame(0.25);
    EXPECT_EQ(Time::DeltaTime(), 0) << bad;
  }
  EXPECT_DOUBLE_EQ(Time::Now(), 0.5) << "a paused world's time stands";
  // One frame at scale 2 and four paused ones.
  EXPECT_EQ(Time::FrameCount(), 5) << "its frames still count";
}

TEST(RunState, AWorldInsideAnotherHandsItsStateBackWhenItEnds) {
  World outer(Sized(540, 960), 1);
  Screen::SetSize(720, 1560);
  {
    World inner(Sized(300, 600), 2);
    EXPECT_EQ(&World::Current(), &inner);
    EXPECT_EQ(Screen::Width(), 300);
    EXPECT_EQ(engine::Scene::Active(), &inner.ActiveScene());
  }
  EXPECT_EQ(&World::Current(), &outer);
  // The outer world's changed width, not the 540 of its settings: its state was kept while the
  // inner one ran.
  EXPECT_EQ(Screen::Width(), 720);
  EXPECT_EQ(engine::Scene::Active(), &outer.ActiveScene());

  // One that ends out of turn leaves the newer one current, and no trace once both are gone.
  auto first = std::make_unique<World>();
  auto second = std::make_unique<World>();
  // The older of the two goes first, while the newer is current.
  first.reset();
  EXPECT_EQ(&World::Current(), second.get());
  second.reset();
  // Current must step past the world that already ended and return to the outer one.
  EXPECT_EQ(&World::Current(), &outer);
}

}  // namespace
