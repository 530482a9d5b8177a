// The users that the request fuzz targets and the request oracles run
// requests as.  A target input's user byte picks one of kUserChoices (the
// byte modulo their number): 0 none, 1 to 3 the demo's administrator,
// operator and viewer (user 3 holds no right), the users of fuzz/rights.sql
// (each holding one right on one entity of one kind, or the rights of one
// kind of entity only, or every right in another central server's domain),
// 7, 9 and 10, users without a row, the demo's user 5501 (the
// deduplication right on one storage policy, manages media agent 1 only:
// a store add pairing a data-path media agent he does not manage), user
// 44 of fuzz/rights.sql (every right an export through media movement
// asks: an export to a location he names by its text), and the demo's
// user 6801 (the deduplication right on storage policy Gold, manages
// media agent 1 only: a partition added on a media agent he names by its
// name alone).  The
// first fourteen choices are the user ids 0 to 13 themselves, so a byte
// below 14 names its own id.
//
// Thread-safety: constants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace mm::oracle {

inline constexpr int kUserChoices[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,   13,
                                       14, 15, 16, 17, 24, 27, 28, 29, 32, 33, 34, 35, 36, 37, 5501, 44, 6801};

// The user an input's user byte names.
inline int userOfByte(uint8_t byte) { return kUserChoices[byte % std::size(kUserChoices)]; }

// The byte that names USER (for seeds); -1 for a user that no byte names.
inline int byteOfUser(int user) {
  for (size_t i = 0; i < std::size(kUserChoices); ++i)
    if (kUserChoices[i] == user) return static_cast<int>(i);
  return -1;
}

// The users every request of the oracles runs as besides its own: one
// without any right, one with every right in another domain, and those
// with rights on one entity or one kind of entity only (fuzz/rights.sql):
// each library right alone on library 1 (administer 14, manage 15, media
// movement 5), both on library 1 (4), administer on libraries 1 and 3 with
// manage on 1 (8), administer the disk library 5 (16), manage libraries 1
// and 3 (17), media movement on a shelf library (6), manage one media
// agent (32), one client (33), the deduplication right 226 on one storage
// policy (34, 24), the recovery right 4 on one (35), one media movement
// policy (29), one export location (27), one container (28), media
// movement policies of the domain (12, and 11 with media movement on
// library 1), the storage configuration capability (36), administer every
// library of the domain (37: a right on library 0); the next looser right
// of another entity's: manage media agent 2 (38), client 2 (39), disk
// library 5 (40, where its mount paths ask administer); and two of the
// rights a request asks, so that its check of the next is reached: manage
// library 1 and every media movement policy (41), manage policy 5801 with
// media movement on library 1 (42); and all three an export through media
// movement asks: every policy, manage and media movement on library 1 and
// export locations 1 and 5801 (44).
inline constexpr int kOracleUsers[] = {3,  13, 4,  5,  6,  11, 12, 8,  14, 15, 16, 17, 24, 27,
                                       28, 29, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 44};

}  // namespace mm::oracle
