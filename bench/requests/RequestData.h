// The database of bench_requests: one database for the whole program (the
// process has one database at a time), built by the first case that asks
// for it, with the rows the requests of the program read and write:
//   - 24 configuration categories (ids 1 to 24);
//   - 20 media types, 20 drive types and 8 library types with thresholds,
//     12 barcode patterns with their conditions, 3 SAN switch proxies and
//     200 configuration parameters (100 shown to users, 14 of them with
//     catalogue texts);
//   - user kOperator, who administers library kLibrary ("Tape library
//     one", with 40 media and 2 library controllers).
// Log lines go to a file beside the database, as the service's do.
//
// Thread-safety: requestData() may be called from any thread; the first call
// builds the database while the others wait.
#pragma once

#include "support/BenchDb.h"

namespace mm::bench {

inline constexpr int kOperator = 1;
inline constexpr int kLibrary = 1;
inline constexpr int kConfigCategories = 24;

const BenchDb& requestData();

}  // namespace mm::bench
