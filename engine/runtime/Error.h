#pragma once
// The engine error: what touching an absent object, a missing child or
// component, an index past the end or a missing asset raises. Every place where
// the engine calls game code catches it, writes one error line and abandons
// only that call (engine/scene/ErrorBoundary.h).

#include <stdexcept>
#include <string>

// Code that raises engine errors writes log lines too; many files rely on this.
#include "engine/runtime/Log.h"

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

}  // namespace engine

