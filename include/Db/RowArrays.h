// The memory of row struct arrays (new X_t[n]): the lists that the
// platform's list calls hand to their callers, which free them with
// delete[] (through the class's DeleteList).  Every row struct routes its
// array new[] and delete[] here.
//
// A list of a few hundred wide rows is hundreds of kilobytes: given back to
// the C library after every request, it is returned to the system (the heap
// trimmed, or a mapping unmapped) and faulted in again by the next request.
// So the block of an array of at least kKeepFrom bytes is kept by the thread
// that frees it (one block per thread, at most kKeepAtMost bytes) and hands
// it out again to that thread's next array that fits; the thread's block is
// freed when the thread ends.  Smaller arrays go straight to the C++
// allocator.
//
// Thread-safety: any thread may free an array another thread allocated; each
// thread keeps only what it freed itself.
#pragma once

#include <cstddef>

namespace mm::db {

inline constexpr std::size_t kRowArrayKeepFrom = 64 * 1024;
inline constexpr std::size_t kRowArrayKeepAtMost = 4 * 1024 * 1024;

// Storage for an array of BYTES bytes (the compiler's array cookie included).
void* rowArrayNew(std::size_t bytes);
// Gives back storage from rowArrayNew (null: nothing).
void rowArrayDelete(void* storage) noexcept;

}  // namespace mm::db
