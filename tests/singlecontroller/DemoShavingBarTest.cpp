// The all-in-one salon's shaving bar follows how the stage was played: the
// real "Demo" scene played headless by the bot at two skill levels.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/ContentTree.h"
#include "tests/support/SimRun.h"

namespace {

struct Shaved {
  int left = -1;    // side-hair strands left, from the score bars' debug line
  std::string bar;  // what the end menu's shaving bar shows
};

Shaved PlayDemo(const std::string& skill, int seed) {
  salon::test::TempDir dir("-" + skill + std::to_string(seed));
  const salon::test::SimRun r =
      salon::test::RunSim(dir.Root(), "--scene Demo --autoplay --skill " + skill + " --seed " + std::to_string(seed));
  Shaved s;
  EXPECT_EQ(r.status, 0) << skill << " seed " << seed;
  const auto left = r.Debug("cheveux restant : ");
  if (left.size() == 1) s.left = std::stoi(left[0]);
  const auto screens = r.Of("screen");
  if (!screens.empty())
    for (const auto& t : screens.back()["texts"])
      if (t["path"] == "Canvas/Menu Fin/Panel/Row1/Percent") s.bar = t["text"];
  return s;
}

TEST(DemoShavingBar, ACarefulShaveFillsItAndANovicesShowsLess) {
  for (int seed : {1, 2}) {
    const Shaved perfect = PlayDemo("perfect", seed);
    const Shaved novice = PlayDemo("novice", seed);
    // Fewer than 10 strands left is the full bar.
    EXPECT_LT(perfect.left, 10) << "seed " << seed;
    EXPECT_EQ(perfect.bar, "100%") << "seed " << seed;
    EXPECT_GT(novice.left, perfect.left) << "seed " << seed;
    ASSERT_FALSE(novice.bar.empty()) << "seed " << seed;
    EXPECT_LT(std::stoi(novice.bar), 100) << "seed " << seed << ": the novice's bar shows " << novice.bar;
  }
}

}  // namespace
