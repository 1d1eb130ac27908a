// A group: the solid colliders of the engine's types on the children of one
// object (the hair pieces of a hair set on a turning head). When no member's
// own placement or volume changed and a box around all of them, carried along
// by the parent, meets no trigger, the group rests: its members are neither
// placed nor in the solid broadphase, and their objects are not read, until
// the box meets a trigger, a member changes or a ray may reach them. Solid
// colliders only pair with triggers, so a resting member has no contact, as
// exact placement would find too.

#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/BoxTree.h"
#include "engine/runtime/Error.h"

namespace engine {

namespace {

// Parents with fewer solid colliders than this keep them placed one by one.
constexpr size_t kGroupMin = 8;
// A parent's world matrix fits its frame when each column is the rotation's
// times the scale to this share of the scale; the group's world box is padded
// by this share of the size of its coordinates, several times what both
// frames' misfit and float rounding can move a member's box.
constexpr float kFrameFit = 4e-6f;
constexpr float kBoxPad = 1e-4f;
// Beyond this a group's coordinates are left to exact placement.
constexpr float kFarthest = 1e30f;

bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
bool SameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }
float MaxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
float Sum(Vec3 v) { return v.x + v.y + v.z; }

// Return whether the linear part of a world matrix is the rotation r times
// `scale` along its columns, to kFrameFit of each scale.
bool FitsFrame(const Mat4& world, const glm::mat3& r, Vec3 scale) {
  for (int i = 0; i < 3; ++i) {
    const float tol = kFrameFit * scale[i];
    for (int j = 0; j < 3; ++j)
      if (!(std::fabs(world[i][j] - scale[i] * r[i][j]) <= tol)) return false;
  }
  return true;
}

}  // namespace

// Record a member's parent, local placement and volume, as placed.
inline void Physics::Impl::Record(GroupMember& m) const {
  const Watch& w = live[m.slot];
  const Object& o = *m.object;
  m.parent = o.Parent();
  m.position = o.LocalPosition();
  m.rotation = o.LocalRotation();
  m.scale = o.LocalScale();
  m.center = w.center;
  m.size = w.size;
  m.radius = w.radius;
  m.height = w.height;
  m.direction = w.direction;
  m.recorded = true;
}

// Return whether a member's object still has the parent and local placement
// it was last placed with, and its collider the volume (compared as SameVolume does).
inline bool Physics::Impl::Unchanged(const GroupMember& m) {
  const Object& o = *m.object;
  const Collider& c = *m.collider;
  if (!m.recorded || o.Parent() != m.parent || !SameBits(o.LocalPosition(), m.position) ||
      !SameBits(o.LocalRotation(), m.rotation) || !SameBits(o.LocalScale(), m.scale) || c.IsTrigger() ||
      !(c.Center() == m.center))
    return false;
  switch (m.kind) {
    case 0: return static_cast<const BoxCollider&>(c).Size() == m.size;
    case 1: return static_cast<const SphereCollider&>(c).Radius() == m.radius;
    default: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      return cap.Radius() == m.radius && cap.Height() == m.height && cap.Direction() == m.direction;
    }
  }
}

// Return the local matrix of a member's object as Object builds it, from the recorded placement.
inline Mat4 Physics::Impl::LocalMatrix(const GroupMember& m) {
  Mat4 local(1);
  for (int i = 0; i < 3; ++i) local[i] = Vec4(m.local[3 * i], m.local[3 * i + 1], m.local[3 * i + 2], 0);
  local[3] = Vec4(m.position, 1);
  return local;
}

inline void Physics::Impl::MakeLocal(GroupMember& m) {
  const glm::mat3 r = glm::mat3_cast(m.rotation);
  for (int i = 0; i < 3; ++i) {
    const Vec3 col = r[i] * m.scale[i];
    m.local[3 * i] = col.x;
    m.local[3 * i + 1] = col.y;
    m.local[3 * i + 2] = col.z;
  }
}

// For a box member, find the squared lengths x of each world matrix column
// for which Scale and ScaledShape::Near surely keep the shape the body has:
// the half extent is a = fl(k * fl(sqrt(x))) (k half the box's size), within
// (1 +- 2^-24)^2 of k sqrt(x), and Near holds for a in [r - fl(4e-7 r),
// r / (1 - 4e-7 (1 - 2^-24))] (r the kept half extent; the differences are
// exact, the operands being within a factor 2). Worked in double with a
// margin and rounded inwards; outside, the exact test decides.
inline void Physics::Impl::MakeKeep(GroupMember& m) {
  const PhysicsBody& b = *m.body;
  detail::MakeEmpty(m.keepLo, m.keepHi);
  if (m.kind != 0) return;
  constexpr double e = 1.0 / 16777216.0, margin = 1e-9, c = static_cast<double>(4e-7f);
  constexpr double hiFactor = (1 - margin) / ((1 - c * (1 - e)) * (1 + e) * (1 + e));
  constexpr double loFactor = (1 + margin) / ((1 - e) * (1 - e));
  // A double rounded to the nearest float moves by at most 2^-24 of itself.
  constexpr double down = 1 - 7e-8, up = 1 + 7e-8;
  for (int i = 0; i < 3; ++i) {
    const float k = std::fabs(b.shape.size[i]) * 0.5f;
    const float r = b.scaled.half[i];
    if (!(k > 0) || !std::isfinite(k) || !(r > 0) || !std::isfinite(r)) continue;
    const double inverse = 1.0 / k;
    const double hi = r * hiFactor * inverse;
    const float xhi = static_cast<float>(hi * hi * down);
    float xlo = 0;
    if (r > kMin) {
      const double lo = (static_cast<double>(r) - static_cast<double>(4e-7f * r)) * loFactor * inverse;
      xlo = static_cast<float>(lo * lo * up);
    }
    if (!std::isfinite(xhi) || !(xlo <= xhi)) continue;
    m.keepLo[i] = xlo;
    m.keepHi[i] = xhi;
  }
}

// Bring a resting member back into the solid broadphase as it was placed.
inline void Physics::Impl::Rejoin(PhysicsBody& b) {
  solidTree.Add(EntryOf(b));
  b.listed = true;
}

// Wake a resting group: place its members again as each needs.
// `parentMoved`: the parent's stamp changed since the last step (true when
// not known). A member counts as moved as placing it at every check would
// have marked it: when its parent moved since the last step or it changed
// (MarkChanged); otherwise it comes back unmoved, placed again if its parent
// moved while it rested.
[[gnu::noinline]] void Physics::Impl::PlaceMembers(Group& g, bool parentMoved) {
  g.resting = false;
  for (GroupMember& m : g.members) {
    Watch& w = live[m.slot];
    PhysicsBody& b = *m.body;
    w.resting = false;
    const uint64_t stamp = m.object->TransformStamp();
    const bool same = w.placed && SameVolume(w);
    if (same && stamp == w.stamp && !b.shapeStale) {
      Rejoin(b);
      continue;
    }
    const Mat4 world = m.object->LocalToWorld();
    PlaceAside(w, stamp, ShapeOf(w), w.collider->IsTrigger(), world, m.object->Rotation(), m.changed || parentMoved || !same);
    // A placement gone bad keeps the last good one: the one of the last
    // check, when the parent was as then.
    if (!b.listed) {
      const Mat4 before = g.previousWorld * LocalMatrix(m);
      if (!PlaceAside(w, w.stamp, b.shape, b.trigger, before, g.previousRotation * m.rotation, false)) Rejoin(b);
    }
    // A placement that did not hold (not finite) is tried again at the next check.
    if (w.stamp != stamp || !SameVolume(w)) Queue(b);
    // A member turned trigger leaves the group; groups found resting this check look again.
    if (b.trigger) {
      newTrigger = true;
      groupsDirty = true;
    }
  }
}

// Mark the members that changed since they were placed, and whether any
// changed or left the group.
inline void Physics::Impl::MarkChanged(Group& g) {
  g.changed = g.defect = false;
  for (GroupMember& m : g.members) {
    m.changed = !Unchanged(m);
    if (!m.changed) continue;
    g.changed = true;
    if (m.object->Parent() != g.parent || m.collider->IsTrigger()) g.defect = true;
  }
  g.memberNews = false;
  g.memberFlags = g.changed;
}

// MarkChanged for a resting group: its members were all unchanged at the
// last check, so only news of a write since can change that.
inline void Physics::Impl::MarkChangedResting(Group& g) {
  if (g.memberNews) {
    MarkChanged(g);
    return;
  }
  g.changed = g.defect = false;
  if (g.memberFlags)
    for (GroupMember& m : g.members) m.changed = false;
  g.memberFlags = false;
}

// Wake a resting group whose members may have left their parent (which may be gone).
inline void Physics::Impl::WakeUnsure(Group& g) {
  bool parentKnown = false;
  for (const GroupMember& m : g.members) parentKnown = parentKnown || m.object->Parent() == g.parent;
  PlaceMembers(g, !parentKnown || g.parent->TransformStamp() != g.stepStamp);
  groupsDirty = true;
}

// Make the group's box in its parent's frame from the members' world
// boxes, all placed from this world matrix and rotation of the parent, and
// record the placements it holds for.
inline void Physics::Impl::MakeBound(Group& g, const Mat4& world, Quat rotation) {
  const Vec3 scale(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2])));
  const glm::mat3 r = glm::mat3_cast(glm::normalize(rotation));
  if (!Finite(scale) || !FitsFrame(world, r, scale)) return;
  const Vec3 t(world[3]);
  Vec3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
  float far = MaxAbs(t);
  for (const GroupMember& m : g.members) {
    const PhysicsBody& b = *m.body;
    const Vec3 bl(b.aabbMin.x(), b.aabbMin.y(), b.aabbMin.z()), bh(b.aabbMax.x(), b.aabbMax.y(), b.aabbMax.z());
    far = std::max({far, MaxAbs(bl), MaxAbs(bh)});
    // The box's centre and half size in the frame: the rotation's inverse is its transpose.
    const Vec3 c = (bl + bh) * 0.5f - t, h = (bh - bl) * 0.5f;
    for (int i = 0; i < 3; ++i) {
      const float ci = r[i][0] * c.x + r[i][1] * c.y + r[i][2] * c.z;
      const float hi_ = std::fabs(r[i][0]) * h.x + std::fabs(r[i][1]) * h.y + std::fabs(r[i][2]) * h.z;
      lo[i] = std::min(lo[i], ci - hi_);
      hi[i] = std::max(hi[i], ci + hi_);
    }
  }
  if (!Finite(lo) || !Finite(hi) || !(far < kFarthest)) return;
  g.lo = lo;
  g.hi = hi;
  g.frameScale = scale;
  g.boundSlack = kBoxPad * (MaxAbs(t) + far);
  g.bounded = true;
  for (GroupMember& m : g.members) Record(m);
}

// Carry the group's box to the parent's world placement; return false when
// the parent's world matrix no longer fits the box's frame. A parent scaled
// alike along its axes since the box was made scales the box about its
// origin (the members' volumes and offsets scale so).
inline bool Physics::Impl::WorldBound(Group& g, const Mat4& world, Quat rotation) {
  if (!std::isfinite(rotation.x + rotation.y + rotation.z + rotation.w)) return false;
  const glm::mat3 r = glm::mat3_cast(glm::normalize(rotation));
  const Vec3 scale(glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2])));
  const float f = scale.x / g.frameScale.x;
  if (!(std::fabs(scale.y / g.frameScale.y - f) <= kFrameFit * f) ||
      !(std::fabs(scale.z / g.frameScale.z - f) <= kFrameFit * f) || !FitsFrame(world, r, scale))
    return false;
  const Vec3 t(world[3]);
  const Vec3 c = (g.lo + g.hi) * (0.5f * f), h = (g.hi - g.lo) * (0.5f * f);
  const float pad = kBoxPad * (MaxAbs(t) + Sum(glm::abs(c)) + Sum(h)) + g.boundSlack * std::max(f, 1.0f);
  for (int i = 0; i < 3; ++i) {
    const float ci = t[i] + r[0][i] * c.x + r[1][i] * c.y + r[2][i] * c.z;
    const float hi_ = std::fabs(r[0][i]) * h.x + std::fabs(r[1][i]) * h.y + std::fabs(r[2][i]) * h.z + pad;
    g.worldLo[i] = ci - hi_;
    g.worldHi[i] = ci + hi_;
    if (!(std::fabs(g.worldLo[i]) < kFarthest && std::fabs(g.worldHi[i]) < kFarthest)) return false;
  }
  return true;
}

inline void Physics::Impl::StartResting(Group& g) {
  for (GroupMember& m : g.members) {
    Leave(*m.body);
    live[m.slot].resting = true;
    MakeLocal(m);
    MakeKeep(m);
  }
  g.resting = true;
}

// Follow what placing the resting members would keep from their world
// scale as the parent moved: the volume their shapes are made from (a
// shape is made again only past float noise, ScaledShape::Near). Return
// false when a member's placement would not be finite.
inline bool Physics::Impl::FollowScale(Group& g, const Mat4& world, Quat rotation) {
  const float w00 = world[0][0], w01 = world[0][1], w02 = world[0][2];
  const float w10 = world[1][0], w11 = world[1][1], w12 = world[1][2];
  const float w20 = world[2][0], w21 = world[2][1], w22 = world[2][2];
  for (GroupMember& m : g.members) {
    // The squared lengths of the columns of the object's world matrix, with
    // glm's operations in glm's order (the position's term only adds a zero).
    const float* l = m.local;
    float x[3];
    for (int i = 0; i < 3; ++i) {
      const float a = l[3 * i], b = l[3 * i + 1], c = l[3 * i + 2];
      const float cx = w00 * a + w10 * b + w20 * c;
      const float cy = w01 * a + w11 * b + w21 * c;
      const float cz = w02 * a + w12 * b + w22 * c;
      x[i] = cx * cx + cy * cy + cz * cz;
    }
    if (x[0] >= m.keepLo[0] && x[0] <= m.keepHi[0] && x[1] >= m.keepLo[1] && x[1] <= m.keepHi[1] &&
        x[2] >= m.keepLo[2] && x[2] <= m.keepHi[2])
      continue;
    PhysicsBody& body = *m.body;
    const Vec3 scale(std::sqrt(x[0]), std::sqrt(x[1]), std::sqrt(x[2]));
    const ScaledShape scaled = Scale(body.shape, scale);
    if (!Finite(scale) || !Finite(scaled.half) || !std::isfinite(scaled.radius + scaled.halfLine)) return false;
    if (!scaled.Near(body.scaled)) {
      body.scaled = scaled;
      body.shapeStale = true;
      MakeKeep(m);
    }
  }
#ifndef NDEBUG
  // The debug build checks one member a check, in turn: its world scale is
  // Object's and its box inside the group's.
  {
    GroupMember& m = g.members[debugTurn++ % g.members.size()];
    PhysicsBody& b = *m.body;
    const Mat4 mw = world * LocalMatrix(m);
    const Vec3 scale(glm::length(Vec3(mw[0])), glm::length(Vec3(mw[1])), glm::length(Vec3(mw[2])));
    if (!Scale(b.shape, scale).Near(b.scaled)) throw Error("a resting member's shape is not followed on " + b.object->Path());
    const Quat r = rotation * m.rotation;
    const Vec3 c = Vec3(mw * Vec4(b.shape.center, 1));
    std::unique_ptr<btCollisionShape> shape(NewShape(b.scaled, nullptr));
    btVector3 lo, hi;
    shape->getAabb(btTransform(btQuaternion(r.x, r.y, r.z, r.w), btVector3(c.x, c.y, c.z)), lo, hi);
    for (int i = 0; i < 3; ++i)
      if (!(lo[i] >= g.worldLo[i] && hi[i] <= g.worldHi[i]))
        throw Error("a resting group's box misses its member " + b.object->Path());
  }
#else
  (void)rotation;
#endif
  return true;
}

// Group the solid colliders of the engine's types by parent again. Groups
// whose members are the same stay as they are; the others are woken first.
[[gnu::noinline]] void Physics::Impl::Regroup() {
  groupsDirty = false;
  std::vector<std::vector<PhysicsBody*>> lists;
  std::vector<Object*> parents;
  std::unordered_map<const Object*, size_t> index;
  if (grouping)
    for (size_t k = 0; k < live.size(); ++k) {
      const Watch& w = live[k];
      Object* parent = w.object->Parent();
      if (w.kind < 0 || w.collider->IsTrigger() || !parent) continue;
      auto [it, fresh] = index.try_emplace(parent, lists.size());
      if (fresh) {
        lists.emplace_back();
        parents.push_back(parent);
      }
      lists[it->second].push_back(bodies[k].get());
    }
  std::vector<Group> next;
  std::vector<bool> taken(lists.size(), false);
  std::vector<uint32_t> have, want;
  for (Group& g : groups) {
    for (GroupMember& m : g.members) {
      m.body->group = -1;
      live[m.body->slot].resting = false;
    }
    if (g.members.empty()) continue;  // its parent may be gone: not read
    auto it = index.find(g.parent);
    bool same = false;
    if (!g.defect && it != index.end() && lists[it->second].size() == g.members.size()) {
      have.clear();
      want.clear();
      for (const GroupMember& m : g.members) have.push_back(m.body->serial);
      for (const PhysicsBody* b : lists[it->second]) want.push_back(b->serial);
      std::sort(have.begin(), have.end());
      std::sort(want.begin(), want.end());
      same = have == want;
    }
    if (same) {
      taken[it->second] = true;
      next.push_back(std::move(g));
    } else if (g.resting) {
      MarkChanged(g);
      WakeUnsure(g);
    }
  }
  for (size_t i = 0; i < lists.size(); ++i) {
    if (taken[i] || lists[i].size() < kGroupMin) continue;
    Group g;
    g.parent = parents[i];
    for (PhysicsBody* b : lists[i]) {
      GroupMember m;
      m.body = b;
      m.object = b->object;
      m.collider = b->collider;
      m.slot = static_cast<uint32_t>(b->slot);
      m.kind = live[b->slot].kind;
      g.members.push_back(m);
    }
    next.push_back(std::move(g));
  }
  groups = std::move(next);
  for (Group& g : groups) g.memberNews = true;
  for (size_t gi = 0; gi < groups.size(); ++gi)
    for (size_t mi = 0; mi < groups[gi].members.size(); ++mi) {
      GroupMember& m = groups[gi].members[mi];
      PhysicsBody& b = *m.body;
      b.group = static_cast<int32_t>(gi);
      b.member = static_cast<uint32_t>(mi);
      m.slot = static_cast<uint32_t>(b.slot);
      live[b.slot].resting = groups[gi].resting;
    }
}

// A collider that leaves takes itself out of its group.
void Physics::Impl::LeaveGroup(PhysicsBody& b) {
  Group& g = groups[static_cast<size_t>(b.group)];
  const size_t i = b.member;
  if (i + 1 != g.members.size()) {
    g.members[i] = g.members.back();
    g.members[i].body->member = static_cast<uint32_t>(i);
  }
  g.members.pop_back();
  b.group = -1;
  live[b.slot].resting = false;
}

// Check every group, after the colliders that do not rest are placed: a
// placed group starts resting when its box meets no trigger and no member
// changed; a resting group rests on while that holds and wakes when not.
// A check for a ray cast starts no group resting.
[[gnu::noinline]] void Physics::Impl::CheckGroups(bool forRay) {
  triggerTree.Tidy();
  float tlo[3], thi[3];
  auto triggerBounds = [&] {
    detail::MakeEmpty(tlo, thi);
    triggerTree.GrowBounds(tlo, thi);
  };
  auto meetsTrigger = [&](const float lo[3], const float hi[3]) {
    if (!detail::BoxesMeet(lo, hi, tlo, thi)) return false;
    bool met = false;
    triggerTree.Overlapping(lo, hi, [&](BoxEntry&) { met = true; });
    return met;
  };
  triggerBounds();
  newTrigger = false;
  for (Group& g : groups) {
    if (g.members.empty()) continue;
    if (g.resting) {
      MarkChangedResting(g);
      if (g.defect) {
        WakeUnsure(g);
        continue;
      }
    } else if (g.members[0].object->Parent() != g.parent) {
      // Its members are placed one by one; a parent none of them is under
      // may be gone and is not read. Grouped again at the next check.
      groupsDirty = true;
      continue;
    }
    const Object& p = *g.parent;
    const uint64_t stamp = p.TransformStamp();
    const Mat4 world = p.LocalToWorld();
    const Quat rotation = p.Rotation();
    g.parentMoved = stamp != g.stepStamp;
    if (g.resting) {
      bool rest = !g.changed && g.bounded;
      if (rest && !WorldBound(g, world, rotation)) {
        rest = g.bounded = false;
        g.changedLately = true;
      }
      if (g.changed) {
        g.bounded = false;
        g.changedLately = true;
      }
      rest = rest && !meetsTrigger(g.worldLo, g.worldHi);
      // Placing the members would follow their world scale when the parent moved.
      if (rest && stamp != g.stamp) rest = FollowScale(g, world, rotation);
      if (!rest) PlaceMembers(g, g.parentMoved);
    } else if (!forRay && !g.failed) {
      // The members are placed from this placement of the parent: the
      // group's box is made from them (a check after members changed or
      // the parent's frame did not fit, as that may go on).
      if (!g.bounded) {
        if (g.changedLately) g.changedLately = false;
        else MakeBound(g, world, rotation);
      }
      if (g.bounded) {
        if (!WorldBound(g, world, rotation)) {
          g.bounded = false;
          g.changedLately = true;
        } else if (!meetsTrigger(g.worldLo, g.worldHi)) {
          MarkChanged(g);
          if (!g.changed) {
            StartResting(g);
          } else {
            g.bounded = false;
            g.changedLately = true;
            groupsDirty = groupsDirty || g.defect;
          }
        }
      }
    }
    g.previousWorld = world;
    g.previousRotation = rotation;
    g.stamp = stamp;
    if (!forRay) g.stepStamp = stamp;
  }
  for (Group& g : groups) g.failed = false;
  // A member turned trigger joined the triggers after some groups were found
  // resting: those its box meets wake.
  if (newTrigger) {
    triggerTree.Tidy();
    triggerBounds();
    for (Group& g : groups)
      if (g.resting && meetsTrigger(g.worldLo, g.worldHi)) PlaceMembers(g, g.parentMoved);
  }
}

// Wake the resting groups a ray needs: those whose box is not inside the
// bounds of what is placed (the ray's end is found from them), then those
// the segment passes near.
[[gnu::noinline]] void Physics::Impl::WakeForRay(float lo[3], float hi[3], bool hitTriggers) {
  for (;;) {
    detail::MakeEmpty(lo, hi);
    solidTree.GrowBounds(lo, hi);
    if (hitTriggers) triggerTree.GrowBounds(lo, hi);
    bool woke = false;
    for (Group& g : groups)
      if (g.resting && !(g.worldLo[0] >= lo[0] && g.worldLo[1] >= lo[1] && g.worldLo[2] >= lo[2] &&
                         g.worldHi[0] <= hi[0] && g.worldHi[1] <= hi[1] && g.worldHi[2] <= hi[2])) {
        PlaceMembers(g, g.parentMoved);
        woke = true;
      }
    if (!woke) return;
    solidTree.Tidy();
  }
}
[[gnu::noinline]] void Physics::Impl::WakeAlong(const float from[3], const float to[3], float pad) {
  bool woke = false;
  for (Group& g : groups)
    if (g.resting && detail::SegmentMeetsBox(from, to, g.worldLo, g.worldHi, pad)) {
      PlaceMembers(g, g.parentMoved);
      woke = true;
    }
  if (woke) solidTree.Tidy();
}

}  // namespace engine
