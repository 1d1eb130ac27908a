#include "engine/physics/Physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Log.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

// Records every trigger callback as "enter|stay|exit <other object's name>".
class ContactProbe : public Behaviour {
 public:
  // This name appears in the log line for an error thrown in a callback, and
  // AnErrorInACallbackIsOneLogLineAndTheOtherSideStillHears compares that text, so the two must
  // change together.
  static void Declare(Describe<ContactProbe>& d) { d.Name("PhysicsTestContactProbe"); }
  std::vector<std::string> log;
  std::vector<std::string>* mirror = nullptr;  // a copy that outlives the probe
  // Optional hooks that let a test act from inside a callback, such as destroying the other object
  // or throwing; an empty one is skipped.
  std::function<void(Collider&)> onEnter, onStay;
  void OnTriggerEnter(Collider& c) override {
    // The entry is written before the hook runs, so it is in the log even when the hook throws.
    Record("enter " + c.GetObject().Name());
    if (onEnter) onEnter(c);
  }
  void OnTriggerStay(Collider& c) override {
    Record("stay " + c.GetObject().Name());
    if (onStay) onStay(c);
  }
  void OnTriggerExit(Collider& c) override { Record("exit " + c.GetObject().Name()); }
  void Record(const std::string& s) {
    log.push_back(s);
    if (mirror) mirror->push_back(s);
  }
  // Return the callbacks about one other object, in order.
  std::vector<std::string> About(const std::string& name) const {
    // Splits at the first space only: "enter box0" gives the kind "enter" and the name "box0". A
    // name that itself holds spaces is still compared whole.
    std::vector<std::string> out;
    for (const auto& l : log)
      if (l.substr(l.find(' ') + 1) == name) out.push_back(l.substr(0, l.find(' ')));
    return out;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  // One frame of the fixed step runs exactly one physics step.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) world.Frame(world.Settings().fixedStep);
  }
  Object& Box(const std::string& name, Vec3 pos, Vec3 size = Vec3(1), bool trigger = false) {
    Object& o = world.ActiveScene().CreateObject(name);
    o.SetPosition(pos);
    auto& b = o.AddComponent<BoxCollider>();
    b.SetSize(size);
    b.SetTrigger(trigger);
    return o;
  }
  World world;
};

// Enter, then at least one stay, then exit, and nothing after: the shape of one contact.
void ExpectOneVisit(const std::vector<std::string>& seq, const std::string& who) {
  // The assertion returns from this helper when it fails, so front() and back() below are not
  // reached with an empty sequence.
  ASSERT_GE(seq.size(), 3u) << who;
  EXPECT_EQ(seq.front(), "enter") << who;
  EXPECT_EQ(seq.back(), "exit") << who;
  for (size_t i = 1; i + 1 < seq.size(); ++i) EXPECT_EQ(seq[i], "stay") << who << " at " << i;
}

TEST_F(PhysicsTest, TriggerSweptOverARowOfBoxesEntersStaysAndExitsInOrderOnBothSides) {
  std::vector<ContactProbe*> boxes;
  for (int i = 0; i < 3; ++i) boxes.push_back(&Box("box" + std::to_string(i), {i * 3.0f, 0, 0}).AddComponent<ContactProbe>());
  Object& sweeper = world.ActiveScene().CreateObject("sweeper");
  auto& sphere = sweeper.AddComponent<SphereCollider>();
  sphere.SetRadius(0.5f);
  sphere.SetTrigger(true);
  auto& probe = sweeper.AddComponent<ContactProbe>();
  for (float x = -2; x <= 9; x += 0.25f) {
    sweeper.SetPosition({x, 0, 0});
    Step();
  }
  for (int i = 0; i < 3; ++i) {
    const std::string name = "box" + std::to_string(i);
    ExpectOneVisit(boxes[static_cast<size_t>(i)]->About("sweeper"), name + " side");
    ExpectOneVisit(probe.About(name), "sweeper side of " + name);
    EXPECT_EQ(boxes[static_cast<size_t>(i)]->About("sweeper").size(), probe.About(name).size());
  }
  // The boxes are met left to right, each left before the next is reached.
  std::vector<std::string> order;
  for (const auto& l : probe.log)
    if (l.rfind("stay", 0) != 0) order.push_back(l);
  EXPECT_EQ(order, (std::vector<std::string>{"enter box0", "exit box0", "enter box1", "exit box1", "enter box2", "exit box2"}));
}

// One row of the overlap table: A stands at the origin turned by eulerA, B stands unturned at
// posB, and the two functions add their colliders. eulerA comes last so that rows without a turn
// can leave it out.
struct OverlapCase {
  const char* what;
  std::function<void(Object&)> makeA;
  std::function<void(Object&)> makeB;
  Vec3 posB;
  bool overlaps;
  Vec3 eulerA{0, 0, 0};
};

TEST_F(PhysicsTest, ShapesOverlapAccordingToTheirScaledAndTurnedVolumes) {
  auto box = [](Vec3 size, bool trigger = true) {
    return [=](Object& o) {
      auto& b = o.AddComponent<BoxCollider>();
      b.SetSize(size);
      b.SetTrigger(trigger);
    };
  };
  auto sphere = [](float r, bool trigger = false) {
    return [=](Object& o) {
      auto& s = o.AddComponent<SphereCollider>();
      s.SetRadius(r);
      s.SetTrigger(trigger);
    };
  };
  auto capsule = [](float r, float h, int dir) {
    return [=](Object& o) {
      auto& c = o.AddComponent<CapsuleCollider>();
      c.SetRadius(r);
      c.SetHeight(h);
      c.SetDirection(dir);
    };
  };
  const std::vector<OverlapCase> cases = {
      {"boxes apart", box({1, 1, 1}), box({1, 1, 1}, false), {1.1f, 0, 0}, false},
      {"boxes overlapping", box({1, 1, 1}), box({1, 1, 1}, false), {0.9f, 0, 0}, true},
      {"box inside a big box", box({10, 10, 10}), box({1, 1, 1}, false), {1, 1, 1}, true},
      {"sphere just out of a box", box({1, 1, 1}), sphere(0.5f), {1.05f, 0, 0}, false},
      {"sphere just into a box", box({1, 1, 1}), sphere(0.5f), {0.95f, 0, 0}, true},
      {"sphere near a box corner, outside", box({1, 1, 1}), sphere(0.5f), {0.9f, 0.9f, 0}, false},
      {"two solid boxes report nothing", box({1, 1, 1}, false), box({1, 1, 1}, false), {0.5f, 0, 0}, false},
      {"two triggers do", box({1, 1, 1}), box({1, 1, 1}), {0.5f, 0, 0}, true},
      {"capsule along y reaches up", box({1, 1, 1}), capsule(0.25f, 3, 1), {0, 1.9f, 0}, true},
      {"capsule along y does not reach sideways", box({1, 1, 1}), capsule(0.25f, 3, 1), {0.8f, 0, 0}, false},
      {"capsule along x reaches sideways", box({1, 1, 1}), capsule(0.25f, 3, 0), {1.9f, 0, 0}, true},
      // Turned boxes: a quarter turn keeps a box square to the axes, an eighth makes a diamond.
      {"long box turned upright reaches up", box({2, 0.5f, 0.5f}), box({0.2f, 0.2f, 0.2f}, false), {0, 0.9f, 0}, true, {0, 0, 90}},
      {"long box turned upright no longer reaches sideways", box({2, 0.5f, 0.5f}), box({0.2f, 0.2f, 0.2f}, false), {0.9f, 0, 0}, false, {0, 0, 90}},
      {"box in the corner of a diamond's bounds", box({1, 1, 1}), box({0.2f, 0.2f, 0.2f}, false), {0.6f, 0.6f, 0}, false, {0, 0, 45}},
      {"box at a diamond's tip", box({1, 1, 1}), box({0.2f, 0.2f, 0.2f}, false), {0.75f, 0, 0}, true, {0, 0, 45}},
      {"sphere in the corner of a diamond's bounds", box({1, 1, 1}), sphere(0.1f), {0.6f, 0.6f, 0}, false, {0, 0, 45}},
      {"capsule end into a sphere", sphere(0.5f, true), capsule(0.25f, 2, 2), {0, 0, 1.4f}, true},
      {"capsule end short of a sphere", sphere(0.5f, true), capsule(0.25f, 2, 2), {0, 0, 1.6f}, false},
  };
  for (const auto& c : cases) {
    World w;
    Object& a = w.ActiveScene().CreateObject("a");
    a.SetLocalEulerAngles(c.eulerA);
    c.makeA(a);
    auto& probe = a.AddComponent<ContactProbe>();
    Object& b = w.ActiveScene().CreateObject("b");
    b.SetPosition(c.posB);
    c.makeB(b);
    w.Frame(w.Settings().fixedStep);
    EXPECT_EQ(probe.About("b") == std::vector<std::string>{"enter"}, c.overlaps) << c.what;
    EXPECT_EQ(w.Service<Physics>().ContactCount(), c.overlaps ? 1 : 0) << c.what;
  }
}

TEST_F(PhysicsTest, ScaleAndRotationOfTheObjectAndItsParentsShapeTheVolume) {
  Object& trigger = Box("trigger", {0, 0, 0}, {1, 1, 1}, true);
  auto& probe = trigger.AddComponent<ContactProbe>();
  Object& parent = world.ActiveScene().CreateObject("parent");
  Object& child = world.ActiveScene().CreateObject("child", &parent);
  child.AddComponent<BoxCollider>();
  child.SetLocalPosition({2, 0, 0});
  Step();
  EXPECT_TRUE(probe.log.empty());
  // Stretching the parent along x makes the child 3 wide at x = 4: still clear of the trigger.
  parent.SetLocalScale({2, 1, 1});
  Step();
  EXPECT_TRUE(probe.log.empty());
  // Turning the parent a quarter about y brings the child to z = -4; moving the parent back brings it in.
  parent.SetLocalEulerAngles({0, 90, 0});
  parent.SetPosition({0, 0, 3.2f});
  Step();
  EXPECT_EQ(probe.About("child"), std::vector<std::string>{"enter"});
  // A collider's own size change is seen too.
  child.GetComponent<BoxCollider>()->SetSize({0.1f, 0.1f, 0.1f});
  Step();
  EXPECT_EQ(probe.About("child"), (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(PhysicsTest, CollidersFollowMovedParentsReparentingAndReactivationInTheSameStep) {
  Object& trigger = Box("trigger", {0, 0, 0}, {1, 1, 1}, true);
  auto& probe = trigger.AddComponent<ContactProbe>();
  Scene& scene = world.ActiveScene();
  // A collider three levels down a rig that starts away from the trigger.
  Object& rig = scene.CreateObject("rig");
  rig.SetPosition({10, 0, 0});
  Object& arm = scene.CreateObject("arm", &rig);
  Object& hand = scene.CreateObject("hand", &arm);
  hand.AddComponent<SphereCollider>().SetRadius(0.25f);
  Step();
  EXPECT_TRUE(probe.log.empty());
  // Only the top of the chain moves: the hand arrives in that very step, and leaves in the next.
  rig.SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(probe.About("hand"), std::vector<std::string>{"enter"});
  arm.SetLocalEulerAngles({0, 90, 0});
  arm.SetLocalPosition({0, 0, 5});
  Step();
  EXPECT_EQ(probe.About("hand"), (std::vector<std::string>{"enter", "exit"}));
  // Moved under another parent (keeping local values) that sits on the trigger.
  Object& dock = scene.CreateObject("dock");
  dock.SetPosition({0.2f, 0, 0});
  hand.SetParent(&dock, false);
  Step();
  EXPECT_EQ(probe.About("hand"), (std::vector<std::string>{"enter", "exit", "enter"}));
  // Moved away while inactive: back on, it is placed where its parent is now.
  dock.SetActive(false);
  Step();
  dock.SetPosition({0, 0, 8});
  dock.SetActive(true);
  Step();
  EXPECT_EQ(probe.About("hand"), (std::vector<std::string>{"enter", "exit", "enter"})) << "left without an exit, not back";
  dock.SetPosition({0, 0, 0.3f});
  Step();
  EXPECT_EQ(probe.About("hand"), (std::vector<std::string>{"enter", "exit", "enter", "enter"}));
}

// A box whose volume comes from a field of its own type, which the physics world cannot watch.
class GrowingBox : public BoxCollider {
 public:
  static void Declare(Describe<GrowingBox>& d) { d.Name("PhysicsTestGrowingBox"); }
  float grow = 1;
  ColliderShape Shape() const override {
    ColliderShape s = BoxCollider::Shape();
    s.size *= grow;
    return s;
  }
};

// Only what was written is placed again: each way of writing a collider's
// volume or flag (its setters, the field's reflected copy as cloning and the
// inspector use it, a derived type's own field) is seen at the next step, and
// undone at the one after.
TEST_F(PhysicsTest, EveryWriteOfAVolumeOrTriggerFlagIsSeenAtTheNextStep) {
  struct Case {
    const char* what;
    std::function<Collider&(Object&)> make;  // a collider 2 units right of a trigger box, not touching it
    std::function<void(Collider&, bool)> touch;  // true: reach the trigger; false: as made
  };
  // The source of the field's copies, on an inactive object.
  Object& source = world.ActiveScene().CreateObject("source");
  source.SetActive(false);
  auto& wide = source.AddComponent<BoxCollider>();
  const std::vector<Case> cases = {
      {"box size", [](Object& o) -> Collider& { return o.AddComponent<BoxCollider>(); },
       [](Collider& c, bool on) { static_cast<BoxCollider&>(c).SetSize(on ? Vec3(4, 1, 1) : Vec3(1)); }},
      {"box centre", [](Object& o) -> Collider& { return o.AddComponent<BoxCollider>(); },
       [](Collider& c, bool on) { c.SetCenter(on ? Vec3(-1.5f, 0, 0) : Vec3(0)); }},
      {"sphere radius", [](Object& o) -> Collider& { return o.AddComponent<SphereCollider>(); },
       [](Collider& c, bool on) { static_cast<SphereCollider&>(c).SetRadius(on ? 1.6f : 0.5f); }},
      {"capsule radius", [](Object& o) -> Collider& { return o.AddComponent<CapsuleCollider>(); },
       [](Collider& c, bool on) { static_cast<CapsuleCollider&>(c).SetRadius(on ? 1.6f : 0.5f); }},
      {"capsule height along x",
       [](Object& o) -> Collider& {
         auto& cap = o.AddComponent<CapsuleCollider>();
         cap.SetDirection(0);
         return cap;
       },
       [](Collider& c, bool on) { static_cast<CapsuleCollider&>(c).SetHeight(on ? 4 : 2); }},
      {"capsule direction",
       [](Object& o) -> Collider& {
         auto& cap = o.AddComponent<CapsuleCollider>();
         cap.SetHeight(4);
         return cap;
       },
       [](Collider& c, bool on) { static_cast<CapsuleCollider&>(c).SetDirection(on ? 0 : 1); }},
      {"box size copied through its field",
       [](Object& o) -> Collider& { return o.AddComponent<BoxCollider>(); },
       [&](Collider& c, bool on) {
         wide.SetSize(on ? Vec3(4, 1, 1) : Vec3(1));
         const FieldInfo* f = c.Type().FindField("size");
         f->ops->copy(f->address(c), f->address(wide), Remap{});
       }},
      {"a derived type's own field", [](Object& o) -> Collider& { return o.AddComponent<GrowingBox>(); },
       [](Collider& c, bool on) { static_cast<GrowingBox&>(c).grow = on ? 4 : 1; }},
  };
  std::vector<ContactProbe*> probes;
  std::vector<Collider*> colliders;
  for (size_t i = 0; i < cases.size(); ++i) {
    const float x = 20.0f * static_cast<float>(i);
    probes.push_back(&Box(std::string("trigger ") + cases[i].what, {x, 0, 0}, Vec3(1), true).AddComponent<ContactProbe>());
    Object& o = world.ActiveScene().CreateObject(cases[i].what);
    o.SetPosition({x + 2, 0, 0});
    colliders.push_back(&cases[i].make(o));
  }
  // A solid pair that overlaps: no contact until one of them turns trigger.
  Object& flagged = Box("flagged", {-20, 0, 0});
  auto& flagProbe = flagged.AddComponent<ContactProbe>();
  Box("under", {-20, 0.2f, 0});
  Step(3);
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_TRUE(probes[i]->log.empty()) << cases[i].what;
  for (size_t i = 0; i < cases.size(); ++i) cases[i].touch(*colliders[i], true);
  flagged.GetComponent<BoxCollider>()->SetTrigger(true);
  Step();
  for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(probes[i]->About(cases[i].what), std::vector<std::string>{"enter"}) << cases[i].what;
  EXPECT_EQ(flagProbe.About("under"), std::vector<std::string>{"enter"});
  Step(2);
  for (size_t i = 0; i < cases.size(); ++i) cases[i].touch(*colliders[i], false);
  flagged.GetComponent<BoxCollider>()->SetTrigger(false);
  Step();
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(probes[i]->About(cases[i].what), (std::vector<std::string>{"enter", "stay", "stay", "exit"})) << cases[i].what;
  EXPECT_EQ(flagProbe.About("under"), (std::vector<std::string>{"enter", "stay", "stay", "exit"}));
}

// The colliders of one object all follow it, and the others keep following
// it when one leaves; a world read between a move and the step changes nothing.
TEST_F(PhysicsTest, SeveralCollidersOfOneObjectFollowItWhateverReadItsPlacement) {
  Object& trigger = Box("trigger", {0, 0, 0}, Vec3(1), true);
  auto& probe = trigger.AddComponent<ContactProbe>();
  Object& rig = world.ActiveScene().CreateObject("rig");
  rig.SetPosition({10, 0, 0});
  Object& hand = world.ActiveScene().CreateObject("hand", &rig);
  hand.AddComponent<BoxCollider>();
  auto& sphere = hand.AddComponent<SphereCollider>();
  hand.AddComponent<CapsuleCollider>();
  Step();
  rig.SetPosition({0.5f, 0, 0});
  (void)hand.Position();  // the placement is made clean before the step reads it
  Step();
  EXPECT_EQ(probe.About("hand"), (std::vector<std::string>{"enter", "enter", "enter"}));
  sphere.SetEnabled(false);
  rig.SetPosition({10, 0, 0});
  (void)hand.Position();
  rig.SetPosition({20, 0, 0});  // moved again after the read
  Step();
  EXPECT_EQ(probe.About("hand"), (std::vector<std::string>{"enter", "enter", "enter", "exit", "exit"}));
  hand.SetLocalPosition({-19.6f, 0, 0});
  Step();
  EXPECT_EQ(probe.log.size(), 7u);
  EXPECT_EQ(world.Service<Physics>().ContactCount(), 2) << "the box and the capsule, not the disabled sphere";
}

TEST_F(PhysicsTest, PairsOfUnmovedCollidersKeepTheirResultUntilOneOfThemMoves) {
  // A turned box inside a trigger sphere, and a box whose bounds meet the sphere's but not
  // the sphere itself: both decided by the narrowphase.
  Object& ball = world.ActiveScene().CreateObject("ball");
  auto& sphere = ball.AddComponent<SphereCollider>();
  sphere.SetRadius(1);
  sphere.SetTrigger(true);
  auto& probe = ball.AddComponent<ContactProbe>();
  Object& inside = Box("inside", {0.9f, 0, 0}, Vec3(0.5f));
  inside.SetEulerAngles({0, 45, 0});
  Object& outside = Box("outside", {-1, 0, -1}, Vec3(0.5f));
  Object& elsewhere = Box("elsewhere", {30, 0, 0});
  for (int i = 0; i < 4; ++i) {
    elsewhere.SetPosition({30, static_cast<float>(i), 0});  // something else moves all along
    Step();
  }
  EXPECT_EQ(probe.About("inside"), (std::vector<std::string>{"enter", "stay", "stay", "stay"}));
  EXPECT_TRUE(probe.About("outside").empty());
  // Moved by code and placed by a ray cast between steps: the next step still tests it again.
  inside.SetPosition({3, 0, 0});
  outside.SetPosition({-0.9f, 0, -0.9f});
  EXPECT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}));
  Step();
  EXPECT_EQ(probe.About("inside"), (std::vector<std::string>{"enter", "stay", "stay", "stay", "exit"}));
  EXPECT_EQ(probe.About("outside"), std::vector<std::string>{"enter"});
  // The trigger moves: every pair of it is decided again.
  ball.SetPosition({-5, 0, 0});
  Step();
  EXPECT_EQ(probe.About("outside"), (std::vector<std::string>{"enter", "exit"}));
  ball.SetPosition({2.6f, 0, 0});
  Step();
  EXPECT_EQ(probe.About("inside").back(), "enter");
}

TEST_F(PhysicsTest, WorldBoundsFollowPlacementScaleAndCentre) {
  Object& o = world.ActiveScene().CreateObject("o");
  o.SetPosition({1, 2, 3});
  o.SetLocalScale({2, 2, 2});
  auto& box = o.AddComponent<BoxCollider>();
  box.SetSize({1, 2, 3});
  box.SetCenter({0, 1, 0});
  Bounds b = box.WorldBounds();
  EXPECT_NEAR(glm::distance(b.center, Vec3(1, 4, 3)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(b.size, Vec3(2, 4, 6)), 0, 1e-5f);
  o.SetLocalEulerAngles({0, 90, 0});
  b = box.WorldBounds();
  EXPECT_NEAR(glm::distance(b.size, Vec3(6, 4, 2)), 0, 1e-4f);

  auto& sphere = world.ActiveScene().CreateObject("s").AddComponent<SphereCollider>();
  sphere.GetObject().SetLocalScale({1, 3, 2});
  sphere.SetRadius(1);
  EXPECT_NEAR(glm::distance(sphere.WorldBounds().size, Vec3(6)), 0, 1e-5f);

  auto& cap = world.ActiveScene().CreateObject("c").AddComponent<CapsuleCollider>();
  cap.SetRadius(0.5f);
  cap.SetHeight(4);
  cap.SetDirection(2);
  EXPECT_NEAR(glm::distance(cap.WorldBounds().size, Vec3(1, 1, 4)), 0, 1e-5f);
  EXPECT_EQ(cap.Tag(), "Untagged");
}

TEST_F(PhysicsTest, ObjectDestroyedInsideATriggerLeavesWithoutExitOrLaterReports) {
  Object& trigger = Box("trigger", {0, 0, 0}, {4, 4, 4}, true);
  auto& tp = trigger.AddComponent<ContactProbe>();
  Object& doomed = Box("doomed", {0, 0, 0});
  auto& dp = doomed.AddComponent<ContactProbe>();
  Box("bystander", {1, 0, 0});
  // The trigger destroys the object from inside its own callback, on the second step.
  tp.onStay = [&](Collider& c) {
    // Both objects still hear the stay of this step, as the logs below show; from the third step
    // on neither is called about the other.
    if (c.GetObject().Name() == "doomed") Destroy(c.GetObject());
  };
  // The doomed probe's own log goes with it; keep a copy outside.
  std::vector<std::string> doomedHeard;
  dp.mirror = &doomedHeard;
  Step(4);
  EXPECT_EQ(tp.About("doomed"), (std::vector<std::string>{"enter", "stay"}));
  EXPECT_EQ(doomedHeard, (std::vector<std::string>{"enter trigger", "stay trigger"}));
  EXPECT_EQ(tp.About("bystander"), (std::vector<std::string>{"enter", "stay", "stay", "stay"}));
  // The trigger and the bystander are left; the destroyed object's collider no longer counts.
  EXPECT_EQ(world.Service<Physics>().ColliderCount(), 2);
}

TEST_F(PhysicsTest, DeactivatedOrDisabledCollidersLeaveWithoutExitAndComeBackWithEnter) {
  Object& trigger = Box("trigger", {0, 0, 0}, {4, 4, 4}, true);
  auto& tp = trigger.AddComponent<ContactProbe>();
  Object& a = Box("a", {0, 0, 0});
  Object& b = Box("b", {1, 0, 0});
  Step();
  // Two ways out are tried at once: the whole object goes inactive, or just its collider is
  // disabled. Both must end the contact silently and start it afresh with an enter.
  a.SetActive(false);
  b.GetComponent<BoxCollider>()->SetEnabled(false);
  Step(2);
  EXPECT_EQ(tp.About("a"), std::vector<std::string>{"enter"});
  EXPECT_EQ(tp.About("b"), std::vector<std::string>{"enter"});
  a.SetActive(true);
  b.GetComponent<BoxCollider>()->SetEnabled(true);
  Step();
  EXPECT_EQ(tp.About("a"), (std::vector<std::string>{"enter", "enter"}));
  EXPECT_EQ(tp.About("b"), (std::vector<std::string>{"enter", "enter"}));
}

TEST_F(PhysicsTest, ObjectsThatStartInactiveTakePartOnlyOnceActive) {
  Object& trigger = Box("trigger", {0, 0, 0}, {4, 4, 4}, true);
  auto& tp = trigger.AddComponent<ContactProbe>();
  Object& late = world.ActiveScene().CreateObject("late");
  // Inactive before the collider is added, so adding the component must not by itself bring the
  // collider into the physics.
  late.SetActive(false);
  late.AddComponent<SphereCollider>();
  Step(2);
  EXPECT_TRUE(tp.log.empty());
  late.SetActive(true);
  Step();
  EXPECT_EQ(tp.About("late"), std::vector<std::string>{"enter"});
}

TEST_F(PhysicsTest, DisabledBehavioursStillGetTriggerCallbacks) {
  Object& trigger = Box("trigger", {0, 0, 0}, {1, 1, 1}, true);
  auto& tp = trigger.AddComponent<ContactProbe>();
  // This disables the behaviour that listens, not the collider, which goes on taking part in
  // contacts.
  tp.SetEnabled(false);
  Box("other", {0.5f, 0, 0});
  Step(2);
  EXPECT_EQ(tp.About("other"), (std::vector<std::string>{"enter", "stay"}));
}

TEST_F(PhysicsTest, AnErrorInACallbackIsOneLogLineAndTheOtherSideStillHears) {
  // Collects the log lines written during the test, so that the error can be counted and its text
  // compared.
  LogCapture cap;
  Object& trigger = Box("trigger", {0, 0, 0}, {1, 1, 1}, true);
  auto& tp = trigger.AddComponent<ContactProbe>();
  tp.onEnter = [](Collider&) { throw Error("probe failed"); };
  auto& op = Box("other", {0.5f, 0, 0}).AddComponent<ContactProbe>();
  Step();
  // The step itself does not throw: the error is caught around the callback and logged once.
  EXPECT_EQ(cap.ErrorCount(), 1);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "probe failed (in OnTriggerEnter of PhysicsTestContactProbe on trigger)"));
  EXPECT_EQ(op.About("trigger"), std::vector<std::string>{"enter"});
}

TEST_F(PhysicsTest, LayerMaskedRayCastIgnoresOtherLayersAndReturnsTheNearestHit) {
  const int people = 8;
  // The layer gets a name so that the second cast below can build its mask from that name.
  world.MutableSettings().layers[people] = "People";
  // The boxes are added from far to near, so taking the first hit found in order of creation would
  // give the wrong one.
  Box("far", {0, 0, 10});
  Box("near", {0, 0, 5});
  Box("person", {0, 0, 3}).SetLayer(people);
  // All bits but bit 8 are set, so the ray passes through the person at z = 3 and stops at the
  // near box, whose front face is at 5 - 0.5 = 4.5.
  auto hit = Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, ~(1u << people));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->GetObject().Name(), "near");
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(glm::distance(hit->point, Vec3(0, 0, 4.5f)), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(hit->normal, Vec3(0, 0, -1)), 0, 1e-3f);

  auto person = Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), 100, world.Settings().Mask({"People"}));
  ASSERT_TRUE(person);
  EXPECT_EQ(person->collider->GetObject().Name(), "person");
  EXPECT_NEAR(person->distance, 2.5f, 1e-3f);

  // The nearest face in this mask is 4.5 away, so a length of 4 ends just before it.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4, ~(1u << people))) << "limited in length";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0})) << "nothing above";
  // A zero direction cannot be normalised; the cast must answer with no hit.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0})) << "no direction";
}

TEST_F(PhysicsTest, RayCastsSeeCollidersMovedByCodeAndNormalsOfEachShape) {
  Object& ball = world.ActiveScene().CreateObject("ball");
  ball.AddComponent<SphereCollider>().SetRadius(1);
  ball.SetPosition({5, 0, 0});
  auto hit = Physics::Raycast({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4, 1e-3f);
  EXPECT_NEAR(glm::distance(hit->normal, Vec3(-1, 0, 0)), 0, 1e-3f);
  // Moved without a step in between: the cast sees the new place.
  ball.SetPosition({0, 6, 0});
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
  auto up = Physics::Raycast({0, 0, 0}, {0, 1, 0});
  ASSERT_TRUE(up);
  EXPECT_NEAR(up->distance, 5, 1e-3f);
  EXPECT_NEAR(glm::distance(up->normal, Vec3(0, -1, 0)), 0, 1e-3f);
  // The default mask skips "Ignore Raycast".
  ball.SetLayer(2);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, Physics::kInfinity, Physics::kAllLayers));
}

// Rays without a limit, slanted past the corners of the unit box at the
// origin: they miss it (Bullet's shape test alone, over a ray a million units
// long, reported hits thousands of units away). Rays that do meet it hit
// where they enter, the same as with a short limit.
TEST_F(PhysicsTest, RaysWithoutALimitMissWhatTheyPassAndHitWhereTheyEnter) {
  Box("box", {0, 0, 0});
  const std::pair<Vec3, Vec3> past[] = {
      {{-2.51937819f, -1.80021f, -1.19951367f}, {0.470956683f, 0.485557199f, -0.508596957f}},
      {{-0.588804483f, 0.585587502f, 0.679267406f}, {-0.525791943f, 0.236769617f, -0.269299328f}},
      {{0.937376022f, -2.38020229f, -0.258205652f}, {-0.449404716f, -0.441790849f, 0.540038109f}},
      {{-2.64385676f, 2.49810982f, -0.396960974f}, {-0.524693847f, -0.00873285532f, 0.510454774f}},
      {{-0.314829588f, 1.41625118f, -0.915516376f}, {-0.541221857f, 0.421485186f, -0.210888177f}},
  };
  for (const auto& [from, toward] : past) {
    // The direction is passed without being normalised, and the length is left at its default.
    auto hit = Physics::Raycast(from, toward - from);
    EXPECT_FALSE(hit) << "from " << from.x << " " << from.y << " " << from.z << " hit at " << (hit ? hit->distance : 0);
  }
  const std::pair<Vec3, Vec3> into[] = {
      {{-2.5f, -1.8f, -1.2f}, {0.3f, 0.2f, -0.1f}},
      {{2.9f, 0.4f, 1.7f}, {-0.35f, 0.1f, 0.4f}},
      {{0.1f, 3.3f, -2.2f}, {0, 0, 0}},
  };
  for (const auto& [from, toward] : into) {
    // Of length 1, so that the values of t below are distances and can be compared with
    // hit->distance.
    const Vec3 dir = glm::normalize(toward - from);
    float enter = 0;  // where the ray enters [-0.5, 0.5]^3
    // On each axis the smaller t is where the ray passes between that pair of faces, and the
    // largest of the three is where it is inside all of them. From (0.1, 3.3, -2.2) towards the
    // origin, y gives 3.37, z 3.07 and x a negative value, so it enters at 3.37. No direction here
    // has a zero component, which the divisions rely on.
    for (int a = 0; a < 3; ++a) {
      const float t0 = (-0.5f - from[a]) / dir[a], t1 = (0.5f - from[a]) / dir[a];
      enter = std::max(enter, std::min(t0, t1));
    }
    for (float limit : {Physics::kInfinity, 1e6f, 10.0f}) {
      auto hit = Physics::Raycast(from, dir, limit);
      ASSERT_TRUE(hit) << limit;
      // Bullet's test of a slanted ray stops a few thousandths short.
      EXPECT_NEAR(hit->distance, enter, 1e-2f) << limit;
      EXPECT_NEAR(glm::distance(hit->point, from + dir * enter), 0, 1e-2f) << limit;
    }
  }
}

TEST_F(PhysicsTest, ScreenRayCastStartsFromTheMainCamera) {
  // With no main camera in the scene there is nothing to cast from, and that is an error rather
  // than a miss.
  EXPECT_THROW(Physics::RaycastFromScreen({10, 10}), Error);
  Object& cam = world.ActiveScene().CreateObject("cam");
  // The camera is found by this tag.
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>();
  cam.SetPosition({0, 0, -10});
  Box("target", {0, 0, 0});
  const float w = static_cast<float>(world.Settings().screenWidth), h = static_cast<float>(world.Settings().screenHeight);
  // The middle of the screen looks straight along the camera's axis, from z = -10 to the box's
  // front face at -0.5, which is 9.5 away.
  auto hit = Physics::RaycastFromScreen({w / 2, h / 2});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider->GetObject().Name(), "target");
  EXPECT_NEAR(hit->distance, 9.5f - cam.GetComponent<Camera>()->nearClipPlane, 1e-3f) << "measured from the near plane";
  // The ray through the corner of the screen spreads away from the axis and passes beside the box.
  EXPECT_FALSE(Physics::RaycastFromScreen({0, 0}));
}

TEST_F(PhysicsTest, SceneReplacementLeavesNoColliderOrContact) {
  Box("a", {0, 0, 0}, {1, 1, 1}, true);
  Box("b", {0, 0, 0});
  Step();
  EXPECT_EQ(world.Service<Physics>().ContactCount(), 1);
  // A scene that builds nothing, so whatever is still counted after the load would be left over
  // from the old one.
  world.RegisterScene("empty", [](Scene&) {});
  ASSERT_TRUE(world.LoadSceneNow("empty"));
  Step();
  EXPECT_EQ(world.Service<Physics>().ColliderCount(), 0);
  EXPECT_EQ(world.Service<Physics>().ContactCount(), 0);
}

}  // namespace
