#pragma once
// Handles: references that know when their target is gone.
//
// Objects and components derive from Tracked. A Handle shares a small token
// with its target; destroying the target clears the token, so every handle to
// it reads as absent from then on. Using an absent handle raises the engine's
// null-object error instead of touching freed memory.
//
// A lookup that misses (a child by name, a component, an object by path) may
// return an absent handle that remembers what it looked for: using it then
// names the missing thing ("Canvas: no child named Yes"). Only the miss pays
// for that; the description is written only when the handle is used.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/runtime/Error.h"

namespace engine {

class Missing;
struct KeptPlace;

// The game code running now (the innermost call of the error boundary), so
// that a lookup that misses can say who looked. The boundary makes one on the
// stack around each call; it costs two pointer writes, and the text is made
// only for a miss.
class RunningCode {
 public:
  RunningCode(const RunningCode&) = delete;
  RunningCode& operator=(const RunningCode&) = delete;
  // Return the innermost running game code, or nullptr outside any.
  static const RunningCode* Current() { return current_; }
  // Return the place, in the error boundary's words ("Start of UI_Manager on Canvas").
  virtual std::string Describe() const = 0;
  // Keep the place in `out` without writing its text, when the code allows
  // it (the lookups that miss in a frame then write nothing); return whether it did.
  virtual bool Keep(KeptPlace& out) const {
    (void)out;
    return false;
  }

 protected:
  RunningCode() : outer_(current_) { current_ = this; }
  ~RunningCode() { current_ = outer_; }

 private:
  const RunningCode* outer_;
  static inline const RunningCode* current_ = nullptr;
};

class Tracked {
 public:
  struct Token {
    Tracked* target;
    uint32_t refs;
    Missing* missing = nullptr;  // set only on the token of an absent handle from a missed lookup

    // Tokens come from a list of free ones: handles are made and dropped all
    // the time (every lookup that misses makes one), and a token is two words.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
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

// The place of running game code kept without writing its text: the owner of
// the code (by its token, so a destroyed owner is seen as such), a text with
// the life of the program, and how to describe the two when the miss is used.
struct KeptPlace {
  Tracked::Token* owner = nullptr;
  const char* what = nullptr;
  std::string (*describe)(const Tracked* owner, const char* what) = nullptr;
};

// What a lookup that missed was looking for, kept by the absent handle it returned.
class Missing {
 public:
  // Remember the game code that looked (when `byRunningCode`): its place,
  // kept as it is where the code allows it, written out at once otherwise.
  explicit Missing(bool byRunningCode = true);
  Missing(const Missing&) = delete;
  Missing& operator=(const Missing&) = delete;
  virtual ~Missing();
  // Return what was looked for and where, for example "Canvas: no child named Yes".
  virtual std::string Describe() const = 0;
  // Return the place of the game code that looked ("" when none was running).
  std::string Looker() const;
  // Return the error text of using the absent handle: what is missing, and
  // who looked for it when that is not the code using it now.
  std::string ErrorText() const {
    std::string text = Describe();
    const std::string looker = Looker();
    const RunningCode* now = RunningCode::Current();
    if (!looker.empty() && (!now || now->Describe() != looker)) text += " (looked up in " + looker + ")";
    return text;
  }

 private:
  std::string looker_;
  KeptPlace kept_;
};

// A miss described by a text made at once (for lookups off the frame path).
class MissingText final : public Missing {
 public:
  explicit MissingText(std::string text) : text_(std::move(text)) {}
  std::string Describe() const override { return text_; }

 private:
  std::string text_;
};

namespace detail {
inline void Retain(Tracked::Token* t) {
  if (t) ++t->refs;
}
inline void Release(Tracked::Token* t) {
  if (t && --t->refs == 0) {
    delete t->missing;
    delete t;
  }
}
}  // namespace detail

template <class T>
class Handle {
 public:
  template <class U>
  friend class Handle;

  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) : token_(target ? static_cast<const Tracked*>(target)->GetToken() : nullptr) {
    detail::Retain(token_);
  }
  Handle(T& target) : Handle(&target) {}
  // An absent handle converts with what its lookup missed.
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {
    if (!token_) ShareAbsent(other.token_);
  }
  // Return an absent handle that remembers what a missed lookup looked for.
  static Handle Missed(std::unique_ptr<Missing> missing) {
    Handle h;
    h.token_ = new Tracked::Token{nullptr, 1, missing.release()};
    return h;
  }
  static Handle Missed(std::string what) { return Missed(std::make_unique<MissingText>(std::move(what))); }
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
    if (!p) ThrowAbsent();
    return p;
  }
  // Return what the lookup that gave this absent handle missed, or nullptr.
  const Missing* Miss() const { return token_ && !token_->target ? token_->missing : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* p) const { return Get() == p; }
  // Return a handle to the same target as a U when it is one, else absent.
  template <class U>
  Handle<U> As() const {
    Handle<U> h(dynamic_cast<U*>(Get()));
    if (!h.token_ && !Get()) h.ShareAbsent(token_);
    return h;
  }

 private:
  // Share the token of an absent handle, so that its miss travels with it.
  void ShareAbsent(Tracked::Token* t) {
    if (!t || t->target) return;
    detail::Retain(t);
    token_ = t;
  }
  [[noreturn]] void ThrowAbsent() const {
    if (const Missing* m = Miss()) throw NullReferenceError(m->ErrorText());
    throw NullReferenceError();
  }

  Tracked::Token* token_ = nullptr;
};

}  // namespace engine
