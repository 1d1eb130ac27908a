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

}  // namespace engine::pool
