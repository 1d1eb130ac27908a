#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/world/World.h"
#include "tests/support/Probe.h"

using namespace engine;
using salon::test::Journal;
using salon::test::Probe;

namespace {

void ExpectVec(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

class ObjectTest : public ::testing::Test {
 protected:
  // The Journal outlives a single test, so entries from an earlier one would break the exact
  // comparisons.
  void SetUp() override { Journal().clear(); }
  World world;
  // Members are initialised in the order they are declared, so world must stay above scene.
  Scene& scene = world.ActiveScene();
};

TEST_F(ObjectTest, FindsChildrenByNamePathAndIndex) {
  Object& root = scene.CreateObject("Root");
  Object& a = scene.CreateObject("A", &root);
  Object& b = scene.CreateObject("B", &a);
  scene.CreateObject("C", &root);

  EXPECT_EQ(root.ChildCount(), 2);
  EXPECT_EQ(root.FindChild("A").Get(), &a);
  EXPECT_FALSE(root.FindChild("B"));  // only direct children
  EXPECT_EQ(root.Find("A/B").Get(), &b);
  EXPECT_FALSE(root.Find("A/X"));
  EXPECT_EQ(scene.Find("Root/A/B").Get(), &b);
  // Children are indexed in creation order: A is 0 and C is 1. B belongs to A and takes no index
  // here.
  EXPECT_EQ(&root.GetChild(1), root.FindChild("C").Get());
  EXPECT_EQ(b.Path(), "Root/A/B");
  // GetChild returns a reference and cannot report absence, so a bad index throws at once.
  // FindChild returns a handle that throws only when it is used.
  EXPECT_THROW(root.GetChild(2), Error);
  EXPECT_THROW(root.GetChild(-1), Error);
  // Using an absent lookup raises the engine's null-object error.
  EXPECT_THROW(root.FindChild("missing")->Name(), NullReferenceError);
}

TEST_F(ObjectTest, ReparentingKeepsTheWorldPlacement) {
  Object& parent = scene.CreateObject("Parent");
  parent.SetLocalPosition({1, 2, 3});
  parent.SetLocalEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  Object& o = scene.CreateObject("O");
  o.SetLocalPosition({5, 0, 0});
  o.SetLocalEulerAngles({10, 20, 30});
  o.SetLocalScale({4, 4, 4});
  Quat worldRot = o.Rotation();

  o.SetParent(&parent);
  ExpectVec(o.Position(), {5, 0, 0});
  EXPECT_NEAR(math::Angle(o.Rotation(), worldRot), 0, 1e-2f);
  ExpectVec(o.LossyScale(), {4, 4, 4});
  // A world scale of 4 under a parent scaled by 2 needs a local scale of 2.
  ExpectVec(o.LocalScale(), {2, 2, 2});

  // The other variant keeps the local values.
  Object& k = scene.CreateObject("K");
  k.SetLocalPosition({1, 0, 0});
  k.SetParent(&parent, false);
  ExpectVec(k.LocalPosition(), {1, 0, 0});
  ExpectVec(k.Position(), parent.TransformPoint({1, 0, 0}));
  ExpectVec(k.Position(), {1, 2, 1});  // +x turned by +90 about y is -z, times 2
}

// The world matrix worked out from scratch along the parent chain.
Mat4 ChainMatrix(const Object& o) {
  // Each step up the chain multiplies that object's matrix on the left, so the child's placement
  // applies first and its parent's after it. Within one level a point is scaled, then rotated,
  // then moved.
  Mat4 m(1);
  for (const Object* p = &o; p; p = p->Parent())
    m = glm::translate(Mat4(1), p->LocalPosition()) * glm::mat4_cast(p->LocalRotation()) *
        glm::scale(Mat4(1), p->LocalScale()) * m;
  return m;
}

// Counts what an object's placement listener was told.
struct HeardMoves final : TransformListener {
  int own = 0, above = 0;
  void TransformMoved(Object&, bool isOwn) override { ++(isOwn ? own : above); }
};

TEST_F(ObjectTest, WorldPlacementFollowsEveryChangeAboveAndStampsTellWhatMoved) {
  // A chain a/b/c/d and a second root e; edits at every level, reads in between at some levels only.
  Object& a = scene.CreateObject("a");
  Object& b = scene.CreateObject("b", &a);
  Object& c = scene.CreateObject("c", &b);
  Object& d = scene.CreateObject("d", &c);
  Object& e = scene.CreateObject("e");
  Object* all[] = {&a, &b, &c, &d, &e};
  // Each object's listener: whoever read a stamp hears of the next change of it.
  HeardMoves heard[5];
  for (int k = 0; k < 5; ++k) all[k]->SetTransformListener(&heard[k]);
  Object* edited[] = {&a, &b, &c, &a, &d, &c, &e, &b, &c, &a};  // the object each edit below writes
  const std::function<void()> edits[] = {
      [&] { a.SetLocalPosition({1, 2, 3}); },
      [&] { b.SetLocalEulerAngles({0, 90, 0}); },
      [&] { c.SetLocalScale({2, 1, 3}); },
      [&] { a.Rotate({0, 0, 30}); },
      [&] { d.SetPosition({4, 5, 6}); },
      [&] { c.SetParent(&e); },
      [&] { e.Translate({0, 1, 0}, Space::World); },
      [&] { b.SetLocalScale({0.5f, 0.5f, 0.5f}); },
      [&] { c.SetParent(&a, false); },
      [&] { a.SetRotation(math::FromEuler({10, 20, 30})); },
  };
  for (size_t i = 0; i < std::size(edits); ++i) {
    uint64_t before[5];
    Mat4 placed[5];
    for (int k = 0; k < 5; ++k) {
      before[k] = all[k]->TransformStamp();
      placed[k] = ChainMatrix(*all[k]);
    }
    // Read only some levels before the edit, so parts of the tree are stale when it lands.
    if (i % 2 == 0) (void)c.Position();
    if (i % 3 == 0) (void)d.Rotation();
    for (auto& h : heard) h = HeardMoves{};
    edits[i]();
    for (int k = 0; k < 5; ++k) {
      const Object& o = *all[k];
      const Mat4 expected = ChainMatrix(o);
      const Mat4 m = o.LocalToWorld();
      bool moved = false;
      for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
          EXPECT_NEAR(m[col][row], expected[col][row], 1e-4f) << "edit " << i << " " << o.Name();
          moved = moved || std::fabs(expected[col][row] - placed[k][col][row]) > 1e-4f;
        }
      ExpectVec(o.Position(), Vec3(expected[3]));
      ExpectVec(o.TransformDirection({0, 0, 1}), glm::normalize(Vec3(expected[2])));
      // Whatever moved has a new stamp, and its listener heard of it.
      if (moved) {
        EXPECT_NE(o.TransformStamp(), before[k]) << "edit " << i << " " << o.Name();
      }
      if (o.TransformStamp() != before[k]) {
        EXPECT_GT(heard[k].own + heard[k].above, 0) << "edit " << i << " " << o.Name();
      }
      EXPECT_EQ(heard[k].own > 0, &o == edited[i]) << "edit " << i << " " << o.Name();
    }
    if (i == 6) {
      EXPECT_EQ(a.TransformStamp(), before[0]) << "moving e leaves a alone";
    }
    if (i == 0) {
      EXPECT_EQ(e.TransformStamp(), before[4]) << "moving a leaves e alone";
    }
  }
  // A burst of edits with no reads in between, then the reads.
  const uint64_t dBefore = d.TransformStamp();
  for (auto& h : heard) h = HeardMoves{};
  for (size_t i = std::size(edits); i-- > 0;) edits[i]();
  // Edits of an object already changed since its last read are each told too (some edits are several changes).
  EXPECT_GE(heard[0].own, 3);
  EXPECT_GE(heard[2].own, 3);
  for (Object* o : all) {
    const Mat4 expected = ChainMatrix(*o);
    const Mat4 m = o->LocalToWorld();
    for (int col = 0; col < 4; ++col)
      for (int row = 0; row < 4; ++row) EXPECT_NEAR(m[col][row], expected[col][row], 1e-4f) << "burst " << o->Name();
  }
  EXPECT_NE(d.TransformStamp(), dBefore);
}

TEST_F(ObjectTest, ActivationCascadesAndRunsCallbacks) {
  Object& root = scene.CreateObject("Root");
  Object& child = scene.CreateObject("Child", &root);
  auto& p = child.AddComponent<Probe>();
  p.label = "child";
  EXPECT_TRUE(child.ActiveInHierarchy());
  root.SetActive(false);
  // Deactivating the parent leaves the child's own flag set, which is why switching the root back
  // on is enough to enable the child again.
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  root.SetActive(true);
  // Awake ran with the label still the default: it ran inside AddComponent.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"probe:Awake", "probe:OnEnable", "child:OnDisable", "child:OnEnable"}));
}

TEST_F(ObjectTest, DestructionWaitsForTheEndOfTheFrameAndGoesChildrenFirst) {
  Object& root = scene.CreateObject("Root");
  Object& child = scene.CreateObject("Child", &root);
  Object& victim = scene.CreateObject("Victim", &child);
  auto& pc = child.AddComponent<Probe>();
  pc.label = "child";
  auto& pv = victim.AddComponent<Probe>();
  pv.label = "victim";
  // The references to child and victim are no longer usable once the frame destroys the objects.
  // Handles can still be asked whether their target exists.
  Handle<Object> hChild(child), hVictim(victim);
  Journal().clear();

  Destroy(child);
  EXPECT_EQ(root.ChildCount(), 1);  // still counted until the end of the frame
  EXPECT_TRUE(hChild);
  world.Frame(1.0 / 60);
  EXPECT_EQ(root.ChildCount(), 0);
  EXPECT_FALSE(hChild);
  EXPECT_FALSE(hVictim);
  // The frame may log other callbacks too, so only entries containing "Dis" or "Destroy" are kept,
  // which leaves OnDisable and OnDestroy.
  std::erase_if(Journal(), [](const std::string& e) { return e.find("Dis") == std::string::npos && e.find("Destroy") == std::string::npos; });
  EXPECT_EQ(Journal(), (std::vector<std::string>{"victim:OnDisable", "victim:OnDestroy", "child:OnDisable",
                                                 "child:OnDestroy"}));
}

// Siblings keep their order and indices whichever ones go, one a frame or
// many in one frame, and new ones still come last.
TEST_F(ObjectTest, SiblingsKeepTheirOrderWhateverIsDestroyed) {
  Object& root = scene.CreateObject("Root");
  // Joins the children's names in order and checks on the way that each child's SiblingIndex
  // equals its position.
  auto names = [&] {
    std::string out;
    for (int i = 0; i < root.ChildCount(); ++i) {
      EXPECT_EQ(root.GetChild(i).SiblingIndex(), i);
      out += root.GetChild(i).Name();
    }
    return out;
  };
  for (char c : std::string("abcdefghij")) scene.CreateObject(std::string(1, c), &root);
  // Destroys the named children together in one frame. Each letter must name a present child, as
  // the handle is dereferenced unchecked.
  auto destroy = [&](std::string_view which) {
    for (char c : which) Destroy(*root.FindChild(std::string(1, c)));
    world.Frame(1.0 / 60);
  };
  destroy("a");
  destroy("b");
  EXPECT_EQ(names(), "cdefghij");
  destroy("j");
  destroy("f");  // the middle
  EXPECT_EQ(names(), "cdeghi");
  destroy("cdh");  // in one frame, front, front, middle
  EXPECT_EQ(names(), "egi");
  for (char c : std::string("klmnop")) scene.CreateObject(std::string(1, c), &root);
  EXPECT_EQ(names(), "egiklmnop");
  // Taking e, g, i and k off the front leaves lmnop, and q is then appended behind them.
  destroy("egik");
  scene.CreateObject("q", &root);
  EXPECT_EQ(names(), "lmnopq");
  // Reparenting takes from the front of one list and appends to another.
  root.GetChild(0).SetParent(nullptr);
  EXPECT_EQ(names(), "mnopq");
  EXPECT_EQ(scene.Roots().back()->Name(), "l");
  destroy("mnopq");
  EXPECT_EQ(root.ChildCount(), 0);
  // After the list has been emptied, a new child must start again at index 0.
  scene.CreateObject("r", &root);
  EXPECT_EQ(names(), "r");
}

TEST_F(ObjectTest, ComponentsAreFoundOnTheObjectChildrenAndParents) {
  Object& root = scene.CreateObject("Root");
  Object& mid = scene.CreateObject("Mid", &root);
  Object& leaf = scene.CreateObject("Leaf", &mid);
  auto& p = leaf.AddComponent<Probe>();
  auto& q = mid.AddComponent<salon::test::Quiet>();
  EXPECT_EQ(root.GetComponentInChildren<Probe>().Get(), &p);
  EXPECT_EQ(leaf.GetComponentInParent<salon::test::Quiet>().Get(), &q);
  // GetComponent looks at the object alone, so the Probe two levels down does not count.
  EXPECT_FALSE(root.GetComponent<Probe>());
  // This also makes Leaf inactive in the hierarchy, so the default search passes over its Probe.
  // Passing true includes inactive objects.
  mid.SetActive(false);
  EXPECT_FALSE(root.GetComponentInChildren<Probe>());
  EXPECT_TRUE(root.GetComponentInChildren<Probe>(true));
  // The two are the Quiet on Mid and the Probe on Leaf, both found through their base type.
  EXPECT_EQ(root.GetComponentsInChildren<Behaviour>(true).size(), 2u);

  // A destroyed component reads as absent after the frame.
  Handle<Probe> h(p);
  // Destroying a component leaves its object in place, so leaf can still be searched after the
  // frame.
  Destroy(&p);
  world.Frame(1.0 / 60);
  EXPECT_FALSE(h);
  EXPECT_FALSE(leaf.GetComponent<Probe>());
}

TEST_F(ObjectTest, InstantiateNamesTheCopyAndRemapsInternalReferences) {
  Object& original = scene.CreateObject("Hero");
  original.SetLocalPosition({1, 2, 3});
  Object& hand = scene.CreateObject("Hand", &original);
  Object& outside = scene.CreateObject("Outside");
  auto& p = original.AddComponent<Probe>();
  p.label = "hero";
  // The references cover three cases: an object inside the copied tree, a component inside it, and
  // an object outside it.
  p.target = Handle<Object>(hand);
  auto& q = hand.AddComponent<Probe>();
  q.peer = Handle<Probe>(p);
  q.target = Handle<Object>(outside);

  Object& copy = Instantiate(original);
  EXPECT_EQ(copy.Name(), "Hero(Clone)");
  EXPECT_EQ(copy.GetChild(0).Name(), "Hand");
  EXPECT_EQ(copy.Parent(), nullptr);
  ExpectVec(copy.Position(), {1, 2, 3});
  auto cp = copy.GetComponent<Probe>();
  auto cq = copy.GetChild(0).GetComponent<Probe>();
  EXPECT_EQ(cp->label, "hero");
  EXPECT_EQ(cp->target.Get(), &copy.GetChild(0));  // remapped into the copy
  EXPECT_EQ(cq->peer.Get(), cp.Get());             // component reference remapped
  EXPECT_EQ(cq->target.Get(), &outside);           // outside reference kept

  // Under a parent, the original's placement becomes local.
  Object& holder = scene.CreateObject("Holder");
  holder.SetLocalPosition({10, 0, 0});
  Object& under = Instantiate(original, holder);
  ExpectVec(under.LocalPosition(), {1, 2, 3});
  // Holder has no rotation or scale set, so the positions simply add up: 10 + 1 gives x = 11.
  ExpectVec(under.Position(), {11, 2, 3});
}

TEST_F(ObjectTest, InstantiatedBehavioursAwakeAtOnceAndStartLater) {
  Object& original = scene.CreateObject("T");
  original.AddComponent<Probe>().label = "t";
  Journal().clear();
  Object& copy = Instantiate(original);
  // The copy's Awake already logs the label t, so the field values are in place before Awake runs.
  // A Probe added directly would log its default label there.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"t:Awake", "t:OnEnable"}));
  world.Frame(1.0 / 60);
  EXPECT_EQ(copy.GetComponent<Probe>()->starts, 1);

  // A disabled behaviour is copied disabled: it wakes but is not enabled.
  original.GetComponent<Probe>()->SetEnabled(false);
  // Cleared again so that entries from the frame and from disabling the original do not mix with
  // those of the second copy.
  Journal().clear();
  Object& second = Instantiate(original);
  EXPECT_FALSE(second.GetComponent<Probe>()->Enabled());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"t:Awake"}));
}

}  // namespace
