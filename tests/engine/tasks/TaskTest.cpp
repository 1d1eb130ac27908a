#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Time.h"
#include "engine/world/World.h"
#include "tests/support/Probe.h"

using namespace engine;
using salon::test::Probe;

namespace {

constexpr double kDt = 1.0 / 60;

// Records the frame of each step a task reaches.
struct Steps {
  std::vector<std::string> log;
  void At(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::FrameCount())); }
};

class TaskTest : public ::testing::Test {
 protected:
  World world;
  Object& obj = world.ActiveScene().CreateObject("Runner");
  Probe& runner = obj.AddComponent<Probe>();
  Steps steps;

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kDt);
  }
};

Task Waits(Steps& s) {
  s.At("begin");
  co_await NextFrame();
  s.At("frame");
  co_await WaitSeconds(0.5f);
  s.At("seconds");
}

TEST_F(TaskTest, FirstStepRunsAtOnceAndWaitsLandOnTheExpectedFrames) {
  Frames(2);  // now at frame 2
  Task t = Waits(steps);
  EXPECT_TRUE(steps.log.empty());  // creating runs nothing
  TaskHandle h = runner.StartTask(std::move(t));
  EXPECT_EQ(steps.log, (std::vector<std::string>{"begin@2"}));
  Frames(1);
  EXPECT_EQ(steps.log.back(), "frame@3");
  Frames(29);
  EXPECT_TRUE(h.Running());
  Frames(1);  // 0.5 s after frame 3 is frame 33 at 60 fps
  EXPECT_EQ(steps.log.back(), "seconds@33");
  EXPECT_TRUE(h.Ended());
}

Task WaitsATenth(Steps& s) {
  co_await WaitSeconds(0.1f);
  s.At("tenth");
}

TEST_F(TaskTest, AWaitEndingOnAFrameBoundaryIsNotMissedByRounding) {
  // 0.1f is a little more than 0.1: the wait still ends on the sixth frame at 60 fps.
  runner.StartTask(WaitsATenth(steps));
  Frames(6);
  EXPECT_EQ(steps.log, (std::vector<std::string>{"tenth@6"}));
  runner.Invoke("Ping", 0.1f);
  Frames(5);
  EXPECT_EQ(runner.pings, 0);
  Frames(1);
  EXPECT_EQ(runner.pings, 1);
}

Task Leaf(Steps& s, int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  s.At("leaf-end");
}

Task Parent(Steps& s) {
  s.At("parent-begin");
  co_await Leaf(s, 3);
  s.At("parent-after");
}

TEST_F(TaskTest, ANestedChainResumesItsParentInTheFrameItEnds) {
  runner.StartTask(Parent(steps));
  Frames(3);
  EXPECT_EQ(steps.log, (std::vector<std::string>{"parent-begin@0", "leaf-end@3", "parent-after@3"}));
}

Task Inline(Steps& s) {
  co_await Leaf(s, 0);  // ends in its first step: the parent goes on in the same step
  s.At("after-inline");
}

TEST_F(TaskTest, AnInlineTaskThatEndsAtOnceDoesNotCostAFrame) {
  runner.StartTask(Inline(steps));
  EXPECT_EQ(steps.log, (std::vector<std::string>{"leaf-end@0", "after-inline@0"}));
}

Task WaitsOnHandle(Steps& s, TaskHandle h) {
  co_await h;
  s.At("waiter");
}

TEST_F(TaskTest, WaitingOnAStartedTaskGoesOnInTheSameFrameItEnds) {
  TaskHandle leaf = runner.StartTask(Leaf(steps, 4));
  runner.StartTask(WaitsOnHandle(steps, leaf));
  Frames(4);
  EXPECT_EQ(steps.log, (std::vector<std::string>{"leaf-end@4", "waiter@4"}));
  // Waiting on an ended task does not wait at all.
  runner.StartTask(WaitsOnHandle(steps, leaf));
  EXPECT_EQ(steps.log.back(), "waiter@4");
}

Task WaitsOnValue(Steps& s, std::function<TaskHandle()> make) {
  co_await WaitOn(make());
  s.At("handle-done");
  co_await WaitOn(true);
  s.At("bool-done");
}

TEST_F(TaskTest, AWaitOnAValueWaitsForAHandleOrOneFrame) {
  runner.StartTask(WaitsOnValue(steps, [&] { return runner.StartTask(Leaf(steps, 2)); }));
  Frames(3);
  EXPECT_EQ(steps.log, (std::vector<std::string>{"leaf-end@2", "handle-done@2", "bool-done@3"}));
}

Task Forever(Steps& s) {
  for (;;) {
    s.At("tick");
    co_await NextFrame();
  }
}

TEST_F(TaskTest, KeepsRunningWhenDisabledAndStopsWhenTheObjectIsDeactivated) {
  TaskHandle h = runner.StartTask(Forever(steps));
  runner.SetEnabled(false);
  Frames(2);
  EXPECT_EQ(steps.log.size(), 3u);
  obj.SetActive(false);
  EXPECT_TRUE(h.Ended());
  obj.SetActive(true);
  Frames(2);
  EXPECT_EQ(steps.log.size(), 3u);  // stopped for good
}

TEST_F(TaskTest, StopsWhenTheObjectIsDestroyedOrTheSceneReplaced) {
  TaskHandle h = runner.StartTask(Forever(steps));
  Destroy(obj);
  Frames(1);
  EXPECT_TRUE(h.Ended());

  world.RegisterScene("Other", [](Scene& s) { s.CreateObject("x"); });
  Object& o2 = world.ActiveScene().CreateObject("Second");
  auto& p2 = o2.AddComponent<Probe>();
  TaskHandle h2 = p2.StartTask(Forever(steps));
  size_t before = steps.log.size();
  world.LoadScene("Other");
  Frames(1);  // the load happens at the end of this frame
  EXPECT_TRUE(h2.Ended());
  Frames(3);
  EXPECT_EQ(steps.log.size(), before + 1);
  EXPECT_EQ(world.ActiveScene().Name(), "Other");
}

Task Named(Steps& s, std::string name, float seconds) {
  for (;;) {
    s.log.push_back(name);
    if (seconds > 0) co_await WaitSeconds(seconds);
    else co_await NextFrame();
  }
}

// Tasks stopped while they wait, in either queue, drop out; the others keep
// their order frame after frame, across the clean-up of ended tasks.
TEST_F(TaskTest, TasksStoppedWhileWaitingDropOutAndTheOthersKeepTheirOrder) {
  Scene& scene = world.ActiveScene();
  std::vector<Object*> objects;
  for (int i = 0; i < 300; ++i) {
    Object& o = scene.CreateObject(std::string("t").append(std::to_string(i)));
    objects.push_back(&o);
    // Every third waits a tenth of a second: it is stopped before its wait ends.
    o.AddComponent<Probe>().StartTask(Named(steps, std::to_string(i), i % 3 == 2 ? 0.1f : 0.0f));
  }
  for (int i = 0; i < 300; ++i)
    if (i % 2 == 0) Destroy(*objects[static_cast<size_t>(i)]);
  Frames(1);  // the destructions come at the end of the frame, after the steps
  steps.log.clear();
  Frames(2);
  std::vector<std::string> expected;
  for (int frame = 0; frame < 2; ++frame)
    for (int i = 1; i < 300; i += 2)
      if (i % 3 != 2) expected.push_back(std::to_string(i));
  EXPECT_EQ(steps.log, expected);
  EXPECT_EQ(scene.Tasks().RunningCount(), 150u);
  // Past the tenth of a second: only the kept ones wake.
  steps.log.clear();
  Frames(10);
  EXPECT_TRUE(std::none_of(steps.log.begin(), steps.log.end(), [](const std::string& n) { return std::stoi(n) % 2 == 0; }));
  EXPECT_GE(std::count(steps.log.begin(), steps.log.end(), "5"), 1);
}

Task ClearsTheScene(Steps& s, Scene& scene) {
  s.At("a");
  co_await NextFrame();
  s.At("clearing");
  scene.DestroyAll();
  s.At("after");
  co_await NextFrame();
  s.At("never");
}

// A step that tears the scene down stops every task, the ones still waiting
// their turn in this frame's walk included.
TEST_F(TaskTest, AStepThatClearsTheSceneStopsTheTasksStillQueued) {
  Scene& scene = world.ActiveScene();
  TaskHandle first = runner.StartTask(ClearsTheScene(steps, scene));
  Object& later = scene.CreateObject("Later");
  // No handles are kept to these: the scheduler alone holds them.
  later.AddComponent<Probe>().StartTask(Forever(steps));
  later.AddComponent<Probe>().StartTask(Named(steps, "timed", 0.001f));
  steps.log.clear();
  Frames(3);
  EXPECT_EQ(steps.log, (std::vector<std::string>{"clearing@1", "after@1"}));
  EXPECT_TRUE(first.Ended());
  EXPECT_EQ(scene.Tasks().RunningCount(), 0u);
}

Task Throws(Steps& s) {
  co_await NextFrame();
  s.At("throwing");
  throw NullReferenceError();
}

Task CatchesNothing(Steps& s) {
  co_await Throws(s);
  s.At("never");
}

TEST_F(TaskTest, AnErrorEndsTheTaskAndItsWaitersWithOneLine) {
  LogCapture log;
  TaskHandle failing = runner.StartTask(CatchesNothing(steps));
  TaskHandle waiter = runner.StartTask(WaitsOnHandle(steps, failing));
  Frames(3);
  EXPECT_EQ(steps.log, (std::vector<std::string>{"throwing@1"}));
  EXPECT_TRUE(failing.Failed());
  EXPECT_TRUE(waiter.Ended());
  EXPECT_EQ(log.ErrorCount(), 1);
  // The behaviour goes on.
  EXPECT_EQ(runner.updates, 3);
}

Task Deep(int depth, int& reached) {
  if (depth == 0) {
    co_await NextFrame();
    reached = 1;
    co_return;
  }
  co_await Deep(depth - 1, reached);
}

TEST_F(TaskTest, DeepInlineChainsDoNotGrowTheNativeStack) {
  int reached = 0;
  TaskHandle h = runner.StartTask(Deep(20000, reached));
  Frames(1);
  EXPECT_EQ(reached, 1);
  EXPECT_TRUE(h.Ended());
}

TEST_F(TaskTest, StartingOnAnInactiveObjectIsRefused) {
  obj.SetActive(false);
  EXPECT_THROW(runner.StartTask(Forever(steps)), Error);
}

}  // namespace
