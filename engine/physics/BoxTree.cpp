#include "engine/physics/BoxTree.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Boxes per leaf: a few, read one after the other, cost less than more nodes.
constexpr int32_t kLeafSize = 4;

void Grow(float lo[3], float hi[3], const float* l, const float* h) {
  for (int a = 0; a < 3; ++a) {
    lo[a] = std::min(lo[a], l[a]);
    hi[a] = std::max(hi[a], h[a]);
  }
}

// Spread the low 10 bits of v to every third bit.
uint32_t Spread(uint32_t v) {
  v &= 0x3FF;
  v = (v | (v << 16)) & 0x030000FF;
  v = (v | (v << 8)) & 0x0300F00F;
  v = (v | (v << 4)) & 0x030C30C3;
  v = (v | (v << 2)) & 0x09249249;
  return v;
}

}  // namespace

int32_t& BoxTree::GrowSlots(uint32_t id) {
  slots_.resize(std::max<size_t>(id + 1, slots_.size() * 2), kAbsent);
  return slots_[id];
}

void BoxTree::Add(const BoxEntry& e) {
  SlotOf(e.id) = -2 - static_cast<int32_t>(loose_.size());
  loose_.push_back(e);
}

void BoxTree::Remove(uint32_t id) {
  if (id >= slots_.size()) return;
  const int32_t s = slots_[id];
  slots_[id] = kAbsent;
  if (s >= 0) {
    // The box stays in its leaf's bounds until the next build.
    items_[static_cast<size_t>(s)].id = kGap;
    ++gaps_;
  } else if (s <= -2) {
    const size_t i = static_cast<size_t>(-2 - s);
    if (i + 1 != loose_.size()) {
      loose_[i] = loose_.back();
      slots_[loose_[i].id] = s;
    }
    loose_.pop_back();
  }
}

void BoxTree::GrowBounds(float lo[3], float hi[3]) const {
  if (!nodes_.empty()) Grow(lo, hi, nodes_[0].lo, nodes_[0].hi);
  for (const BoxEntry& e : loose_) Grow(lo, hi, e.lo, e.hi);
}

void BoxTree::Tidy() {
  const size_t inTree = items_.size() - gaps_;
  // Building costs about n log n; these shares keep it a few times the cost of
  // the changes that call for it. A build costs about four steps of refitting
  // every box; groups that move together (hair on a turning head) keep their
  // tree's shape, so refits wait for a build over many such steps.
  if (loose_.size() > 8 + inTree / 8 || gaps_ > 16 + inTree / 4 || refits_ > 64 + 32 * inTree) Build();
  else if (!dirtyNodes_.empty()) Refit();
}

void BoxTree::Refit() {
  // Mark the nodes above the moved leaves, then give each marked node its
  // bounds again, children before parents (children sit after their parents).
  for (size_t i = 0; i < dirtyNodes_.size(); ++i) {
    const int32_t p = nodes_[static_cast<size_t>(dirtyNodes_[i])].parent;
    if (p >= 0 && !nodes_[static_cast<size_t>(p)].dirty) {
      nodes_[static_cast<size_t>(p)].dirty = true;
      dirtyNodes_.push_back(p);
    }
  }
  // Many marked nodes (a whole turning group): one pass over all nodes
  // costs less than sorting the marks.
  if (dirtyNodes_.size() * 8 > nodes_.size()) {
    for (size_t k = nodes_.size(); k-- > 0;)
      if (nodes_[k].dirty) RefitNode(static_cast<int32_t>(k));
  } else {
    std::sort(dirtyNodes_.begin(), dirtyNodes_.end(), std::greater<>());
    for (int32_t k : dirtyNodes_) RefitNode(k);
  }
  dirtyNodes_.clear();
}

void BoxTree::RefitNode(int32_t k) {
  Node& n = nodes_[static_cast<size_t>(k)];
  detail::MakeEmpty(n.lo, n.hi);
  if (n.count == 0) {
    for (int32_t c = n.first; c < n.first + 2; ++c) Grow(n.lo, n.hi, nodes_[static_cast<size_t>(c)].lo, nodes_[static_cast<size_t>(c)].hi);
  } else {
    for (int32_t i = n.first; i < n.first + n.count; ++i) {
      const BoxEntry& e = items_[static_cast<size_t>(i)];
      if (e.id != kGap) Grow(n.lo, n.hi, e.lo, e.hi);
    }
  }
  n.dirty = false;
}

void BoxTree::Build() {
  // The boxes in the order of their centres along a space-filling curve (a
  // 10-bit grid per axis over the centres' bounds, bits interleaved), sorted
  // by radix: linear in the count, and boxes near each other end up near each
  // other in memory and in the tree. A box is named by its place in the tree's
  // boxes followed by the waiting ones.
  const size_t inTree = items_.size();
  auto source = [&](size_t i) -> const BoxEntry& { return i < inTree ? items_[i] : loose_[i - inTree]; };
  const size_t all = inTree + loose_.size();
  float clo[3], chi[3];
  detail::MakeEmpty(clo, chi);
  for (size_t i = 0; i < all; ++i) {
    const BoxEntry& e = source(i);
    if (e.id == kGap) continue;
    const float c[3] = {e.lo[0] + e.hi[0], e.lo[1] + e.hi[1], e.lo[2] + e.hi[2]};  // twice the centre
    Grow(clo, chi, c, c);
  }
  // One scale for all axes: the grid's cells are cubes.
  float scale = 1023.0f / std::max({chi[0] - clo[0], chi[1] - clo[1], chi[2] - clo[2]});
  if (!std::isfinite(scale)) scale = 0;
  // Curve position in the high half, the box's name in the low half.
  std::vector<uint64_t>& keys = keys_;
  std::vector<uint64_t>& spare = spareKeys_;
  keys.clear();
  for (size_t i = 0; i < all; ++i) {
    const BoxEntry& e = source(i);
    if (e.id == kGap) continue;
    uint32_t code = 0;
    for (int a = 0; a < 3; ++a) {
      const float q = (e.lo[a] + e.hi[a] - clo[a]) * scale;
      const uint32_t cell = q > 0 ? static_cast<uint32_t>(std::min(q, 1023.0f)) : 0;
      code |= Spread(cell) << a;
    }
    keys.push_back((uint64_t(code) << 32) | i);
  }
  const size_t n = keys.size();
  spare.resize(n);
  for (int shift = 32; shift < 62; shift += 10) {
    size_t start[1025] = {};
    for (uint64_t k : keys) ++start[((k >> shift) & 1023) + 1];
    for (int d = 0; d < 1024; ++d) start[d + 1] += start[d];
    for (uint64_t k : keys) spare[start[(k >> shift) & 1023]++] = k;
    keys.swap(spare);
  }
  std::vector<BoxEntry>& sorted = spareItems_;
  sorted.resize(n);
  for (size_t i = 0; i < n; ++i) {
    sorted[i] = source(static_cast<uint32_t>(keys[i]));
    SlotOf(sorted[i].id) = static_cast<int32_t>(i);
  }
  items_.swap(sorted);
  loose_.clear();
  nodes_.clear();
  dirtyNodes_.clear();
  gaps_ = refits_ = 0;
  itemNode_.resize(n);
  if (n > 0) {
    nodes_.reserve(2 * (n / kLeafSize + 1));
    nodes_.push_back({});
    nodes_[0].parent = -1;
    BuildNode(0, 0, static_cast<int32_t>(n));
  }
}

void BoxTree::BuildNode(int32_t node, int32_t first, int32_t count) {
  // Split the run of boxes in two, then bound each node by its children.
  nodes_[static_cast<size_t>(node)].dirty = false;
  if (count <= kLeafSize) {
    Node& n = nodes_[static_cast<size_t>(node)];
    n.first = first;
    n.count = count;
    detail::MakeEmpty(n.lo, n.hi);
    for (int32_t i = first; i < first + count; ++i) {
      const BoxEntry& e = items_[static_cast<size_t>(i)];
      Grow(n.lo, n.hi, e.lo, e.hi);
      itemNode_[static_cast<size_t>(i)] = node;
    }
    return;
  }
  // Split where the highest bit of the curve position that differs in the
  // run changes (both halves stay compact in space); by count where all are equal.
  const uint64_t* keys = keys_.data() + first;
  const uint32_t a = static_cast<uint32_t>(keys[0] >> 32), b = static_cast<uint32_t>(keys[count - 1] >> 32);
  int32_t half = count / 2;
  if (a != b) {
    const uint32_t bit = uint32_t(1) << (31 - __builtin_clz(a ^ b));
    // The first item with the bit set: the run is sorted, so they come last.
    half = static_cast<int32_t>(std::partition_point(keys, keys + count, [&](uint64_t k) {
                                  return (static_cast<uint32_t>(k >> 32) & bit) == 0;
                                }) - keys);
  }
  const int32_t left = static_cast<int32_t>(nodes_.size());
  nodes_.push_back({});
  nodes_.push_back({});
  nodes_[static_cast<size_t>(left)].parent = node;
  nodes_[static_cast<size_t>(left) + 1].parent = node;
  BuildNode(left, first, half);
  BuildNode(left + 1, first + half, count - half);
  Node& n = nodes_[static_cast<size_t>(node)];
  n.first = left;
  n.count = 0;
  detail::MakeEmpty(n.lo, n.hi);
  for (int32_t c = left; c < left + 2; ++c) Grow(n.lo, n.hi, nodes_[static_cast<size_t>(c)].lo, nodes_[static_cast<size_t>(c)].hi);
}

}  // namespace engine
