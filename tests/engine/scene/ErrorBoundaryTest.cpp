// The one error boundary: whatever game code the engine runs, an error it
// raises becomes one error line naming the place, and only that call is
// abandoned.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Log.h"
#include "engine/tasks/Task.h"
#include "engine/world/World.h"

using namespace engine;

namespace {

// Fails in the callback a test picks; counts what ran after it.
class Faulty : public Behaviour {
 public:
  std::string failIn;
  int after = 0;

  static void Declare(Describe<Faulty>& d) { d.Name("BoundaryTestFaulty").Method("Hit", &Faulty::Hit); }

  void Start() override { Fail("Start"); }
  void Update() override { Fail("Update"); }
  void Hit() { Fail("Hit"); }
  Task Step() {
    co_await NextFrame();
    Fail("task");
  }
  void Fail(const std::string& where) {
    if (failIn == where) {
      if (where == "Update") throw 42;  // not a standard exception: still one line
      throw Error("fault in " + where);
    }
    ++after;
  }
};

struct Case {
  const char* failIn;
  std::function<void(Faulty&)> drive;  // what makes the engine run the callback
  const char* line;
};

TEST(ErrorBoundary, EveryPlaceWritesOneLineInOneWording) {
  const Case cases[] = {
      {"Start", [](Faulty&) {}, "fault in Start (in Start of BoundaryTestFaulty on thing)"},
      {"Update", [](Faulty&) {}, "unknown error (in Update of BoundaryTestFaulty on thing)"},
      {"Hit", [](Faulty& f) { f.GetObject().SendMessage("Hit"); }, "fault in Hit (in message Hit of BoundaryTestFaulty on thing)"},
      {"Hit", [](Faulty& f) { f.Invoke("Hit", 0); }, "fault in Hit (in delayed call Hit of BoundaryTestFaulty on thing)"},
      {"task", [](Faulty& f) { f.StartTask(f.Step()); }, "fault in task (in a task of BoundaryTestFaulty on thing)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    World world;
    Faulty& f = world.ActiveScene().CreateObject("thing").AddComponent<Faulty>();
    f.failIn = c.failIn;
    LogCapture log;
    world.Frame(0.02);
    c.drive(f);
    world.Frame(0.02);
    world.Frame(0.02);
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_GE(errors.size(), 1u);
    EXPECT_EQ(errors[0], c.line);
    // The failed call was abandoned, the game went on: the other callbacks still ran.
    EXPECT_GT(f.after, 0);
  }
}

}  // namespace
