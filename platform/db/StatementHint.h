// Inside of the data-access layer: where a statement of one SQL text was last
// leased (StatementCache.h), kept by a caller that leases that text again and
// again (a binding object's keyed read or insert) so that the cache finds it
// without a lookup.  Plain data; the cache alone reads the entry.
#pragma once

#include <cstdint>

namespace mm::db::detail {

class StatementCache;

struct StatementHint {
  const StatementCache* cache = nullptr;
  uint64_t epoch = 0;   // the cache's epoch when the hint was taken
  void* entry = nullptr;  // the cache's entry of the text
};

}  // namespace mm::db::detail
