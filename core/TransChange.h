#pragma once
// TransChange: the game's tween library. Each operation makes a frame task that
// changes one property of one object (position, scale or rotation) over a
// given time and, in most variants, calls back when done.
//
//   StartTask(TransChange::DoM(door, {0, 0, 2}, 0.5f, [this] { OnDoorOpen(); }));
//
// The tasks are lazy: nothing runs until the task is started on a behaviour
// (its first step runs at once) or awaited inside another task. Three
// primitives do the work; the rest wrap them:
//  - Moving steps by the fixed simulation step each frame, so a move takes the
//    same number of frames at any frame rate. It writes the whole position each
//    step (an interface image's anchored position, else the local position).
//  - Scaling adds to the live scale by the time since last frame; two scalings
//    on one object add up.
//  - Rotating turns each Euler angle the shorter way round.
// Every primitive snaps to its target exactly, waits one more frame, then
// ends; the wrappers call back in that step.
//
// Callbacks: an empty std::function is absent. The plain DoM and DoR stop their
// chain at the first absent callback, silently; everywhere else a callback is
// required. An absent or destroyed GO, or an absent required callback, raises
// engine::NullReferenceError in that step: the task ends there (one error line
// from the scheduler) and its later callbacks are not called.

#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/scene/Object.h"
#include "engine/tasks/Task.h"

namespace salon {

// A callback without arguments; empty means absent.
using Callback = std::function<void()>;

namespace tween_detail {
template <class F>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};

// Raise the null-object error when a required callback is absent (an empty
// std::function or a null pointer); other callables are always present.
template <class F>
void Require(const F& f) {
  if constexpr (IsStdFunction<F>::value || std::is_pointer_v<F> || std::is_member_pointer_v<F>) {
    if (!f) throw engine::NullReferenceError("a tween's required callback is absent");
  }
}
}  // namespace tween_detail

class TransChange {
 public:
  TransChange() = delete;

  using Target = engine::Handle<engine::Object>;
  using Vec3 = engine::Vec3;

  // -- primitives --------------------------------------------------------------
  // Return a task moving GO's position (an image's anchored position) to targetPos in totalTime.
  static engine::Task Moving(Target GO, Vec3 targetPos, float totalTime);
  // Return a task scaling GO's local scale to targetScale in totalTime.
  static engine::Task Scaling(Target GO, Vec3 targetScale, float totalTime);
  // Return a task turning GO's local Euler angles to targetRot (degrees) in totalTime.
  static engine::Task Rotating(Target GO, Vec3 targetRot, float totalTime);
  // Return a task sliding GO's local position to targetPos in totalTime, adding the frame's
  // share to the live position (as Scaling does); it snaps there and ends in that step, with
  // no frame after, so the caller goes on at once (the colouring helmet's slide).
  static engine::Task Sliding(Target GO, Vec3 targetPos, float totalTime);

  // -- move, then call back ------------------------------------------------------
  // Return a task that moves, then calls method1, method2, method3 up to the first absent one.
  static engine::Task DoM(Target GO, Vec3 targetPos, float totalTime, Callback method1 = {}, Callback method2 = {},
                          Callback method3 = {});

  // Return a task that moves, then calls method1(param1).
  template <class T, class F>
    requires std::invocable<F&, T&>
  static engine::Task DoM(Target GO, Vec3 targetPos, float totalTime, T param1, F method1);

  // Return a task that moves, then calls method1(param1), then method2(param2).
  template <class T1, class F1, class T2, class F2>
    requires std::invocable<F1&, T1&> && std::invocable<F2&, T2&>
  static engine::Task DoM(Target GO, Vec3 targetPos, float totalTime, T1 param1, F1 method1, T2 param2, F2 method2);

  // Return a task that moves, then calls method1(param1, param2).
  template <class T, class F>
    requires std::invocable<F&, T&, T&>
  static engine::Task DoM(Target GO, Vec3 targetPos, float totalTime, T param1, T param2, F method1);

  // Return a task that moves, waits delay seconds when delay > 0, then calls method1(param1, param2, param3).
  template <class T1, class T2, class T3, class F>
    requires std::invocable<F&, T1&, T2&, T3&>
  static engine::Task DoM(Target GO, Vec3 targetPos, float totalTime, T1 param1, T2 param2, T3 param3, F method1,
                          float delay);

  // Return a task that moves, calls method1 and waits on its result: a task
  // handle until that task ends, any other value one frame. A callback
  // returning an unstarted engine::Task does not compile (it would be dropped).
  template <class F>
    requires std::invocable<F&> && (!std::is_void_v<std::invoke_result_t<F&>>)
  static engine::Task DoM(Target GO, Vec3 targetPos, float totalTime, F method1);

  // -- rotate, then call back ----------------------------------------------------
  // Return a task that rotates, then calls method1, method2, method3 up to the first absent one.
  static engine::Task DoR(Target GO, Vec3 targetRot, float totalTime, Callback method1 = {}, Callback method2 = {},
                          Callback method3 = {});

  // -- scale, then call back -----------------------------------------------------
  // Return a task that scales and does nothing after.
  static engine::Task DoS(Target GO, Vec3 targetScale, float totalTime);
  // Return a task that scales, then calls method1 (required).
  static engine::Task DoS(Target GO, Vec3 targetScale, float totalTime, Callback method1);
  // Return a task that scales, then calls method1(param1).
  template <class T, class F>
    requires std::invocable<F&, T&>
  static engine::Task DoS(Target GO, Vec3 targetScale, float totalTime, T param1, F method1);

  // -- compositions --------------------------------------------------------------
  // Return a task that bounces the scale nbrRebond times to targetScale and back
  // within totalTime, then calls method1 when present.
  static engine::Task Rebond(Target GO, Vec3 targetScale, int nbrRebond, float totalTime, Callback method1);
  // Return a task that swings GO's angles out by angleMax, across and back
  // (nbrShakes + 1 swings of totalTime / nbrShakes each); nbrShakes <= 0 does nothing.
  static engine::Task Shaking(Target GO, Vec3 angleMax, float totalTime, int nbrShakes);

 private:
  friend struct TransChangeTestAccess;
  // Return the per-component angle interpolation, each turning the shorter way.
  static Vec3 AngleLerp(Vec3 StartAngle, Vec3 FinishAngle, float t);
};

// ---- generic overloads ----------------------------------------------------------
// Values and callbacks are copied into the task, so they outlive the caller's frame.

template <class T, class F>
  requires std::invocable<F&, T&>
engine::Task TransChange::DoM(Target GO, Vec3 targetPos, float totalTime, T param1, F method1) {
  co_await Moving(GO, targetPos, totalTime);
  tween_detail::Require(method1);
  std::invoke(method1, param1);
}

template <class T1, class F1, class T2, class F2>
  requires std::invocable<F1&, T1&> && std::invocable<F2&, T2&>
engine::Task TransChange::DoM(Target GO, Vec3 targetPos, float totalTime, T1 param1, F1 method1, T2 param2,
                              F2 method2) {
  co_await Moving(GO, targetPos, totalTime);
  tween_detail::Require(method1);
  std::invoke(method1, param1);
  tween_detail::Require(method2);
  std::invoke(method2, param2);
}

template <class T, class F>
  requires std::invocable<F&, T&, T&>
engine::Task TransChange::DoM(Target GO, Vec3 targetPos, float totalTime, T param1, T param2, F method1) {
  co_await Moving(GO, targetPos, totalTime);
  tween_detail::Require(method1);
  std::invoke(method1, param1, param2);
}

template <class T1, class T2, class T3, class F>
  requires std::invocable<F&, T1&, T2&, T3&>
engine::Task TransChange::DoM(Target GO, Vec3 targetPos, float totalTime, T1 param1, T2 param2, T3 param3,
                              F method1, float delay) {
  co_await Moving(GO, targetPos, totalTime);
  if (delay > 0) co_await engine::WaitSeconds(delay);
  tween_detail::Require(method1);
  std::invoke(method1, param1, param2, param3);
}

template <class F>
  requires std::invocable<F&> && (!std::is_void_v<std::invoke_result_t<F&>>)
engine::Task TransChange::DoM(Target GO, Vec3 targetPos, float totalTime, F method1) {
  // An unstarted task handed back here would only be a value to wait one
  // frame on: it would be destroyed without running a step.
  static_assert(!std::is_same_v<std::remove_cvref_t<std::invoke_result_t<F&>>, engine::Task>,
                "TransChange::DoM: the callback returns an unstarted engine::Task, which would be dropped "
                "without running; return StartTask(...) (its TaskHandle) to wait until it ends");
  co_await Moving(GO, targetPos, totalTime);
  tween_detail::Require(method1);
  co_await engine::WaitOn(std::invoke(method1));
}

template <class T, class F>
  requires std::invocable<F&, T&>
engine::Task TransChange::DoS(Target GO, Vec3 targetScale, float totalTime, T param1, F method1) {
  co_await Scaling(GO, targetScale, totalTime);
  tween_detail::Require(method1);
  std::invoke(method1, param1);
}

}  // namespace salon
