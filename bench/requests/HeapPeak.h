// The heap a request holds at its peak, for the memory counters of
// bench_requests.  The program replaces the global operator new: while a
// HeapPeak is alive on a thread, every C++ allocation of that thread reads
// the process's heap in use (mallinfo2: every arena, SQLite's memory
// included) and keeps the highest value seen.  Far too slow for a timed
// case: only the memory cases use it.
//
// Thread-safety: a HeapPeak samples the allocations of the thread that made
// it; the heap it reads is the process's, so the other threads must be idle.
#pragma once

#include <cstddef>

namespace mm::bench {

// The process's heap in use now, in bytes.
size_t heapInUse();

class HeapPeak {
 public:
  HeapPeak();
  ~HeapPeak();
  HeapPeak(const HeapPeak&) = delete;
  HeapPeak& operator=(const HeapPeak&) = delete;

  // The most heap in use at any allocation of this thread since the start.
  size_t peak() const;
};

}  // namespace mm::bench
