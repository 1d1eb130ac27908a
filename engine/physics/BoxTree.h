#pragma once
// The broadphase of one kind of collider (triggers, or solid colliders): a
// bounding-volume tree over their world boxes, answering which boxes meet a
// box (the contact search) or may meet a ray segment (ray casts).
//
// The tree is built in bulk: the boxes sorted by radix along a space-filling
// curve through their centres, each run split where the curve's highest
// differing bit changes. That is linear in the boxes and reads memory in
// order, so placing many colliders in one step costs about the same per
// collider at any count. Between builds a
// moved box is refitted where it is (the nodes above it get their bounds again
// once per step, in Tidy), a new box waits in a short list that searches read
// one by one, and a removed box only leaves a gap. Tidy builds the tree again
// once the waiting boxes, the gaps or the refits grow past a share of it.
//
// Internal to engine/physics; nothing here knows Bullet.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

class Object;
struct PhysicsBody;

// One collider's box with what the contact search needs without reading the body.
struct BoxEntry {
  float lo[3] = {0, 0, 0};  // the exact world box; touching boxes meet
  float hi[3] = {0, 0, 0};
  uint32_t id = 0;          // the body's id (unique among the registered bodies)
  uint32_t serial = 0;      // the body's registration order
  PhysicsBody* body = nullptr;
  const Object* object = nullptr;
  bool alignedBox = false;  // a box square to the world axes: the box is its volume
  bool moved = false;       // placed since the last contact search
};

class BoxTree {
 public:
  // Add the box of an id not in the tree.
  void Add(const BoxEntry& e);
  // Give an id in the tree a new box (and aligned flag), marked moved.
  void Move(uint32_t id, const float lo[3], const float hi[3], bool alignedBox) {
    const int32_t s = SlotOf(id);
    BoxEntry& e = s <= -2 ? loose_[static_cast<size_t>(-2 - s)] : items_[static_cast<size_t>(s)];
    e.lo[0] = lo[0], e.lo[1] = lo[1], e.lo[2] = lo[2];
    e.hi[0] = hi[0], e.hi[1] = hi[1], e.hi[2] = hi[2];
    e.alignedBox = alignedBox;
    e.moved = true;
    if (s < 0) return;
    // Its leaf is refitted at the next Tidy.
    ++refits_;
    Node& leaf = nodes_[static_cast<size_t>(itemNode_[static_cast<size_t>(s)])];
    if (!leaf.dirty) {
      leaf.dirty = true;
      dirtyNodes_.push_back(itemNode_[static_cast<size_t>(s)]);
    }
  }
  // Take an id out, if it is in.
  void Remove(uint32_t id);
  // Return the entry of an id in the tree.
  BoxEntry& At(uint32_t id) {
    const int32_t s = SlotOf(id);
    return s >= 0 ? items_[static_cast<size_t>(s)] : loose_[static_cast<size_t>(-2 - s)];
  }
  // Refit the nodes above moved boxes, or build again when due. Searches see
  // moved boxes only after Tidy.
  void Tidy();
  // Return how many boxes are in.
  size_t Size() const { return items_.size() - gaps_ + loose_.size(); }

  // Grow [lo, hi] by the bounds of every box in the tree (after Tidy).
  void GrowBounds(float lo[3], float hi[3]) const;
  // Return whether every box is in the tree (none waits for a build).
  bool Built() const { return loose_.empty(); }
  // Call f(x, y) once for every two boxes of a built tree that meet: one
  // walk of the tree against itself, about linear in the boxes and pairs.
  template <class F>
  void Pairs(F&& f) {
    if (!nodes_.empty()) SelfPairs(0, f);
  }
  // Call f(x, y) for every box x of built tree a and box y of built tree b that meet.
  template <class F>
  static void PairsAcross(BoxTree& a, BoxTree& b, F&& f) {
    if (!a.nodes_.empty() && !b.nodes_.empty()) CrossPairs(a, 0, b, 0, f);
  }
  // Call f(entry) for every box meeting [lo, hi] (touching counts).
  template <class F>
  void Overlapping(const float lo[3], const float hi[3], F&& f);
  // Call f(entry) for every box the segment from `from` to `to` passes within `pad` of.
  template <class F>
  void AlongSegment(const float from[3], const float to[3], float pad, F&& f);

 private:
  static constexpr uint32_t kGap = 0xFFFFFFFFu;  // the id of a removed box
  static constexpr int32_t kAbsent = -1;
  struct Node {
    float lo[3], hi[3];
    int32_t first;   // leaf: first item; inner node: left child (the right one follows it)
    int32_t count;   // leaf: item count; inner node: 0
    int32_t parent;  // -1 at the root
    bool dirty;      // its bounds wait for Tidy
  };

  // Slot of an id: >= 0 an item of the tree, <= -2 a waiting box (-2 - index), -1 absent.
  int32_t& SlotOf(uint32_t id) { return id < slots_.size() ? slots_[id] : GrowSlots(id); }
  int32_t& GrowSlots(uint32_t id);
  void Build();
  void BuildNode(int32_t node, int32_t first, int32_t count);
  void Refit();
  void RefitNode(int32_t node);
  template <class Near, class F>
  void Search(Near&& near, F&& f);
  template <class F>
  void SelfPairs(int32_t node, F& f);
  template <class F>
  static void CrossPairs(BoxTree& a, int32_t na, BoxTree& b, int32_t nb, F& f);

  std::vector<BoxEntry> items_;     // the boxes of the tree, leaf by leaf
  std::vector<int32_t> itemNode_;   // the leaf of each item
  std::vector<Node> nodes_;
  std::vector<BoxEntry> loose_;     // added since the last build
  std::vector<int32_t> slots_;      // by id
  std::vector<int32_t> dirtyNodes_;
  std::vector<int32_t> stack_;
  std::vector<BoxEntry> spareItems_;  // scratch of Build
  std::vector<uint64_t> keys_, spareKeys_;
  size_t gaps_ = 0;     // removed items still in the tree
  size_t refits_ = 0;   // moved items since the last build
};

namespace detail {
// Make [lo, hi] the empty box: growing it by any box gives that box.
inline void MakeEmpty(float lo[3], float hi[3]) {
  for (int a = 0; a < 3; ++a) {
    lo[a] = std::numeric_limits<float>::infinity();
    hi[a] = -std::numeric_limits<float>::infinity();
  }
}

inline bool BoxesMeet(const float alo[3], const float ahi[3], const float blo[3], const float bhi[3]) {
  return !(alo[0] > bhi[0] || ahi[0] < blo[0] || alo[1] > bhi[1] || ahi[1] < blo[1] || alo[2] > bhi[2] ||
           ahi[2] < blo[2]);
}

// Return where (0 to 1) the segment from `from` to `to` leaves the box grown
// by `pad`, or -1 if it misses the box.
inline float SegmentExit(const float from[3], const float to[3], const float lo[3], const float hi[3], float pad) {
  float t0 = 0, t1 = 1;
  for (int a = 0; a < 3; ++a) {
    const float l = lo[a] - pad, h = hi[a] + pad, d = to[a] - from[a];
    if (d == 0) {
      if (!(from[a] >= l && from[a] <= h)) return -1;
      continue;
    }
    float ta = (l - from[a]) / d, tb = (h - from[a]) / d;
    if (ta > tb) std::swap(ta, tb);
    if (ta > t0) t0 = ta;
    if (tb < t1) t1 = tb;
    if (!(t0 <= t1)) return -1;
  }
  return t1;
}

// Return whether the segment from `from` to `to` passes through the box grown by `pad`.
inline bool SegmentMeetsBox(const float from[3], const float to[3], const float lo[3], const float hi[3], float pad) {
  return SegmentExit(from, to, lo, hi, pad) >= 0;
}
}  // namespace detail

template <class Near, class F>
void BoxTree::Search(Near&& near, F&& f) {
  if (!nodes_.empty()) {
    // Nodes are tested before they are stacked: the stack holds nodes met.
    stack_.clear();
    if (near(nodes_[0].lo, nodes_[0].hi)) stack_.push_back(0);
    while (!stack_.empty()) {
      const Node& n = nodes_[static_cast<size_t>(stack_.back())];
      stack_.pop_back();
      if (n.count == 0) {
        const Node& right = nodes_[static_cast<size_t>(n.first) + 1];
        if (near(right.lo, right.hi)) stack_.push_back(n.first + 1);
        const Node& left = nodes_[static_cast<size_t>(n.first)];
        if (near(left.lo, left.hi)) stack_.push_back(n.first);
        continue;
      }
      for (int32_t i = n.first; i < n.first + n.count; ++i) {
        BoxEntry& e = items_[static_cast<size_t>(i)];
        if (e.id != kGap && near(e.lo, e.hi)) f(e);
      }
    }
  }
  for (BoxEntry& e : loose_)
    if (near(e.lo, e.hi)) f(e);
}

template <class F>
void BoxTree::SelfPairs(int32_t node, F& f) {
  const Node& n = nodes_[static_cast<size_t>(node)];
  if (n.count == 0) {
    SelfPairs(n.first, f);
    SelfPairs(n.first + 1, f);
    CrossPairs(*this, n.first, *this, n.first + 1, f);
    return;
  }
  for (int32_t i = n.first; i < n.first + n.count; ++i)
    for (int32_t j = i + 1; j < n.first + n.count; ++j) {
      BoxEntry& x = items_[static_cast<size_t>(i)];
      BoxEntry& y = items_[static_cast<size_t>(j)];
      if (x.id != kGap && y.id != kGap && detail::BoxesMeet(x.lo, x.hi, y.lo, y.hi)) f(x, y);
    }
}

template <class F>
void BoxTree::CrossPairs(BoxTree& a, int32_t na, BoxTree& b, int32_t nb, F& f) {
  const Node& x = a.nodes_[static_cast<size_t>(na)];
  const Node& y = b.nodes_[static_cast<size_t>(nb)];
  if (!detail::BoxesMeet(x.lo, x.hi, y.lo, y.hi)) return;
  if (x.count > 0 && y.count > 0) {
    for (int32_t i = x.first; i < x.first + x.count; ++i) {
      BoxEntry& p = a.items_[static_cast<size_t>(i)];
      if (p.id == kGap || !detail::BoxesMeet(p.lo, p.hi, y.lo, y.hi)) continue;
      for (int32_t j = y.first; j < y.first + y.count; ++j) {
        BoxEntry& q = b.items_[static_cast<size_t>(j)];
        if (q.id != kGap && detail::BoxesMeet(p.lo, p.hi, q.lo, q.hi)) f(p, q);
      }
    }
    return;
  }
  // Open the inner node (the one of the larger box when both are).
  auto volume = [](const Node& n) { return (n.hi[0] - n.lo[0]) * (n.hi[1] - n.lo[1]) * (n.hi[2] - n.lo[2]); };
  if (x.count > 0 || (y.count == 0 && volume(y) > volume(x))) {
    CrossPairs(a, na, b, y.first, f);
    CrossPairs(a, na, b, y.first + 1, f);
  } else {
    CrossPairs(a, x.first, b, nb, f);
    CrossPairs(a, x.first + 1, b, nb, f);
  }
}

template <class F>
void BoxTree::Overlapping(const float lo[3], const float hi[3], F&& f) {
  Search([&](const float* l, const float* h) { return detail::BoxesMeet(l, h, lo, hi); }, f);
}

template <class F>
void BoxTree::AlongSegment(const float from[3], const float to[3], float pad, F&& f) {
  Search([&](const float* l, const float* h) { return detail::SegmentMeetsBox(from, to, l, h, pad); }, f);
}

}  // namespace engine
