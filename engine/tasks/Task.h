#pragma once
// Frame tasks: routines that run across frames, on C++20 coroutines.
//
//   engine::Task Blink(engine::Object& o) {
//     for (int i = 0; i < 3; ++i) {
//       o.SetActive(false);
//       co_await engine::WaitSeconds(0.2f);
//       o.SetActive(true);
//       co_await engine::NextFrame();
//     }
//   }
//   behaviour.StartTask(Blink(obj));   // first step runs at once
//
// A Task does nothing until it is started on a behaviour or awaited by another
// task. Awaiting a Task that has not started runs it inline (its first step at
// once); awaiting the TaskHandle of a started one waits until it ends. When
// the awaited task ends, the waiting one goes on in the same frame. Inline
// chains run on a trampoline, so deep nesting never deepens the native stack.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/runtime/Pool.h"

namespace engine {

class Behaviour;
class Scheduler;
struct TaskState;

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    void await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    TaskState* state = nullptr;            // the started task this coroutine runs in
    std::coroutine_handle<> continuation;  // the coroutine awaiting this one inline
    std::exception_ptr error;
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    // Frames come from the pool: the tasks started in a row lie in a row.
    static void* operator new(std::size_t size) { return pool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { pool::Free(p, size); }
  };

  Task() = default;
  Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  // Return whether the task holds a routine.
  bool Valid() const { return static_cast<bool>(h_); }
  // Return whether the routine has run to its end.
  bool Done() const { return h_ && h_.done(); }

  // Awaiting a task that has not started runs it inline.
  struct InlineAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    void await_suspend(Handle parent) noexcept;
    void await_resume();
  };
  InlineAwaiter operator co_await() && noexcept { return InlineAwaiter{h_}; }

 private:
  friend class Scheduler;
  explicit Task(Handle h) : h_(h) {}
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// The handle of a started task; empty handles read as ended.
class TaskHandle {
 public:
  TaskHandle() = default;
  // Return whether the task is still running.
  bool Running() const;
  // Return whether the task has ended (normally, by an error or stopped).
  bool Ended() const { return !Running(); }
  // Return whether the task ended by an engine error.
  bool Failed() const;
  // Return whether the handle refers to a task at all.
  bool Valid() const { return static_cast<bool>(state_); }

  struct Awaiter {
    std::shared_ptr<TaskState> target;
    bool await_ready() const noexcept;
    void await_suspend(Task::Handle h) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const noexcept { return Awaiter{state_}; }

 private:
  friend class Scheduler;
  explicit TaskHandle(std::shared_ptr<TaskState> s) : state_(std::move(s)) {}
  std::shared_ptr<TaskState> state_;
};

// Wait one frame: go on in the next frame's task step.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Wait a number of seconds of scaled time (at least until the next frame).
struct WaitSeconds {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Wait on a value produced by a callback: a task handle waits for that task to
// end, any other value waits one frame.
template <class V>
auto WaitOn(V&& value) {
  if constexpr (std::is_same_v<std::remove_cvref_t<V>, TaskHandle>) {
    return TaskHandle::Awaiter{value.operator co_await().target};
  } else {
    (void)value;
    return NextFrame{};
  }
}

}  // namespace engine
