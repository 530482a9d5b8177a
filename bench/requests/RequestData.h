// The database of bench_requests: one database for the whole program (the
// process has one database at a time), built by the first case that asks
// for it.  It holds the demo's rows (every scripts/demo/*.sql, the
// *.platform.sql files into the platform file, as scripts/run loads them),
// so that each area's request reads what its demo request reads, and on top
// of them the rows that give the lists their length:
//   - 24 configuration categories (ids 1 to 24; 0 is never listed);
//   - 20 media types, 20 drive types and 8 library types with thresholds,
//     12 more barcode patterns with their conditions, 3 more SAN switch
//     proxies and 200 configuration parameters (100 shown to users, 14 of
//     them with catalogue texts);
//   - kListedMedia media in library kLibrary, kSmallListMedia in library
//     kSmallLibrary (for the memory counter's two list lengths);
//   - kExtraLibraries tape libraries, kExtraMediaAgents media agents and
//     kExtraPolicies media movement policies.
// User kAdmin is the administrator (the host setting AdminUserId, as
// scripts/run sets it); user kOperator administers library kLibrary.  Log
// lines go to a file beside the database, as the service's do.
//
// Thread-safety: requestData() may be called from any thread; the first call
// builds the database while the others wait.
#pragma once

#include <string>

#include "support/BenchDb.h"

namespace mm::bench {

inline constexpr int kAdmin = 1;
inline constexpr int kOperator = 2;
inline constexpr int kLibrary = 1;
inline constexpr int kSmallLibrary = 90;
inline constexpr int kListedMedia = 500;
inline constexpr int kSmallListMedia = 50;
inline constexpr int kExtraLibraries = 20;
inline constexpr int kExtraMediaAgents = 30;
inline constexpr int kExtraPolicies = 20;

const BenchDb& requestData();

// The first column of the first row of SQL on the bench database (a count a
// check compares an answer with); -1 when it cannot be read.
long long countOf(const std::string& sql);

}  // namespace mm::bench
