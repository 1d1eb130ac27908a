/*
 * Draws from the engine's static random generator to check the ends of its ranges and that a seed
 * repeats its draws. Each test makes a World first, because the generator belongs to the current
 * one, and then seeds it so that the outcome is fixed.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/runtime/Random.h"
#include "engine/world/World.h"

using engine::Random;

namespace {

TEST(Random, IntegersExcludeTheUpperEndAndFloatsIncludeBoth) {
  engine::World world;
  Random::Seed(3);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    float f = Random::Range(0.25f, 0.5f);
    ASSERT_GE(f, 0.25f);
    ASSERT_LE(f, 0.5f);
  }
  // The five are -2, -1, 0, 1 and 2.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(Random::Range(0, 1), 0);
  EXPECT_EQ(Random::Range(4, 4), 4);  // empty range gives its start
  EXPECT_EQ(Random::Range(1.0f, 1.0f), 1.0f);
}

TEST(Random, TheSameSeedRepeatsTheSameDraws) {
  engine::World world;
  auto draw = [] {
    std::vector<float> v;
    for (int i = 0; i < 10; ++i) v.push_back(Random::Range(0.0f, 1.0f) + static_cast<float>(Random::Range(0, 100)));
    return v;
  };
  Random::Seed(42);
  auto a = draw();
  Random::Seed(42);
  EXPECT_EQ(a, draw());
}

}  // namespace
