#pragma once
// Handles: references that know when their target is gone.
//
// Objects and components derive from Tracked. A Handle shares a small token
// with its target; destroying the target clears the token, so every handle to
// it reads as absent from then on. Using an absent handle raises the engine's
// null-object error instead of touching freed memory.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/runtime/Error.h"

namespace engine {

class Tracked {
 public:
  struct Token {
    Tracked* target;
    uint32_t refs;
  };

  Tracked() = default;
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked();

  // Return the token shared with handles, made on first use.
  Token* GetToken() const;

 private:
  mutable Token* token_ = nullptr;
};

namespace detail {
inline void Retain(Tracked::Token* t) {
  if (t) ++t->refs;
}
inline void Release(Tracked::Token* t) {
  if (t && --t->refs == 0) delete t;
}
}  // namespace detail

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : token_(target ? static_cast<const Tracked*>(target)->GetToken() : nullptr) {
    detail::Retain(token_);
  }
  Handle(T& target) : Handle(&target) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}
  Handle(const Handle& o) : token_(o.token_) { detail::Retain(token_); }
  Handle(Handle&& o) noexcept : token_(o.token_) { o.token_ = nullptr; }
  Handle& operator=(const Handle& o) {
    if (this != &o) {
      detail::Retain(o.token_);
      detail::Release(token_);
      token_ = o.token_;
    }
    return *this;
  }
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      detail::Release(token_);
      token_ = o.token_;
      o.token_ = nullptr;
    }
    return *this;
  }
  ~Handle() { detail::Release(token_); }

  // Return the target, or nullptr when absent or destroyed.
  T* Get() const { return token_ && token_->target ? static_cast<T*>(token_->target) : nullptr; }
  // Return the target; raise the null-object error when it is absent.
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  // Return the target; raise the null-object error when it is absent.
  T* Checked() const {
    T* p = Get();
    if (!p) throw NullReferenceError();
    return p;
  }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }
  // Return a handle to the same target as a U when it is one, else absent.
  template <class U>
  Handle<U> As() const {
    return Handle<U>(dynamic_cast<U*>(Get()));
  }

 private:
  Tracked::Token* token_ = nullptr;
};

}  // namespace engine
