/*
 * Steps small worlds by hand with Frame(kDt) and compares what the components recorded with the
 * expected order and counts of callbacks. The evidence comes from counters on the probes, from the
 * Journal list of strings and from LogCapture for error lines. The journal is shared between
 * tests, so a test that compares it clears it before building its world. A LogCapture is created
 * ahead of the world it watches, so errors from the first frame on are counted.
 */
#include <gtest/gtest.h>

#include "engine/world/World.h"
#include "tests/support/Probe.h"

using namespace engine;
using salon::test::Journal;
using salon::test::Probe;

namespace {

constexpr double kDt = 1.0 / 60;

TEST(Lifecycle, StartRunsOnceBeforeTheFirstUpdateForABehaviourEnabledLater) {
  Journal().clear();
  World world;
  Object& o = world.ActiveScene().CreateObject("O");
  auto& p = o.AddComponent<Probe>();
  // Awake and OnEnable have already run inside AddComponent, so disabling here adds OnDisable to
  // the journal and leaves Start pending until an enabled frame.
  p.SetEnabled(false);
  world.Frame(kDt);
  world.Frame(kDt);
  EXPECT_EQ(p.starts, 0);
  EXPECT_EQ(p.updates, 0);
  p.SetEnabled(true);
  world.Frame(kDt);
  EXPECT_EQ(p.starts, 1);
  EXPECT_EQ(p.updates, 1);
  p.SetEnabled(false);
  p.SetEnabled(true);
  world.Frame(kDt);
  EXPECT_EQ(p.starts, 1);
  EXPECT_EQ(p.updates, 2);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"probe:Awake", "probe:OnEnable", "probe:OnDisable", "probe:OnEnable",
                                                 "probe:Start", "probe:Update", "probe:OnDisable", "probe:OnEnable"}));
}

TEST(Lifecycle, AwakeWaitsUntilTheObjectIsFirstActive) {
  Journal().clear();
  World world;
  Object& parent = world.ActiveScene().CreateObject("P");
  parent.SetActive(false);
  Object& o = world.ActiveScene().CreateObject("O", &parent);
  o.AddComponent<Probe>();
  world.Frame(kDt);
  EXPECT_TRUE(Journal().empty());
  // Activating the parent wakes the child at once: the journal is compared with no Frame in
  // between, and Start is not in it yet.
  parent.SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"probe:Awake", "probe:OnEnable"}));
}

TEST(Lifecycle, OnlyTypesThatOverrideUpdateAreTicked) {
  EXPECT_TRUE(TypeOf<Probe>().hasUpdate);
  EXPECT_FALSE(TypeOf<salon::test::Quiet>().hasUpdate);
  EXPECT_EQ(TypeRegistry::Find("TestProbe"), &TypeOf<Probe>());
}

TEST(Lifecycle, AnErrorInACallbackWritesOneLineAndTheGameGoesOn) {
  struct Faulty : Behaviour {
    int updates = 0;
    void Update() override {
      ++updates;
      throw Error("boom");
    }
  };
  LogCapture log;
  World world;
  Object& o = world.ActiveScene().CreateObject("O");
  auto& f = o.AddComponent<Faulty>();
  // Added after Faulty, so its count also shows that a throw does not keep a later behaviour from
  // being updated.
  auto& p = o.AddComponent<Probe>();
  world.Frame(kDt);
  world.Frame(kDt);
  EXPECT_EQ(f.updates, 2);
  EXPECT_EQ(p.updates, 2);
  EXPECT_EQ(log.ErrorCount(), 2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
}

TEST(Messages, ReachEveryReceiverIncludingDisabledOnes) {
  LogCapture log;
  World world;
  Object& o = world.ActiveScene().CreateObject("O");
  auto& a = o.AddComponent<Probe>();
  auto& b = o.AddComponent<salon::test::Quiet>();
  b.SetEnabled(false);
  o.SendMessage("Ping");
  EXPECT_EQ(a.pings, 1);
  EXPECT_EQ(b.pings, 1);
  o.SendMessage("Set", Arg{7});
  EXPECT_EQ(a.lastValue, 7);
  // The fraction is cut off, not rounded.
  o.SendMessage("Set", Arg{2.9f});  // numbers convert
  EXPECT_EQ(a.lastValue, 2);
  EXPECT_EQ(log.ErrorCount(), 0);

  o.SendMessage("Nobody");
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SendMessage Nobody has no receiver!"));

  // Nothing is sent to an inactive object.
  o.SetActive(false);
  o.SendMessage("Ping");
  EXPECT_EQ(a.pings, 1);
  EXPECT_EQ(log.ErrorCount(), 1);
}

TEST(DelayedCalls, FireOnTheExpectedFrameEvenWhenDisabled) {
  World world;
  Object& o = world.ActiveScene().CreateObject("O");
  auto& p = o.AddComponent<Probe>();
  p.Invoke("Ping", 0.5f);  // at t = 0.5: frame 30 at 60 fps
  p.SetEnabled(false);
  // 29 frames reach 29/60, about 0.483 s, still short of 0.5; the next one reaches 30/60 and fires
  // the call.
  for (int f = 1; f <= 29; ++f) world.Frame(kDt);
  EXPECT_EQ(p.pings, 0);
  EXPECT_TRUE(p.IsInvoking());
  world.Frame(kDt);
  EXPECT_EQ(p.pings, 1);
  EXPECT_FALSE(p.IsInvoking());
}

TEST(DelayedCalls, AreDroppedWithTheirObjectAndNameMissingOperations) {
  LogCapture log;
  World world;
  Object& o = world.ActiveScene().CreateObject("O");
  auto& p = o.AddComponent<Probe>();
  p.Invoke("Ping", 0.1f);
  Destroy(o);
  // 20 frames cover about 0.33 s, well past the 0.1 s delay, so a call that outlived its object
  // would have come due here.
  for (int f = 0; f < 20; ++f) world.Frame(kDt);
  EXPECT_EQ(log.ErrorCount(), 0);

  Object& o2 = world.ActiveScene().CreateObject("O2");
  o2.AddComponent<Probe>().Invoke("Missing", 0);
  world.Frame(kDt);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Missing"));
}

}  // namespace
