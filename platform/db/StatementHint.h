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
  // Set by an owner that leases one text with this hint and starts a new
  // hint whenever that text changes: the hinted entry is then taken without
  // comparing the texts (a long SELECT compared for every keyed read).  The
  // cache keeps it as it was given.
  bool fixedText = false;
};

}  // namespace mm::db::detail
