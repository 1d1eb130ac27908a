#pragma once
// The scheduler of frame tasks and delayed calls of one running scene.
//
// Step 7 of the frame: delayed calls whose time has come, then tasks whose
// wait is over (one-frame waits, waits of seconds, waits on tasks that ended).
// A task stops for good when its behaviour's object is deactivated or
// destroyed, or the scene is replaced; an engine error inside a step ends the
// task and every task waiting on it, with one error line.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/Arg.h"
#include "engine/runtime/Handle.h"
#include "engine/tasks/Task.h"

namespace engine {

class Behaviour;

struct TaskState : std::enable_shared_from_this<TaskState> {
  enum class Wait { None, Frame, Time, Task };
  Scheduler* scheduler = nullptr;
  Task root;
  std::coroutine_handle<> leaf;  // the innermost coroutine to resume
  Handle<Behaviour> owner;
  Wait wait = Wait::None;
  long long wakeFrame = 0;
  double wakeTime = 0;
  bool runAgain = false;  // the trampoline: leaf changed inside this step
  bool running = false;
  bool ended = false;
  bool failed = false;
  bool killRequested = false;
  std::vector<std::shared_ptr<TaskState>> waiters;
};

class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Start `task` under `owner`: its first step runs at once.
  TaskHandle Start(Behaviour& owner, Task task);
  // Stop every task running under `owner`.
  void StopAll(const Behaviour& owner);
  // Stop every task and drop every delayed call (scene replacement).
  void Clear();
  // Set the frame number and time that waits started now count from.
  void SetClock(long long frame, double time) {
    frame_ = frame;
    time_ = time;
  }
  // Run delayed calls that are due, then tasks whose wait is over.
  void RunFrame();
  // Return the number of tasks still running.
  size_t RunningCount() const;

  // Queue a delayed call of `method` on `target` at `time`.
  void Invoke(Behaviour& target, const std::string& method, double time);
  // Drop the delayed calls of `target`.
  void CancelInvoke(const Behaviour& target);
  // Return whether `target` has a delayed call pending.
  bool IsInvoking(const Behaviour& target) const;

  // Called from awaiters: park the running task until the next frame, a time, or a task's end.
  void ParkFrame(TaskState& s);
  void ParkTime(TaskState& s, float seconds);
  void ParkOn(TaskState& s, const std::shared_ptr<TaskState>& target);

 private:
  struct Delayed {
    Handle<Behaviour> target;
    std::string method;
    double due;
    uint64_t seq;
  };

  void Resume(std::shared_ptr<TaskState> s);
  void RunDelayed();
  void Finish(const std::shared_ptr<TaskState>& s, bool failed);
  void Kill(const std::shared_ptr<TaskState>& s);
  void DrainReady();
  void Compact();

  long long frame_ = 0;
  double time_ = 0;
  std::vector<std::shared_ptr<TaskState>> all_;
  std::vector<std::shared_ptr<TaskState>> frameQueue_;
  std::vector<std::shared_ptr<TaskState>> timeQueue_;
  std::vector<std::shared_ptr<TaskState>> ready_;
  std::vector<std::shared_ptr<TaskState>> scratch_;
  std::vector<Delayed> delayed_;
  uint64_t nextSeq_ = 0;
  size_t endedSinceCompact_ = 0;
};

}  // namespace engine
