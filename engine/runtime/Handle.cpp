#include "engine/runtime/Handle.h"

#include <new>

namespace engine {

namespace {

// Free tokens, linked through their first word. Chunks are kept for the life
// of the program. The sanitizer builds take every token from the heap, so
// that a token used after it was freed is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kListed = false;
#else
constexpr bool kListed = true;
#endif

union FreeToken {
  FreeToken* next;
  alignas(Tracked::Token) unsigned char bytes[sizeof(Tracked::Token)];
};

constexpr std::size_t kChunkTokens = 1024;
// The first chunk lives in static storage: a run's first handles take nothing from the heap.
FreeToken firstChunk[kChunkTokens];
FreeToken* freeTokens = nullptr;
FreeToken* unused = firstChunk;  // the untouched end of the newest chunk
FreeToken* unusedEnd = firstChunk + kChunkTokens;

}  // namespace

void* Tracked::Token::operator new(std::size_t size) {
  if (!kListed) return ::operator new(size);
  if (FreeToken* t = freeTokens) {
    freeTokens = t->next;
    return t;
  }
  if (unused == unusedEnd) {
    unused = new FreeToken[kChunkTokens];
    unusedEnd = unused + kChunkTokens;
  }
  return unused++;
}

void Tracked::Token::operator delete(void* p, std::size_t size) noexcept {
  if (!kListed) return ::operator delete(p, size);
  auto* t = static_cast<FreeToken*>(p);
  t->next = freeTokens;
  freeTokens = t;
}

Tracked::~Tracked() {
  if (token_) {
    token_->target = nullptr;
    detail::Release(token_);
  }
}

Tracked::Token* Tracked::GetToken() const {
  if (!token_) token_ = new Token{const_cast<Tracked*>(this), 1};
  return token_;
}

Missing::Missing(bool byRunningCode) {
  if (const RunningCode* c = byRunningCode ? RunningCode::Current() : nullptr)
    if (!c->Keep(kept_)) looker_ = c->Describe();
}

Missing::~Missing() { detail::Release(kept_.owner); }

std::string Missing::Looker() const {
  if (kept_.describe) return kept_.describe(kept_.owner ? kept_.owner->target : nullptr, kept_.what);
  return looker_;
}

}  // namespace engine
