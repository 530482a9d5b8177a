// The users that the request fuzz targets and the request oracles run
// requests as.  A target input's user byte names the user id itself, modulo
// kUserChoices: 0 none, 1 to 3 the demo's administrator, operator and viewer
// (user 3 holds no right), 4, 5, 6, 8, 11, 12 and 13 the users of fuzz/rights.sql
// (rights on one library or one kind of entity only, or on another central
// server's domain), and 7, 9 and 10 users without a row.
//
// Thread-safety: constants.
#pragma once

#include <cstdint>

namespace mm::oracle {

inline constexpr int kUserChoices = 14;

// The user an input's user byte names.
inline int userOfByte(uint8_t byte) { return byte % kUserChoices; }

// The users every request of the oracles runs as: one without any right,
// one with every right in another domain, and those with rights on one
// library or one kind of entity only.
inline constexpr int kOracleUsers[] = {3, 13, 4, 5, 6, 11, 12, 8};

}  // namespace mm::oracle
