// The records of a mount-and-search of a blind medium
// (KVMMreserveMount::mountAndSearchBlindMedia): what the caller asks and
// what the mount service answers.  Layout contract with that service:
// fields, order and widths are fixed.  The meaning of the two leading ids,
// the fifth id and the 64-bit value is the mount service's; callers leave
// them as constructed.
// Ownership: own nothing.  Thread-safety: a record belongs to one thread.
#pragma once

#include <cstdint>

struct MountAndSearchParams {
  static constexpr int kBarcodeSize = 32;  // NUL included: at most 31 characters

  int32_t id1 = -1;
  int32_t id2 = -1;
  char barcode[kBarcodeSize] = {};  // the medium to search for
  int32_t libraryId = -1;
  int32_t id5 = -1;
  int64_t value6 = 0;
  bool search = false;
  int32_t localeId = -1;
};

struct MountAndSearchResp {
  static constexpr int kTextSize = 1024;

  char text[kTextSize] = {};  // the service's answer, NUL-terminated
};
