// What the data-access layer counts, for tests that prove an order, a wait
// or a cost by count instead of by time or by a profile.
//
// Thread-safety: every function may be called from any thread.
#pragma once

#include <cstdint>

namespace mm::db {

// The read transactions the calling thread began on the main file since it
// first used the layer: each statement run outside a transaction begins
// one (SQLite takes the database's read lock for it), a transaction begins
// one at its first read.  A reading request served whole adds one.
uint64_t readTransactionsBegun();

// The times a connection of the process slept in SQLite's busy handler,
// waiting for a lock another connection (of this process or another) held.
uint64_t busyWaits();

// The writes of requests registered as reading that the layer refused
// (RequestAccess.h), in the whole process.
uint64_t readingRequestWritesRefused();

}  // namespace mm::db
