// The sampling operator new of bench_requests.
#include "requests/HeapPeak.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace mm::bench {
namespace {

// Set for the life of a HeapPeak. It and t_peak are per thread, so one HeapPeak at a time can use
// them on a thread.
thread_local bool t_sampling = false;
thread_local size_t t_peak = 0;

// Runs after malloc, so the new block is already in the reading.
void sample() {
  if (t_sampling) t_peak = std::max(t_peak, heapInUse());
}

void* allocate(std::size_t bytes) {
  // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
  // for one byte.
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) throw std::bad_alloc();
  sample();
  return p;
}

}  // namespace

size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  // Blocks that malloc maps directly are counted in hblkhd, not in uordblks.
  return info.uordblks + info.hblkhd;
}

HeapPeak::HeapPeak() {
  t_peak = heapInUse();
  t_sampling = true;
}

HeapPeak::~HeapPeak() { t_sampling = false; }

// The fresh reading also catches memory taken with plain malloc since the last sample, if still
// held.
size_t HeapPeak::peak() const { return std::max(t_peak, heapInUse()); }

}  // namespace mm::bench

void* operator new(std::size_t bytes) { return mm::bench::allocate(bytes); }
void* operator new[](std::size_t bytes) { return mm::bench::allocate(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  mm::bench::sample();
  return p;
}
void* operator new[](std::size_t bytes, const std::nothrow_t& tag) noexcept { return operator new(bytes, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
