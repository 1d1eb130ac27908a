#include "engine/physics/BoxTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

using namespace engine;

namespace {

// A box tree and the same boxes in a plain map, changed alike at random:
// adds (one by one and in bulk), moves small and far, removals, with Tidy in
// between as the physics step calls it. Every search must match the plain
// answer, whether the tree was built, refitted or has boxes waiting.
class BoxTreeTest : public ::testing::Test {
 protected:
  BoxEntry RandomBox(uint32_t id) {
    BoxEntry e;
    e.id = id;
    e.serial = id + 1;
    for (int a = 0; a < 3; ++a) {
      const float c = Uniform(-20, 20), half = Uniform(0.05f, 1.5f);
      e.lo[a] = c - half;
      e.hi[a] = c + half;
    }
    // Some flat boxes (touching counts) and some on a grid, touching their neighbours.
    if (rng() % 8 == 0) e.hi[1] = e.lo[1];
    if (rng() % 8 == 0) {
      for (int a = 0; a < 3; ++a) {
        e.lo[a] = std::floor(e.lo[a]);
        e.hi[a] = e.lo[a] + 1;
      }
    }
    return e;
  }
  float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }

  void Add(uint32_t id) {
    BoxEntry e = RandomBox(id);
    tree.Add(e);
    plain[id] = e;
  }
  void Move(uint32_t id, float by) {
    BoxEntry e = plain[id];
    for (int a = 0; a < 3; ++a) {
      const float d = Uniform(-by, by);
      e.lo[a] += d;
      e.hi[a] += d;
    }
    tree.Move(id, e.lo, e.hi, e.alignedBox);
    e.moved = true;
    plain[id] = e;
  }
  void Remove(uint32_t id) {
    tree.Remove(id);
    plain.erase(id);
  }

  void ExpectSearchesMatch() {
    for (int q = 0; q < 20; ++q) {
      BoxEntry box = RandomBox(0);
      std::set<uint32_t> got, want;
      tree.Overlapping(box.lo, box.hi, [&](BoxEntry& e) { EXPECT_TRUE(got.insert(e.id).second) << "twice: " << e.id; });
      for (const auto& [id, e] : plain)
        if (detail::BoxesMeet(e.lo, e.hi, box.lo, box.hi)) want.insert(id);
      ASSERT_EQ(got, want);
      // A segment finds at least every box it passes through.
      const float from[3] = {Uniform(-25, 25), Uniform(-25, 25), Uniform(-25, 25)};
      const float to[3] = {Uniform(-25, 25), Uniform(-25, 25), Uniform(-25, 25)};
      std::set<uint32_t> along;
      tree.AlongSegment(from, to, 0.02f, [&](BoxEntry& e) { along.insert(e.id); });
      for (const auto& [id, e] : plain) {
        if (detail::SegmentMeetsBox(from, to, e.lo, e.hi, 0.01f)) {
          EXPECT_TRUE(along.count(id)) << id;
        }
      }
    }
    ASSERT_EQ(tree.Size(), plain.size());
    if (tree.Built()) {
      std::set<std::pair<uint32_t, uint32_t>> got, want;
      tree.Pairs([&](BoxEntry& x, BoxEntry& y) {
        EXPECT_TRUE(got.insert(std::minmax(x.id, y.id)).second) << "pair twice";
      });
      for (auto i = plain.begin(); i != plain.end(); ++i)
        for (auto j = std::next(i); j != plain.end(); ++j)
          if (detail::BoxesMeet(i->second.lo, i->second.hi, j->second.lo, j->second.hi)) want.insert({i->first, j->first});
      ASSERT_EQ(got, want);
    }
  }

  std::mt19937 rng{7};
  BoxTree tree;
  std::map<uint32_t, BoxEntry> plain;
};

TEST_F(BoxTreeTest, SearchesMatchEveryBoxThroughAddsMovesAndRemovals) {
  uint32_t next = 0;
  for (int i = 0; i < 300; ++i) Add(next++);  // a bulk placement
  tree.Tidy();
  ASSERT_TRUE(tree.Built());
  ExpectSearchesMatch();
  for (int round = 0; round < 60; ++round) {
    const int changes = static_cast<int>(rng() % 40);
    for (int c = 0; c < changes; ++c) {
      const int what = static_cast<int>(rng() % 10);
      if (what < 2 || plain.empty()) {
        Add(next++);
      } else {
        auto it = plain.begin();
        std::advance(it, static_cast<long>(rng() % plain.size()));
        if (what < 7) Move(it->first, 0.5f);
        else if (what < 8) Move(it->first, 30);
        else Remove(it->first);
      }
    }
    // Searches before Tidy see boxes waiting to join; moved boxes are refitted at Tidy.
    tree.Tidy();
    ExpectSearchesMatch();
  }
}

TEST_F(BoxTreeTest, PairsAcrossTwoTreesMatchEveryTwoBoxesThatMeet) {
  BoxTree other;
  std::map<uint32_t, BoxEntry> otherBoxes;
  for (uint32_t id = 0; id < 200; ++id) Add(id);
  for (uint32_t id = 200; id < 350; ++id) {
    BoxEntry e = RandomBox(id);
    other.Add(e);
    otherBoxes[id] = e;
  }
  tree.Tidy();
  other.Tidy();
  for (int i = 0; i < 20; ++i) Move(static_cast<uint32_t>(i), 2);  // refitted, not rebuilt
  tree.Tidy();
  std::set<std::pair<uint32_t, uint32_t>> got, want;
  BoxTree::PairsAcross(tree, other, [&](BoxEntry& x, BoxEntry& y) {
    EXPECT_LT(x.id, 200u);
    EXPECT_TRUE(got.insert({x.id, y.id}).second) << "pair twice";
  });
  for (const auto& [i, a] : plain)
    for (const auto& [j, b] : otherBoxes)
      if (detail::BoxesMeet(a.lo, a.hi, b.lo, b.hi)) want.insert({i, j});
  EXPECT_EQ(got, want);
  EXPECT_FALSE(want.empty());
}

TEST_F(BoxTreeTest, AnEmptyTreeAndOneWithOnlyRemovedBoxesFindNothing) {
  const float lo[3] = {-100, -100, -100}, hi[3] = {100, 100, 100};
  int found = 0;
  tree.Tidy();
  tree.Overlapping(lo, hi, [&](BoxEntry&) { ++found; });
  for (uint32_t id = 0; id < 50; ++id) Add(id);
  tree.Tidy();
  for (uint32_t id = 0; id < 50; ++id) Remove(id);
  tree.Overlapping(lo, hi, [&](BoxEntry&) { ++found; });
  tree.Pairs([&](BoxEntry&, BoxEntry&) { ++found; });
  tree.Tidy();
  tree.Overlapping(lo, hi, [&](BoxEntry&) { ++found; });
  EXPECT_EQ(found, 0);
  EXPECT_EQ(tree.Size(), 0u);
}

}  // namespace
