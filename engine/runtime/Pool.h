#pragma once
// Blocks for objects, components and the frames of frame tasks.
//
// The per-frame walks (the update list, the task queues) visit behaviours,
// their objects and their task frames in the order they were made. Blocks of
// one size are cut one after the other from large chunks, so things made in
// a row lie in a row and those walks read memory front to back instead of
// jumping around the heap. A freed block goes back to the list of its size;
// chunks are kept for the life of the program. One thread only, like the
// scenes themselves.

#include <cstddef>

namespace engine::pool {

// Return a block of `size` bytes (aligned to 16; to 64 when `size` is a multiple of 64).
void* Allocate(std::size_t size);
// Give back a block from Allocate of the same `size`.
void Free(void* p, std::size_t size) noexcept;
// Return `size` rounded up to whole cache lines (blocks of that size start on a line).
constexpr std::size_t WholeLines(std::size_t size) { return (size + 63) / 64 * 64; }

// An allocator of line-aligned pool blocks, for allocate_shared.
template <class T>
struct LineAllocator {
  using value_type = T;
  LineAllocator() = default;
  template <class U>
  LineAllocator(const LineAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) { return static_cast<T*>(Allocate(WholeLines(n * sizeof(T)))); }
  void deallocate(T* p, std::size_t n) noexcept { Free(p, WholeLines(n * sizeof(T))); }
  template <class U>
  bool operator==(const LineAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine::pool
