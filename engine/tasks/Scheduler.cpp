#include "engine/tasks/Scheduler.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/behaviour/Behaviour.h"
#include "engine/runtime/Log.h"
#include "engine/scene/ErrorBoundary.h"

namespace engine {

namespace {
// Waits are given in float seconds: 0.1f is 0.100000001 as a double. A wait
// ends in the first frame whose time reaches its end within this slack, so a
// frame boundary that falls on the end is not missed by rounding.
constexpr double kTimeSlack = 1e-5;
}  // namespace

// ---- awaiters ---------------------------------------------------------------

void Task::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation && p.state) {
    // Hand control back to the parent on the scheduler's trampoline.
    p.state->leaf = p.continuation;
    p.state->runAgain = true;
  }
}

void Task::InlineAwaiter::await_suspend(Handle parent) noexcept {
  TaskState* s = parent.promise().state;
  child.promise().state = s;
  child.promise().continuation = parent;
  s->leaf = child;
  s->runAgain = true;
}

void Task::InlineAwaiter::await_resume() {
  if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void NextFrame::await_suspend(Task::Handle h) noexcept {
  TaskState* s = h.promise().state;
  s->leaf = h;
  Scheduler::Running().ParkFrame(*s);
}

void WaitSeconds::await_suspend(Task::Handle h) noexcept {
  TaskState* s = h.promise().state;
  s->leaf = h;
  Scheduler::Running().ParkTime(*s, seconds);
}

bool TaskHandle::Awaiter::await_ready() const noexcept { return !target || target->ended; }

void TaskHandle::Awaiter::await_suspend(Task::Handle h) noexcept {
  TaskState* s = h.promise().state;
  s->leaf = h;
  Scheduler::Running().ParkOn(*s, target);
}

bool TaskHandle::Running() const { return state_ && !state_->ended; }
bool TaskHandle::Failed() const { return state_ && state_->failed; }

// ---- scheduler ------------------------------------------------------------

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() { Clear(); }

void Scheduler::ParkFrame(TaskState& s) {
  s.wait = TaskState::Wait::Frame;
  s.wakeFrame = frame_ + 1;
}

void Scheduler::ParkTime(TaskState& s, float seconds) {
  s.wait = TaskState::Wait::Time;
  s.wakeTime = time_ + static_cast<double>(seconds);
  // A wait always lasts at least until the next frame.
  s.wakeFrame = frame_ + 1;
}

void Scheduler::ParkOn(TaskState& s, const std::shared_ptr<TaskState>& target) {
  s.wait = TaskState::Wait::Task;
  target->links->waiters.push_back(s.links->self.lock());
}

TaskHandle Scheduler::Start(Behaviour& owner, Task task) {
  static_assert(sizeof(TaskState) <= 48, "a task's state and its shared count fill one cache line");
  auto sp = std::allocate_shared<TaskState>(pool::LineAllocator<TaskState>());
  sp->links = std::make_unique<TaskLinks>();
  sp->links->self = sp;
  sp->links->owner = Handle<Behaviour>(&owner);
  if (!task.Valid()) {
    sp->ended = true;
    return TaskHandle(sp);
  }
  sp->root = std::move(task);
  sp->root.h_.promise().state = sp.get();
  sp->leaf = sp->root.h_;
  ++owner.runningTasks_;
  all_.push_back(sp);
  TaskHandle handle(sp);
  Resume(*sp);
  return handle;
}

void Scheduler::Resume(TaskState& s) {
  // The caller keeps `s` alive: a shared pointer, or all_ for a queued task.
  Scheduler* outer = running_;
  running_ = this;
  s.running = true;
  do {
    s.runAgain = false;
    s.wait = TaskState::Wait::None;
    s.leaf.resume();
  } while (s.runAgain && !s.killRequested);
  s.running = false;
  running_ = outer;

  if (s.killRequested) {
    Kill(s);
    return;
  }
  if (s.root.Done()) {
    bool failed = false;
    if (auto err = s.root.h_.promise().error) {
      failed = true;
      // The step ran inside the coroutine, which kept its error: it is
      // reported at the task's boundary, as its owner's game code.
      auto rethrow = [&] { std::rethrow_exception(err); };
      if (Behaviour* owner = s.links->owner.Get()) RunGameCode(*owner, "a task", rethrow);
      else {
        try {
          rethrow();
        } catch (...) {
          detail::ReportGameCodeError(nullptr, "a task");
        }
      }
    }
    Finish(s, failed);
    return;
  }
  switch (s.wait) {
    case TaskState::Wait::Time:
      s.queued = true;
      timeQueue_.push_back({&s, s.wakeFrame, s.wakeTime});
      break;
    case TaskState::Wait::Task:
      break;  // held by the awaited task's waiters
    default:
      // One-frame waits, and any foreign awaitable, go on next frame.
      if (s.wait == TaskState::Wait::None) s.wakeFrame = frame_ + 1;
      s.queued = true;
      frameQueue_.push_back({&s, s.wakeFrame});
      break;
  }
}

void Scheduler::Finish(TaskState& s, bool failed) {
  if (s.ended) return;
  s.ended = true;
  s.failed = failed;
  ++endedSinceCompact_;
  if (Behaviour* b = s.links->owner.Get()) --b->runningTasks_;
  s.root = Task();  // frees the coroutine frames, inline children included
  auto waiters = std::move(s.links->waiters);
  s.links->waiters.clear();
  for (auto& w : waiters) {
    if (w->ended) continue;
    if (failed) {
      Finish(*w, true);  // an error ends the tasks that wait on it, without further lines
    } else {
      w->wait = TaskState::Wait::None;
      ready_.push_back(w);
    }
  }
}

void Scheduler::Kill(TaskState& s) {
  if (s.ended) return;
  if (s.running) {
    s.killRequested = true;
    return;
  }
  Finish(s, false);
}

void Scheduler::StopAll(const Behaviour& owner) {
  if (owner.runningTasks_ == 0) return;
  // Copy: finishing a task may wake others into the queues.
  auto all = all_;
  for (auto& sp : all)
    if (!sp->ended && sp->links->owner.Get() == &owner) Kill(*sp);
}

void Scheduler::Clear() {
  auto all = std::move(all_);
  all_.clear();
  // Last first: the pool hands freed blocks out again last freed first, so
  // the next tasks get their frames and states in the order these had them.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    auto& sp = *it;
    if (sp->ended) continue;
    sp->links->waiters.clear();
    if (sp->running) {
      sp->killRequested = true;
      continue;
    }
    Finish(*sp, false);
  }
  frameQueue_.clear();
  timeQueue_.clear();
  ready_.clear();
  delayed_.clear();
  // A walk over the queues still holds the addresses of these states.
  if (walking_) retired_.insert(retired_.end(), all.begin(), all.end());
  while (!all.empty()) all.pop_back();
}

void Scheduler::DrainReady() {
  for (size_t i = 0; i < ready_.size(); ++i) {
    auto sp = std::move(ready_[i]);
    if (!sp->ended && !sp->running) Resume(*sp);
  }
  ready_.clear();
}

void Scheduler::RunFrame() {
  RunDelayed();
  DrainReady();

  // The queues pass over tasks not due yet without reading their states; a
  // task stopped while queued (its frames already freed) drops out when due.
  walking_ = true;
  frameScratch_.clear();
  frameScratch_.swap(frameQueue_);
  for (const FrameWait& q : frameScratch_) {
    if (q.wakeFrame > frame_) {
      frameQueue_.push_back(q);
      continue;
    }
    TaskState& s = *q.state;
    s.queued = false;
    if (s.ended) continue;
    Resume(s);
    if (!ready_.empty()) DrainReady();
  }
  frameScratch_.clear();

  if (!timeQueue_.empty()) {
    timeScratch_.swap(timeQueue_);
    for (const TimeWait& q : timeScratch_) {
      if (q.wakeFrame > frame_ || q.wakeTime > time_ + kTimeSlack) {
        timeQueue_.push_back(q);
        continue;
      }
      TaskState& s = *q.state;
      s.queued = false;
      if (s.ended) continue;
      Resume(s);
      if (!ready_.empty()) DrainReady();
    }
    timeScratch_.clear();
  }
  walking_ = false;
  if (!retired_.empty()) {
    // Cleared during the walk: what the walk put back belongs to the old tasks.
    // A state taken out here is no longer queued, so Compact may let it go.
    auto leave = [](const auto& q) {
      if (!q.state->ended) return false;
      q.state->queued = false;
      return true;
    };
    std::erase_if(frameQueue_, leave);
    std::erase_if(timeQueue_, leave);
    retired_.clear();
  }
  Compact();
}

void Scheduler::Compact() {
  if (endedSinceCompact_ < 64 || endedSinceCompact_ * 2 < all_.size()) return;
  std::erase_if(all_, [](const std::shared_ptr<TaskState>& s) { return s->ended && !s->queued; });
  endedSinceCompact_ = 0;
}

size_t Scheduler::RunningCount() const {
  return static_cast<size_t>(std::count_if(all_.begin(), all_.end(), [](const auto& s) { return !s->ended; }));
}

void Scheduler::Invoke(Behaviour& target, const std::string& method, double time) {
  delayed_.push_back(Delayed{Handle<Behaviour>(&target), method, time, nextSeq_++});
}

void Scheduler::CancelInvoke(const Behaviour& target) {
  std::erase_if(delayed_, [&](const Delayed& d) { return !d.target || d.target.Get() == &target; });
}

bool Scheduler::IsInvoking(const Behaviour& target) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const Delayed& d) { return d.target.Get() == &target; });
}

void Scheduler::RunDelayed() {
  if (delayed_.empty()) return;
  std::vector<Delayed> due;
  std::vector<Delayed> later;
  for (auto& d : delayed_) {
    if (!d.target) continue;  // destroyed meanwhile: dropped
    (d.due <= time_ + kTimeSlack ? due : later).push_back(std::move(d));
  }
  delayed_ = std::move(later);
  std::sort(due.begin(), due.end(), [](const Delayed& a, const Delayed& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& d : due) {
    Behaviour* b = d.target.Get();
    if (!b) continue;
    Events::Emit("message", {{"object", b->GetObject().Name()}, {"name", d.method}, {"via", "invoke"}});
    const MethodInfo* m = b->Type().FindMethod(d.method);
    if (!m) {
      Log::Error("Trying to Invoke method: " + b->Type().name + "." + d.method + " couldn't be called.");
      continue;
    }
    RunGameCode(*b, [&] { return "delayed call " + d.method; }, [&] { m->call(*b, Arg{}); });
  }
}

}  // namespace engine
