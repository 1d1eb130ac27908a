// Component lookups by type give what dynamic_cast gives, for exact types,
// bases, unrelated types and interfaces mixed in beside the engine's base,
// whether or not the lookup has seen the type before.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

// An interface that is not a component, mixed into components.
struct Hittable {
  virtual ~Hittable() = default;
  virtual int Hits() const = 0;
};

class Base : public Behaviour {
 public:
  static void Declare(Describe<Base>& d) { d.Name("LookupBase"); }
};
class Derived final : public Base {
 public:
  static void Declare(Describe<Derived>& d) { d.Name("LookupDerived"); }
};
class Other : public Behaviour {
 public:
  static void Declare(Describe<Other>& d) { d.Name("LookupOther"); }
};
// The interface after the engine's base: the interface lies past the component's start.
class MixedAfter : public Behaviour, public Hittable {
 public:
  int Hits() const override { return 1; }
  static void Declare(Describe<MixedAfter>& d) { d.Name("LookupMixedAfter"); }
};
// The interface first: the component part lies past the object's start.
class MixedBefore : public Hittable, public Behaviour {
 public:
  int Hits() const override { return 2; }
  static void Declare(Describe<MixedBefore>& d) { d.Name("LookupMixedBefore"); }
};

// Every component as each looked-for type, by the lookup and by dynamic_cast.
template <class T>
void ExpectCastsAgree(const Object& o, const std::string& as) {
  for (const auto& c : o.Components()) {
    const std::string what = c->Type().name + " as " + as;
    EXPECT_EQ(ComponentAs<T>(c.get()), dynamic_cast<T*>(c.get())) << what;
    EXPECT_EQ(ComponentAs<const T>(c.get()), dynamic_cast<const T*>(c.get())) << what << " (const)";
  }
}

class ComponentLookupTest : public ::testing::Test {
 protected:
  World world;
  Scene& scene = world.ActiveScene();
};

TEST_F(ComponentLookupTest, CastsAgreeWithDynamicCastColdAndWarm) {
  Object& o = scene.CreateObject("o");
  o.AddComponent<Other>();
  o.AddComponent<Base>();
  o.AddComponent<Derived>();
  o.AddComponent<MixedAfter>();
  o.AddComponent<MixedBefore>();
  for (int pass = 0; pass < 2; ++pass) {  // the second pass answers misses from what the first learned
    ExpectCastsAgree<Base>(o, "Base");
    ExpectCastsAgree<Derived>(o, "Derived");
    ExpectCastsAgree<Other>(o, "Other");
    ExpectCastsAgree<Hittable>(o, "Hittable");
    ExpectCastsAgree<MixedAfter>(o, "MixedAfter");
    ExpectCastsAgree<MixedBefore>(o, "MixedBefore");
    ExpectCastsAgree<Behaviour>(o, "Behaviour");
    ExpectCastsAgree<Component>(o, "Component");
  }
  EXPECT_EQ(ComponentAs<Base>(nullptr), nullptr);
}

TEST_F(ComponentLookupTest, LookupsFindTheFirstMatchInOrderWithTheRightAddress) {
  Object& o = scene.CreateObject("o");
  auto& other = o.AddComponent<Other>();
  auto& derived = o.AddComponent<Derived>();
  auto& base = o.AddComponent<Base>();
  auto& before = o.AddComponent<MixedBefore>();
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(o.GetComponent<Base>().Get(), &derived);  // a derived type counts as its base
    EXPECT_EQ(o.GetComponent<Derived>().Get(), &derived);
    EXPECT_EQ(o.GetComponents<Base>(), (std::vector<Base*>{&derived, &base}));
    EXPECT_EQ(o.GetComponent<Other>().Get(), &other);
    EXPECT_EQ(o.GetComponent<MixedBefore>().Get(), &before);
    EXPECT_EQ(o.GetComponents<Hittable>(), std::vector<Hittable*>{&before});
    EXPECT_EQ(o.GetComponents<Hittable>()[0]->Hits(), 2);
    EXPECT_FALSE(o.GetComponent<MixedAfter>());
  }

  // A miss learned on one object does not hide a later match on another.
  Object& plain = scene.CreateObject("plain");
  auto& plainBase = plain.AddComponent<Base>();
  EXPECT_FALSE(plain.GetComponent<Derived>());
  EXPECT_TRUE(plain.GetComponents<Hittable>().empty());
  auto& after = plain.AddComponent<MixedAfter>();
  EXPECT_EQ(plain.GetComponents<Hittable>(), std::vector<Hittable*>{&after});
  EXPECT_EQ(plain.GetComponents<Hittable>()[0]->Hits(), 1);
  Object& child = scene.CreateObject("child", &plain);
  auto& deep = child.AddComponent<Derived>();
  EXPECT_EQ(plain.GetComponentInChildren<Derived>().Get(), &deep);
  EXPECT_EQ(child.GetComponentInParent<MixedAfter>().Get(), &after);
  EXPECT_EQ(plain.GetComponentsInChildren<Base>(), (std::vector<Base*>{&plainBase, &deep}));
  EXPECT_EQ(scene.FindObjectOfType<MixedAfter>().Get(), &after);
}

}  // namespace

// jemalloc's control call, absent where the program runs on another allocator.
extern "C" int mallctl(const char* name, void* oldp, size_t* oldlenp, void* newp, size_t newlen) __attribute__((weak));

namespace {

// Return the bytes this thread took from the allocator so far, or nothing without jemalloc.
std::optional<uint64_t> AllocatedBytes() {
  uint64_t bytes = 0;
  size_t len = sizeof bytes;
  if (!mallctl || mallctl("thread.allocated", &bytes, &len, nullptr, 0) != 0) return std::nullopt;
  return bytes;
}

// Looks up what its object lacks in Update, as code asking "is this an
// interface image?" every frame does, and counts what each lookup allocated.
class MissingLooker : public Behaviour {
 public:
  static void Declare(Describe<MissingLooker>& d) { d.Name("LookupMissingLooker"); }
  void Update() override {
    const auto before = AllocatedBytes();
    const bool found = GetObject().GetComponent<Other>() || GetObject().GetComponentInChildren<Other>() ||
                       GetObject().GetComponentInParent<Other>();
    const auto after = AllocatedBytes();
    EXPECT_FALSE(found);
    allocated.push_back(*after - *before);
  }
  std::vector<uint64_t> allocated;
};

// Keeps the handle its Update's lookup missed.
class MissKeeper : public Behaviour {
 public:
  static void Declare(Describe<MissKeeper>& d) { d.Name("LookupMissKeeper"); }
  void Update() override { missed = GetObject().GetComponent<Other>(); }
  Handle<Other> missed;
};

// A missed lookup's record and its handle's token come from the engine's
// pools: once they hold a block of the size (the first miss of a run may cut
// one), a miss takes nothing from the heap, inside game code or outside it,
// and the absent handle still names what was missed and who looked.
TEST_F(ComponentLookupTest, AMissAllocatesNothing) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build takes every block from the heap";
#endif
  if (!AllocatedBytes()) GTEST_SKIP() << "no allocator count in this build";
  Object& parent = scene.CreateObject("parent");
  Object& o = scene.CreateObject("o");
  o.SetParent(&parent);
  (void)parent.GetComponent<Other>();  // the pools' first blocks of these sizes

  const auto before = AllocatedBytes();
  const bool found = static_cast<bool>(o.GetComponent<Other>());
  const auto after = AllocatedBytes();
  EXPECT_FALSE(found);
  EXPECT_EQ(*after - *before, 0u) << "outside game code";

  auto& looker = o.AddComponent<MissingLooker>();
  for (int i = 0; i < 3; ++i) world.Frame(1.0 / 60);
  ASSERT_EQ(looker.allocated.size(), 3u);
  for (uint64_t bytes : looker.allocated) EXPECT_EQ(bytes, 0u) << "in Update";

  // The handle of a miss in Update still says what and who.
  auto& use = o.AddComponent<MissKeeper>();
  world.Frame(1.0 / 60);
  ASSERT_NE(use.missed.Miss(), nullptr);
  EXPECT_EQ(use.missed.Miss()->ErrorText(), "parent/o: no LookupOther component (looked up in Update of LookupMissKeeper on parent/o)");
}

}  // namespace
