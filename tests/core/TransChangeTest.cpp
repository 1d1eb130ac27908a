/*
 * Runs the tween tasks frame by frame in a small world and checks the values they write, the frame
 * on which their callbacks run and how they end. StartTask() carries out a task's first step at
 * once, so a test can read the object right after Start(), and each Frame() then advances it by
 * one step. Moves advance by the world's fixed step, while scalings and rotations use the frame
 * delta, which is why most tests call Warm() before starting one. A tween snaps to its target once
 * its time is used up and calls back one frame later.
 */
#include "core/TransChange.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/World.h"

namespace salon {
// Reaches the library's private angle interpolation.
struct TransChangeTestAccess {
  static engine::Vec3 AngleLerp(engine::Vec3 a, engine::Vec3 b, float t) { return TransChange::AngleLerp(a, b, t); }
};
}  // namespace salon

namespace {

using engine::Object;
using engine::Task;
using engine::TaskHandle;
using engine::Vec3;
using salon::Callback;
using salon::TransChange;

// The component the tweens under test run under.
class TweenProbe : public engine::Behaviour {
 public:
  static void Declare(engine::Describe<TweenProbe>& d) { d.Name("TweenTestProbe"); }
};

// With n at 0 no co_await is reached, so the task is already ended when StartTask() returns.
Task WaitFrames(int n) {
  for (int i = 0; i < n; ++i) co_await engine::NextFrame();
}

// Return whether two Euler angles name the same direction, to a small tolerance.
bool SameAngle(float a, float b) { return std::abs(engine::math::DeltaAngle(a, b)) < 0.01f; }

// A world with a probe on "Holder" and the tweened object "Target" beside it.
// Warm() runs one frame first, so a task started afterwards sees that frame's
// delta in its first step, as a task started from a button would.
class Tweens : public ::testing::Test {
 protected:
  // The delta is kept so that later Frame() calls go on at the same rate.
  void Warm(double dt) {
    dt_ = dt;
    world.Frame(dt);
  }
  void Frame() { world.Frame(dt_); }
  // The task belongs to the probe, so it lives and stops with that component and its object.
  TaskHandle Start(Task t) { return probe.StartTask(std::move(t)); }
  // Run frames until the task ends and return how many it took (capped).
  int FramesUntilEnded(const TaskHandle& h, int cap = 1000) {
    // A task that ended in its starting step gives 0. The cap turns a task that never ends into a
    // failed check instead of a hang.
    int frames = 0;
    while (h.Running() && frames < cap) {
      Frame();
      ++frames;
    }
    return frames;
  }

  // Declaration order matters: holder, probe and go are references into world, so world must come
  // before them, and log is declared first so that it outlives the world and catches errors logged
  // while it is torn down.
  engine::LogCapture log;
  engine::World world;
  Object& holder = world.ActiveScene().CreateObject("Holder");
  TweenProbe& probe = holder.AddComponent<TweenProbe>();
  Object& go = world.ActiveScene().CreateObject("Target");
  double dt_ = 1.0 / 60;
};

// ---- primitives ------------------------------------------------------------------

struct SnapCase {
  const char* name;
  // Builds the tween for an object, a total time and a callback; the task does not run until it is
  // started.
  std::function<Task(Object&, float, Callback)> make;
  // Reads back the value that this tween drives.
  std::function<Vec3(Object&)> read;
};

TEST_F(Tweens, NoTimeLeftSnapsInTheFirstStepAndCallsBackOneFrameLater) {
  // One target serves the three tweens. Rotation is checked about z only, so its reader fills in 3
  // and 4 for x and y to fit the shared comparison.
  const Vec3 target(3, 4, 30);
  const std::vector<SnapCase> cases = {
      {"Moving", [&](Object& o, float t, Callback cb) { return TransChange::DoM(o, target, t, cb); },
       [](Object& o) { return o.LocalPosition(); }},
      {"Scaling", [&](Object& o, float t, Callback cb) { return TransChange::DoS(o, target, t, cb); },
       [](Object& o) { return o.LocalScale(); }},
      {"Rotating",
       [&](Object& o, float t, Callback cb) { return TransChange::DoR(o, Vec3(0, 0, target.z), t, cb); },
       [](Object& o) { return Vec3(3, 4, o.LocalEulerAngles().z); }},
  };
  Warm(1.0 / 60);
  for (const auto& c : cases) {
    for (float totalTime : {0.0f, -1.0f}) {
      SCOPED_TRACE(std::string(c.name) + " totalTime " + std::to_string(totalTime));
      // A new object for each run, so that a value snapped by an earlier run cannot pass the
      // check.
      Object& o = world.ActiveScene().CreateObject("Snapped");
      int calls = 0;
      TaskHandle h = Start(c.make(o, totalTime, [&] { ++calls; }));
      Vec3 v = c.read(o);
      EXPECT_NEAR(v.x, target.x, 1e-4f);
      EXPECT_NEAR(v.y, target.y, 1e-4f);
      EXPECT_NEAR(v.z, target.z, 1e-3f);
      // The value is already at its target here, but the callback still has to wait for the next
      // frame.
      EXPECT_EQ(calls, 0);
      Frame();
      EXPECT_EQ(calls, 1);
      EXPECT_TRUE(h.Ended());
    }
  }
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(Tweens, MovingAnImageMovesItsAnchoredPositionWhichIsItsLocalPosition) {
  auto& rect = go.AddComponent<engine::RectTransform>();
  go.AddComponent<engine::Image>();
  go.SetLocalPosition({10, 20, 3});

  // 0.1 s at the 0.02 s fixed step: five steps of a fifth of the way each.
  TaskHandle h = Start(TransChange::Moving(go, {110, 20, 5}, 0.1f));
  EXPECT_NEAR(rect.AnchoredPosition().x, 30, 1e-3f);
  EXPECT_NEAR(go.LocalPosition().z, 3.4f, 1e-4f);
  FramesUntilEnded(h);
  // Exact comparison is fine here because the final snap assigns the target instead of adding one
  // more step.
  EXPECT_EQ(rect.AnchoredPosition3D(), Vec3(110, 20, 5));
  EXPECT_EQ(go.LocalPosition(), Vec3(110, 20, 5));
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(Tweens, MovingTakesTheSameFramesAtAnyFrameRate) {
  struct Case {
    float fixedStep;
    double fps;
  };
  std::vector<int> frameCounts;
  for (Case c : {Case{0.02f, 30}, Case{0.02f, 60}, Case{0.05f, 30}, Case{0.05f, 60}}) {
    SCOPED_TRACE("fixed step " + std::to_string(c.fixedStep) + " at " + std::to_string(c.fps) + " fps");
    // Set before the task starts, so that its first step already uses this size.
    world.MutableSettings().fixedStep = c.fixedStep;
    Warm(1.0 / c.fps);
    go.SetLocalPosition({0, 0, 0});
    bool done = false;
    Start(TransChange::DoM(go, {1, 0, 0}, 1.0f, [&] { done = true; }));
    int frames = 0;
    while (!done && frames < 1000) {
      Frame();
      ++frames;
    }
    // About 1 / h steps, the snap, then the callback one frame later.
    EXPECT_GE(frames, 1.0f / c.fixedStep + 1 - 0.01f);
    EXPECT_LE(frames, 1.0f / c.fixedStep + 2 + 0.01f);
    EXPECT_EQ(go.LocalPosition(), Vec3(1, 0, 0));
    frameCounts.push_back(frames);
  }
  // Cases 0 and 1 share a fixed step and differ only in frame rate, as do 2 and 3. The last check
  // makes sure that the fixed step does change the count.
  EXPECT_EQ(frameCounts[0], frameCounts[1]);
  EXPECT_EQ(frameCounts[2], frameCounts[3]);
  EXPECT_NE(frameCounts[0], frameCounts[2]);
}

TEST_F(Tweens, MovingOverwritesOtherWritesToThePosition) {
  Warm(1.0 / 60);
  Start(TransChange::Moving(go, {1, 0, 0}, 1.0f));
  // Written between two steps. The move goes on from its own running position, 0.02 after the
  // first step and 0.04 after the second, so both the y of 50 and the x of 0 written here are
  // lost.
  go.SetLocalPosition({0, 50, 0});
  Frame();
  EXPECT_NEAR(go.LocalPosition().x, 0.04f, 1e-5f);
  EXPECT_EQ(go.LocalPosition().y, 0);
}

TEST(TransChangeAngleLerp, EachComponentTurnsTheShorterWayWithTClamped) {
  struct Case {
    Vec3 start, finish;
    float t;
    Vec3 expected;
  };
  // Results are not wrapped: 350 to 10 is +20, so halfway is 360 and not 0. From 10 to 350 is -20,
  // halfway 0, and from 0 to 190 is -170, halfway -85. A t of 2 counts as 1 and a t of -1 as 0,
  // and 540 is the same direction as 180.
  const Case cases[] = {
      {{350, 10, 0}, {10, 350, 190}, 0.5f, {360, 0, -85}},
      {{0, 0, 0}, {180, 540, -90}, 0.5f, {90, 90, -45}},  // exactly 180 goes forward
      {{350, 10, 0}, {10, 350, 190}, 2.0f, {370, -10, -170}},
      {{350, 10, 0}, {10, 350, 190}, -1.0f, {350, 10, 0}},
  };
  for (const auto& c : cases) {
    Vec3 r = salon::TransChangeTestAccess::AngleLerp(c.start, c.finish, c.t);
    EXPECT_NEAR(r.x, c.expected.x, 1e-4f);
    EXPECT_NEAR(r.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(r.z, c.expected.z, 1e-4f);
  }
}

TEST_F(Tweens, RotatingFrom350To10TurnsTwentyDegreesForward) {
  // With a total time of 1 s, a delta of 0.25 s makes each step a quarter of the 20 degrees, which
  // is 5.
  Warm(0.25);
  go.SetLocalEulerAngles({0, 0, 350});
  int calls = 0;
  TaskHandle h = Start(TransChange::DoR(go, {0, 0, 10}, 1.0f, [&] { ++calls; }));
  // The first step already shows a quarter: time is added before interpolating.
  std::vector<float> seen = {go.LocalEulerAngles().z};
  for (int i = 0; i < 4; ++i) {
    Frame();
    seen.push_back(go.LocalEulerAngles().z);
  }
  // The fourth value reaches 10 as the time runs out and the fifth is the snap to it. That is why
  // no callback has run yet after these frames, and one more is needed.
  const float expected[] = {355, 0, 5, 10, 10};
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(SameAngle(seen[i], expected[i])) << i << ": " << seen[i];
  EXPECT_EQ(calls, 0);
  Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(h.Ended());
}

TEST_F(Tweens, TwoScalingsOnOneObjectAddUpAndTheLaterSnapWins) {
  Warm(0.25);
  Start(TransChange::Scaling(go, {2, 2, 2}, 1.0f));
  // Tasks run in the order they were started, so this one writes after the first in every frame,
  // the final snap included.
  TaskHandle later = Start(TransChange::Scaling(go, {3, 3, 3}, 1.0f));
  // The later one measures its distance from the scale the first has just written.
  EXPECT_FLOAT_EQ(go.LocalScale().x, 1 + 0.25f + (3 - 1.25f) * 0.25f);
  Frame();
  // Each scaling adds its own fixed increment to the current scale, so a second frame adds the
  // same 0.6875 again, for 2.375.
  EXPECT_FLOAT_EQ(go.LocalScale().x, 1 + 2 * (0.25f + (3 - 1.25f) * 0.25f));
  FramesUntilEnded(later);
  EXPECT_EQ(go.LocalScale(), Vec3(3, 3, 3));
}

// ---- under a parent ----------------------------------------------------------------

// The tweens write local values: a child of a moved, turned and scaled parent
// reaches its target in the parent's space, and the parent is left alone.
// Shaking reads the child's world angles but writes them as local ones, so
// under a turned parent it ends at the parent's turn plus its own.
TEST_F(Tweens, UnderAMovedTurnedAndScaledParentTheTweensDriveLocalValues) {
  // One tween with the readers for its local and world values. Having both shows that the target
  // was taken in the parent's space, not merely that some value reached it.
  struct Case {
    const char* name;
    std::function<Task(Object&)> make;
    std::function<Vec3(const Object&)> local, world;
    bool angles;          // compare as angles, each component modulo 360
    Vec3 afterFirstStep;  // local, after the starting step
    Vec3 atEnd;           // local, once the task has ended
    Vec3 worldAtEnd;
  };
  auto localPos = [](const Object& o) { return o.LocalPosition(); };
  auto localScale = [](const Object& o) { return o.LocalScale(); };
  auto localAngles = [](const Object& o) { return o.LocalEulerAngles(); };
  auto worldAngles = [](const Object& o) { return o.EulerAngles(); };
  // The parent sits at (10, 5, 0), turned 90 degrees about z (+x becomes +y) and
  // scaled by 2; the child starts at local (1, 0, 0), unturned, scale 1.
  const Case cases[] = {
      // 0.1 s at the 0.02 s fixed step: a fifth of the local distance a step.
      {"Moving", [](Object& o) { return TransChange::Moving(o, {3, 0, 0}, 0.1f); }, localPos,
       [](const Object& o) { return o.Position(); }, false, {1.4f, 0, 0}, {3, 0, 0}, {10, 11, 0}},
      {"Scaling", [](Object& o) { return TransChange::Scaling(o, {3, 3, 3}, 1.0f); }, localScale,
       [](const Object& o) { return o.LossyScale(); }, false, {1.5f, 1.5f, 1.5f}, {3, 3, 3}, {6, 6, 6}},
      {"Rotating", [](Object& o) { return TransChange::Rotating(o, {0, 0, 40}, 1.0f); }, localAngles, worldAngles,
       true, {0, 0, 10}, {0, 0, 40}, {0, 0, 130}},
      // Out to the world start (90) plus 10 written locally, then back to 90 locally.
      {"Shaking", [](Object& o) { return TransChange::Shaking(o, {0, 0, 10}, 0.5f, 1); }, localAngles, worldAngles,
       true, {0, 0, 50}, {0, 0, 90}, {0, 0, 180}},
  };
  // A quarter of a second gives the scaling and the rotation a quarter of their way in the first
  // step, and the shake half of its first swing.
  Warm(0.25);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own pair, so no tween starts from values left by the one before.
    Object& parent = world.ActiveScene().CreateObject("Parent");
    parent.SetLocalPosition({10, 5, 0});
    parent.SetLocalEulerAngles({0, 0, 90});
    parent.SetLocalScale({2, 2, 2});
    Object& child = world.ActiveScene().CreateObject("Child", &parent);
    child.SetLocalPosition({1, 0, 0});

    auto expectNear = [&](Vec3 got, Vec3 want, const char* when) {
      for (int i = 0; i < 3; ++i) {
        // Angles pass modulo 360, while positions and scales must match as plain numbers.
        if (c.angles) EXPECT_TRUE(SameAngle(got[i], want[i])) << when << " [" << i << "]: " << got[i];
        else EXPECT_NEAR(got[i], want[i], 1e-4f) << when << " [" << i << "]";
      }
    };
    TaskHandle h = Start(c.make(child));
    expectNear(c.local(child), c.afterFirstStep, "after the first step");
    FramesUntilEnded(h);
    EXPECT_FALSE(h.Failed());
    expectNear(c.local(child), c.atEnd, "at the end");
    expectNear(c.world(child), c.worldAtEnd, "world, at the end");
    // The parent has to keep the values set above, to show that the tween wrote to the child
    // alone.
    EXPECT_EQ(parent.LocalPosition(), Vec3(10, 5, 0));
    EXPECT_EQ(parent.LocalScale(), Vec3(2, 2, 2));
    EXPECT_TRUE(SameAngle(parent.LocalEulerAngles().z, 90));
  }
  EXPECT_EQ(log.ErrorCount(), 0);
}

// ---- callbacks -------------------------------------------------------------------

TEST_F(Tweens, PlainDoMAndDoRStopTheChainAtTheFirstAbsentCallback) {
  struct Case {
    bool m1, m2, m3;
    const char* calls;
  };
  // The string holds the callbacks that should run, in order. An absent one also silences those
  // after it, even when they are present: without the first, none run.
  const Case cases[] = {
      {true, true, true, "123"},
      {false, true, true, ""},
      {true, false, true, "1"},
      {true, true, false, "12"},
  };
  using Make = std::function<Task(Object&, Callback, Callback, Callback)>;
  const std::pair<const char*, Make> ops[] = {
      {"DoM", [](Object& o, Callback a, Callback b, Callback c) { return TransChange::DoM(o, {1, 1, 1}, 0.05f, a, b, c); }},
      {"DoR", [](Object& o, Callback a, Callback b, Callback c) { return TransChange::DoR(o, {0, 0, 45}, 0.05f, a, b, c); }},
  };
  Warm(1.0 / 60);
  for (const auto& [op, make] : ops) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(op) + " expecting \"" + c.calls + "\"");
      std::string calls;
      // Each present link appends its own digit, so the final string proves both the order and
      // that none ran twice.
      auto link = [&](bool present, char id) { return present ? Callback([&calls, id] { calls += id; }) : Callback(); };
      TaskHandle h = Start(make(go, link(c.m1, '1'), link(c.m2, '2'), link(c.m3, '3')));
      FramesUntilEnded(h);
      EXPECT_EQ(calls, c.calls);
      // In this plain chain an absent callback is a normal end, not a failure as it is for the
      // overloads that take values.
      EXPECT_FALSE(h.Failed());
    }
  }
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(Tweens, GenericDoMAndDoSHandTheirValuesToTheCallbacksInOrder) {
  Warm(1.0 / 60);
  std::vector<std::string> calls;
  auto record = [&](std::string what) { calls.push_back(std::move(what)); };
  Object& other = world.ActiveScene().CreateObject("Other");

  // Each tween runs to its end before the next one starts, so the recorded list follows the order
  // of these statements.
  FramesUntilEnded(Start(TransChange::DoM(go, {1, 0, 0}, 0.05f, engine::Handle<Object>(other),
                                          [&](engine::Handle<Object> o) { record("one " + o->Name()); })));
  // Each value goes to the callback that follows it, so 1 reaches the first and "x" the second.
  FramesUntilEnded(Start(TransChange::DoM(go, {2, 0, 0}, 0.05f, 1, [&](int v) { record("a" + std::to_string(v)); },
                                          std::string("x"), [&](const std::string& v) { record("b" + v); })));
  // Both values go to one callback; 4 * 10 + 5 gives 45, where swapped arguments would give 54.
  FramesUntilEnded(Start(TransChange::DoM(go, {3, 0, 0}, 0.05f, 4, 5,
                                          [&](int a, int b) { record("pair " + std::to_string(a * 10 + b)); })));
  // Doubling before the cast keeps the fraction visible: 7.5 gives 15, while a value cut down to 7
  // would give 14.
  FramesUntilEnded(Start(
      TransChange::DoS(go, {2, 2, 2}, 0.05f, 7.5f, [&](float v) { record("scaled " + std::to_string(int(v * 2))); })));
  // Plain lambdas still pick the plain chain.
  FramesUntilEnded(Start(TransChange::DoM(go, {3, 0, 0}, 0.05f, [&] { record("m1"); }, [&] { record("m2"); })));

  EXPECT_EQ(calls, (std::vector<std::string>{"one Other", "a1", "bx", "pair 45", "scaled 15", "m1", "m2"}));
  EXPECT_EQ(go.LocalPosition(), Vec3(3, 0, 0));
  EXPECT_EQ(go.LocalScale(), Vec3(2, 2, 2));
}

TEST_F(Tweens, ThreeValuesDoMWaitsItsDelayOnlyWhenPositive) {
  struct Case {
    float delay;
    int framesToCallback;  // at 0.25 s a frame, after a move that snaps at once
  };
  Warm(0.25);
  // One frame separates the snap from the callback. A delay of 0.5 s adds two frames of 0.25 s,
  // making three, while zero and negative delays add nothing.
  for (Case c : {Case{0.0f, 1}, Case{-1.0f, 1}, Case{0.5f, 3}}) {
    SCOPED_TRACE("delay " + std::to_string(c.delay));
    std::string got;
    TaskHandle h = Start(TransChange::DoM(
        go, {1, 0, 0}, 0.0f, 1, std::string("two"), 3.5f,
        [&](int a, const std::string& b, float c3) { got = std::to_string(a) + b + std::to_string(int(c3 * 2)); },
        c.delay));
    int frames = 0;
    while (got.empty() && frames < 100) {
      Frame();
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToCallback);
    EXPECT_EQ(got, "1two7");
    EXPECT_TRUE(h.Ended());
  }
}

TEST_F(Tweens, FunctionDoMWaitsOnAReturnedTaskOrOneFrameForAnyOtherValue) {
  struct Case {
    const char* name;
    std::function<TaskHandle(TweenProbe&)> startInner;  // null: the callback returns a boolean
    int framesToEnd;
  };
  // The callback runs in frame 1. A plain value then costs one more frame, making 2; a task that
  // waits three frames ends in frame 4; a task that has already ended costs no frame at all,
  // leaving 1.
  const Case cases[] = {
      {"a boolean", nullptr, 2},
      {"the handle of a three-frame task", [](TweenProbe& p) { return p.StartTask(WaitFrames(3)); }, 4},
      {"the handle of a task already ended", [](TweenProbe& p) { return p.StartTask(WaitFrames(0)); }, 1},
  };
  Warm(1.0 / 60);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    TaskHandle inner;
    TaskHandle h;
    if (c.startInner) {
      // The callback starts the inner task itself and returns the handle, so the outer task waits
      // on work that is already running. The copy in inner lets the test look at it afterwards.
      h = Start(TransChange::DoM(go, {1, 0, 0}, 0.0f, [&] {
        ++calls;
        inner = c.startInner(probe);
        return inner;
      }));
    } else {
      h = Start(TransChange::DoM(go, {1, 0, 0}, 0.0f, [&] {
        ++calls;
        return true;
      }));
    }
    EXPECT_EQ(FramesUntilEnded(h), c.framesToEnd);
    EXPECT_EQ(calls, 1);
    if (c.startInner) {
      // The outer task must not end before the one it waits on.
      EXPECT_TRUE(inner.Ended());
    }
  }
}

TEST_F(Tweens, RebondWithoutBouncesCallsBackInTheStartingStep) {
  Warm(1.0 / 60);
  go.SetLocalScale({1, 2, 3});
  int calls = 0;
  // With zero bounces there is no scaling to wait for, so the callback runs inside Start() and the
  // scale is left as it was.
  TaskHandle h = Start(TransChange::Rebond(go, {5, 5, 5}, 0, 0.3f, [&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(h.Ended());
  EXPECT_EQ(go.LocalScale(), Vec3(1, 2, 3));

  // Its callback is optional.
  EXPECT_TRUE(Start(TransChange::Rebond(go, {5, 5, 5}, 0, 0.3f, {})).Ended());
  EXPECT_EQ(log.ErrorCount(), 0);
}

TEST_F(Tweens, RebondTwiceOverPointThreeSecondsRunsFourScalingsOutBackOutBack) {
  // At 0.075 s a frame each 0.075 s scaling reaches its end in one step, snaps
  // in the next, and hands over to the following scaling one frame later.
  Warm(0.075);
  int calls = 0;
  TaskHandle h = Start(TransChange::Rebond(go, {2, 2, 2}, 2, 0.3f, [&] { ++calls; }));
  std::vector<float> seen = {go.LocalScale().x};
  while (calls == 0 && seen.size() < 20) {
    Frame();
    // The frame that runs the callback is left out, so seen holds only values from while the
    // bounces were running.
    if (calls == 0) seen.push_back(go.LocalScale().x);
  }
  // Every scaling shows up twice, once on reaching its end and once for the snap. Four scalings
  // give eight values, the first from the starting step.
  EXPECT_EQ(seen, (std::vector<float>{2, 2, 1, 1, 2, 2, 1, 1}));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(h.Ended());
}

TEST_F(Tweens, ShakingSwingsOutAcrossAndBack) {
  struct Case {
    int nbrShakes;
    float totalTime;
    std::vector<float> z;  // z after the starting step, then after each frame, while it runs
  };
  // Each swing lasts 0.5 s, so at 0.25 s a frame it shows halfway, the end and then the snap. The
  // crossing from 10 to -10 passes 0 and reads as 350 at its end. Zero or negative shakes end in
  // the starting step, leaving no values to record.
  const Case cases[] = {
      {1, 0.5f, {5, 10, 10, 5, 0, 0}},                     // out and back, 0.5 s each
      {2, 1.0f, {5, 10, 10, 0, 350, 350, 355, 0, 0}},      // out, across to -10, back
      {0, 1.0f, {}},                                       // nothing to divide the time by
      {-1, 1.0f, {}},
  };
  Warm(0.25);
  for (const auto& c : cases) {
    SCOPED_TRACE("nbrShakes " + std::to_string(c.nbrShakes));
    go.SetLocalEulerAngles({0, 0, 0});
    TaskHandle h = Start(TransChange::Shaking(go, {0, 0, 10}, c.totalTime, c.nbrShakes));
    std::vector<float> seen;
    while (h.Running() && seen.size() < 20) {
      // Read before the frame is run, so the first entry is what the starting step wrote.
      seen.push_back(go.LocalEulerAngles().z);
      Frame();
    }
    // Has to stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(seen.size(), c.z.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(SameAngle(seen[i], c.z[i])) << i << ": " << seen[i];
    // Whatever the number of shakes, the object ends at the angle it started from.
    EXPECT_TRUE(SameAngle(go.LocalEulerAngles().z, 0));
  }
  EXPECT_EQ(log.ErrorCount(), 0);
}

// ---- failures and lifecycle ---------------------------------------------------------

TEST_F(Tweens, AnAbsentObjectOrCallbackEndsTheTaskWithOneErrorAndNoLaterCallbacks) {
  struct Case {
    const char* name;
    std::function<Task(Object& go, int& calls)> make;
    bool destroyGoAfterAFrame;
    bool motionCompletes;
    int callsBeforeTheError;
  };
  const Vec3 target(4, 4, 4);
  // Two kinds of failure: the object is absent or goes away, so the motion never completes, or the
  // motion completes and the callback it should then run is absent. Only the two-callback row runs
  // one callback before it fails.
  const Case cases[] = {
      {"absent object",
       [&](Object&, int& calls) { return TransChange::DoM(nullptr, target, 0.5f, [p = &calls] { ++*p; }); }, false,
       false, 0},
      {"object destroyed during the move",
       [&](Object& o, int& calls) { return TransChange::DoM(o, target, 0.5f, [p = &calls] { ++*p; }); }, true, false, 0},
      {"object destroyed during a bounce",
       [&](Object& o, int& calls) { return TransChange::Rebond(o, target, 2, 0.5f, [p = &calls] { ++*p; }); }, true,
       false, 0},
      {"absent callback of DoS", [&](Object& o, int&) { return TransChange::DoS(o, target, 0.1f, Callback()); },
       false, true, 0},
      {"absent second callback of the two-callback DoM",
       [&](Object& o, int& calls) {
         return TransChange::DoM(o, target, 0.1f, 1, [p = &calls](int) { ++*p; }, 2, std::function<void(int)>());
       },
       false, true, 1},
      {"absent callback of the function DoM",
       [&](Object& o, int&) { return TransChange::DoM(o, target, 0.1f, std::function<bool()>()); }, false, true, 0},
  };
  Warm(1.0 / 60);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Errors are counted per case, so those of the previous case have to go first.
    log.Clear();
    Object& o = world.ActiveScene().CreateObject("Tweened");
    int calls = 0;
    TaskHandle h = Start(c.make(o, calls));
    if (c.destroyGoAfterAFrame) {
      // Lets the tween get under way, so that the object disappears in the middle of it.
      Frame();
      engine::Destroy(o);
    }
    // Sixty frames make one second, longer than any tween here, so a late callback or a second
    // error would have had time to appear.
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(h.Failed());
    EXPECT_EQ(log.ErrorCount(), 1);
    // The flag is tested first so that a destroyed object is never read. Position or scale is
    // enough, since each tween drives just one of them.
    const bool motionDone = !c.destroyGoAfterAFrame && (o.LocalPosition() == target || o.LocalScale() == target);
    EXPECT_EQ(motionDone, c.motionCompletes);
    EXPECT_EQ(calls, c.callsBeforeTheError);
  }
}

TEST(TweenLifecycle, ATweenStopsWithoutCallbacksWhenItsComponentsObjectIsDeactivated) {
  struct Case {
    const char* name;
    std::function<void(Object& holder, TweenProbe& probe)> act;
    bool callsBack;
  };
  // The task depends on its holder's object being active, not on the component being enabled, so
  // only the last case runs on to its callback.
  const Case cases[] = {
      {"object deactivated", [](Object& holder, TweenProbe&) { holder.SetActive(false); }, false},
      {"object destroyed", [](Object& holder, TweenProbe&) { engine::Destroy(holder); }, false},
      {"component merely disabled", [](Object&, TweenProbe& probe) { probe.SetEnabled(false); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    // Every case builds its own world, because two of them leave the holder inactive or destroyed.
    engine::World world;
    Object& holder = world.ActiveScene().CreateObject("Holder");
    TweenProbe& probe = holder.AddComponent<TweenProbe>();
    Object& target = world.ActiveScene().CreateObject("Target");
    world.Frame(1.0 / 60);
    int calls = 0;
    // The tween moves a separate object, which survives what happens to the holder and can still
    // be read at the end.
    TaskHandle h = probe.StartTask(TransChange::DoM(target, {1, 0, 0}, 0.2f, [&] { ++calls; }));
    world.Frame(1.0 / 60);
    c.act(holder, probe);
    world.Frame(1.0 / 60);  // a destruction is carried out at the end of this frame
    // Taken after the act has had its effect. The move needs about ten steps of 0.02 s, so it is
    // still short of 1 here.
    const float stoppedAt = target.LocalPosition().x;
    for (int i = 0; i < 30; ++i) world.Frame(1.0 / 60);
    EXPECT_TRUE(h.Ended());
    // Being stopped from outside counts as ended but not as failed, and logs no error.
    EXPECT_FALSE(h.Failed());
    EXPECT_EQ(calls, c.callsBack ? 1 : 0);
    // A stopped tween neither snaps to its target nor moves on during the 30 frames; the surviving
    // one arrives at exactly 1.
    EXPECT_EQ(target.LocalPosition().x, c.callsBack ? 1.0f : stoppedAt);
    EXPECT_LT(stoppedAt, 1.0f);
    EXPECT_EQ(log.ErrorCount(), 0);
  }
}

}  // namespace
