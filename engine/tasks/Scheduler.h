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

struct TaskState;

// What a task's steps do not read: its owner and the tasks waiting on it.
struct TaskLinks {
  Handle<Behaviour> owner;
  std::vector<std::shared_ptr<TaskState>> waiters;
  std::weak_ptr<TaskState> self;  // for the task to wait on another
};

// A started task: only what each step reads, so that with its shared count
// it fills one cache line from the pool (the walk over the frame queue reads
// one line per task).
struct TaskState {
  enum class Wait : uint8_t { None, Frame, Time, Task };
  std::coroutine_handle<> leaf;  // the innermost coroutine to resume
  Task root;
  long long wakeFrame = 0;
  double wakeTime = 0;
  std::unique_ptr<TaskLinks> links;
  Wait wait = Wait::None;
  bool runAgain = false;  // the trampoline: leaf changed inside this step
  bool running = false;
  bool ended = false;
  bool failed = false;
  bool killRequested = false;
  bool queued = false;  // in the frame or time queue, which hold its address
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

  // Return the scheduler whose task step is running (awaiters park with it).
  static Scheduler& Running() { return *running_; }

 private:
  // Tasks in the queues, with when they are due: the walks pass over those
  // not due yet without reading their states. A queued state is kept alive
  // by all_ until it has left its queue.
  struct FrameWait {
    TaskState* state;
    long long wakeFrame;
  };
  struct TimeWait {
    TaskState* state;
    long long wakeFrame;
    double wakeTime;
  };
  struct Delayed {
    Handle<Behaviour> target;
    std::string method;
    double due;
    uint64_t seq;
  };

  void Resume(TaskState& s);
  void RunDelayed();
  void Finish(TaskState& s, bool failed);
  void Kill(TaskState& s);
  void DrainReady();
  void Compact();

  long long frame_ = 0;
  double time_ = 0;
  std::vector<std::shared_ptr<TaskState>> all_;  // every task until it has ended and left the queues
  std::vector<FrameWait> frameQueue_;
  std::vector<FrameWait> frameScratch_;
  std::vector<TimeWait> timeQueue_;
  std::vector<TimeWait> timeScratch_;
  std::vector<std::shared_ptr<TaskState>> ready_;
  std::vector<std::shared_ptr<TaskState>> retired_;  // cleared during a walk: kept until it ends
  bool walking_ = false;
  static inline Scheduler* running_ = nullptr;  // set around each task step
  std::vector<Delayed> delayed_;
  uint64_t nextSeq_ = 0;
  size_t endedSinceCompact_ = 0;
};

}  // namespace engine
