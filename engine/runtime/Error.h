#pragma once
// The engine error: what touching an absent object, a missing child or
// component, an index past the end or a missing asset raises. Every place where
// the engine calls game code catches it, writes one error line and abandons
// only that call.

#include <stdexcept>
#include <string>
#include <type_traits>

namespace engine {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raised when an absent or destroyed object or component is used.
class NullReferenceError : public Error {
 public:
  explicit NullReferenceError(const std::string& what = "The object you are trying to use is null or has been destroyed")
      : Error(what) {}
};

// Raised for an operation the engine does not offer (for example restarting a task).
class NotSupportedError : public Error {
 public:
  using Error::Error;
};

// Run `fn` at an error boundary: an engine error (or any other standard
// exception from game code) becomes one error line naming `where`; return
// whether fn completed. `where` is text, or a callable that makes it, called
// only when there is an error (the calls that succeed build no strings).
template <class Where, class Fn>
bool Guard(Where&& where, Fn&& fn);

}  // namespace engine

#include "engine/runtime/Log.h"

namespace engine {
template <class Where, class Fn>
bool Guard(Where&& where, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    std::string place;
    if constexpr (std::is_invocable_v<Where&>) place = where();
    else place = where;
    Log::Error(std::string(e.what()) + " (in " + place + ")");
    return false;
  }
}
}  // namespace engine
