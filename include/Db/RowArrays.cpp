// The row array storage: a header before each block records its capacity,
// so that a thread's kept block can serve any later array that fits in it.
#include "Db/RowArrays.h"

#include <new>

namespace mm::db {
namespace {

// Keeps the alignment new[] promises for the array after the header.
constexpr std::size_t kHeader = alignof(std::max_align_t);

struct Kept {
  void* block = nullptr;  // from ::operator new, header included
  std::size_t capacity = 0;
  ~Kept();
};

thread_local Kept t_kept;
// Set once the thread's kept block is freed at the thread's end: an array
// freed after that (by a static's destructor on the main thread) is given
// straight back.
thread_local bool t_ended = false;

Kept::~Kept() {
  ::operator delete(block);
  block = nullptr;
  capacity = 0;
  t_ended = true;
}

std::size_t& capacityOf(void* block) { return *static_cast<std::size_t*>(block); }

}  // namespace

void* rowArrayNew(std::size_t bytes) {
  void* block = nullptr;
  if (bytes >= kRowArrayKeepFrom && !t_ended && t_kept.block != nullptr && t_kept.capacity >= bytes) {
    block = t_kept.block;
    t_kept.block = nullptr;
    t_kept.capacity = 0;
  } else {
    block = ::operator new(bytes + kHeader);
    capacityOf(block) = bytes;
  }
  return static_cast<char*>(block) + kHeader;
}

void rowArrayDelete(void* storage) noexcept {
  if (storage == nullptr) return;
  void* block = static_cast<char*>(storage) - kHeader;
  const std::size_t capacity = capacityOf(block);
  if (capacity < kRowArrayKeepFrom || capacity > kRowArrayKeepAtMost || t_ended || capacity <= t_kept.capacity) {
    ::operator delete(block);
    return;
  }
  // The larger block is kept: it serves every array the smaller one would.
  ::operator delete(t_kept.block);
  t_kept.block = block;
  t_kept.capacity = capacity;
}

}  // namespace mm::db
