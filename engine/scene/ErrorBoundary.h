#pragma once
// The error boundary: every place where the engine runs game code (start,
// update and the other callbacks, trigger callbacks, messages, delayed calls,
// frame tasks, interface clicks, animation events) runs it through
// RunGameCode. An error it raises becomes one error line,
//
//   <error> (in <what> of <component type> on <object path>)
//
// for example "Canvas: no child named AcceptCustomer (looked up in Start of
// UI_Manager on Canvas) (in message StartCameraEnd of CamManager on
// CameraRig)", and abandons only that call: the game goes on. Nothing else
// catches engine errors. While a call runs, RunningCode::Current() names it,
// so that a lookup that misses remembers who looked (engine/runtime/Handle.h).

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/runtime/Handle.h"

namespace engine {

class Component;

namespace detail {
// Write the error line of the exception being handled, at the place `what` of `where`.
void ReportGameCodeError(const Component* where, std::string_view what);
// Write the error line of the exception being handled, at the place `what` of the named actor.
void ReportGameCodeError(std::string_view actor, std::string_view what);
}  // namespace detail

// Run `fn`, game code of the component `where`; return whether it completed.
// `what` names the call: text ("Start"), or a callable that makes it
// ("message " + name), called only when there is an error, so the calls that
// succeed build no strings.
namespace detail {
// The place of a component's game code while it runs, described only when a lookup misses.
std::string DescribePlace(const Component* where, std::string_view what);
// The same for a place kept by the component's token (nullptr: destroyed since).
std::string DescribeKeptPlace(const Tracked* where, const char* what);
// Return the component's handle token, retained.
Tracked::Token* KeepToken(const Component& where);
template <class What>
class ComponentCode final : public RunningCode {
 public:
  ComponentCode(const Component& where, const What& what) : where_(where), what_(what) {}
  std::string Describe() const override {
    if constexpr (std::is_invocable_v<const What&>) return DescribePlace(&where_, std::string(what_()));
    else return DescribePlace(&where_, what_);
  }
  // A place named by a literal ("Update", "Start") is kept as the component
  // and the literal; a made name ("message " + name) is written out at once.
  bool Keep(KeptPlace& out) const override {
    if constexpr (std::is_array_v<What>) {
      out.owner = KeepToken(where_);
      out.what = what_;
      out.describe = &DescribeKeptPlace;
      return true;
    } else {
      return false;
    }
  }

 private:
  const Component& where_;
  const What& what_;
};
}  // namespace detail

template <class What, class Fn>
bool RunGameCode(const Component& where, What&& what, Fn&& fn) {
  detail::ComponentCode<std::remove_cvref_t<What>> running(where, what);
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (...) {
    if constexpr (std::is_invocable_v<What&>) detail::ReportGameCodeError(&where, std::string(what()));
    else detail::ReportGameCodeError(&where, what);
    return false;
  }
}

// Run `fn`, code that plays the game from outside its components (the
// autoplay bot, a tool); an error is the same one line, "<error> (in <what>
// of <actor>)", and abandons only that call.
namespace detail {
class ActorCode final : public RunningCode {
 public:
  ActorCode(std::string_view actor, std::string_view what) : actor_(actor), what_(what) {}
  std::string Describe() const override { return std::string(what_) + " of " + std::string(actor_); }

 private:
  std::string_view actor_, what_;
};
}  // namespace detail

template <class Fn>
bool RunGameCode(std::string_view actor, std::string_view what, Fn&& fn) {
  detail::ActorCode running(actor, what);
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (...) {
    detail::ReportGameCodeError(actor, what);
    return false;
  }
}

}  // namespace engine
