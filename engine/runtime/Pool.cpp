#include "engine/runtime/Pool.h"

#include <new>

#include <sys/mman.h>

namespace engine::pool {

namespace {

constexpr std::size_t kGrain = 16;      // sizes are rounded up to this
constexpr std::size_t kLargest = 1024;  // bigger blocks come from the heap
constexpr std::size_t kChunkAlign = 64;
constexpr std::size_t kFirstChunk = 4096;
constexpr std::size_t kLargestChunk = 2 * 1024 * 1024;  // one huge page

struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;
  char* next = nullptr;  // the unused end of the newest chunk
  char* end = nullptr;
  std::size_t chunkBytes = kFirstChunk;
};

// Never destroyed: objects held by static storage may be freed after main.
SizeClass* Classes() {
  static SizeClass* classes = new SizeClass[kLargest / kGrain + 1];
  return classes;
}

std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain; }

// Return a chunk of `bytes`. The largest chunks are asked to be backed by
// huge pages: a walk over many thousands of blocks then misses the address
// cache once per two megabytes instead of once per page.
void* NewChunk(std::size_t bytes) {
  if (bytes < kLargestChunk) return ::operator new(bytes, std::align_val_t(kChunkAlign));
  void* p = ::operator new(bytes, std::align_val_t(kLargestChunk));
#ifdef MADV_HUGEPAGE
  madvise(p, bytes, MADV_HUGEPAGE);
#endif
  return p;
}

}  // namespace

// The sanitizer builds take every block from the heap, so that a block used
// after it was freed is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

void* Allocate(std::size_t size) {
  if (size == 0) size = 1;
  if (!kPooled || size > kLargest) return ::operator new(size, std::align_val_t(kChunkAlign));
  const std::size_t index = ClassOf(size);
  const std::size_t block = index * kGrain;
  SizeClass& c = Classes()[index];
  if (FreeBlock* f = c.free) {
    c.free = f->next;
    return f;
  }
  if (static_cast<std::size_t>(c.end - c.next) < block) {
    // Chunks double up to a bound: few chunks for many blocks, little waste for few.
    const std::size_t bytes = c.chunkBytes < block * 4 ? block * 4 : c.chunkBytes;
    c.next = static_cast<char*>(NewChunk(bytes));
    c.end = c.next + (bytes - bytes % block);
    if (c.chunkBytes < kLargestChunk) c.chunkBytes *= 2;
  }
  void* p = c.next;
  c.next += block;
  return p;
}

void Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size == 0) size = 1;
  if (!kPooled || size > kLargest) {
    ::operator delete(p, std::align_val_t(kChunkAlign));
    return;
  }
  SizeClass& c = Classes()[ClassOf(size)];
  auto* f = static_cast<FreeBlock*>(p);
  f->next = c.free;
  c.free = f;
}

}  // namespace engine::pool
