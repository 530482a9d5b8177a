// The parameter records of the inventory and erase jobs (EvBlindMedia,
// EvEraseMedia), filled field by field by their callers.  Layout contracts
// with those classes: fields, order and widths are fixed; a new record is
// all zero.  The meaning of the modes and of the -1 fields is the job
// service's.
// Ownership: own nothing.  Thread-safety: a record belongs to one thread.
#pragma once

#include <cstdint>

struct InventoryJobParams {
  int32_t mode = 0;  // 1 or 2
  int32_t libraryId = 0;
  int32_t value3 = 0;
  int32_t value4 = 0;
  int32_t value5 = 0;
  int64_t value6 = 0;
  int64_t value7 = 0;
  int32_t inventoryFlag = 0;
};

struct EraseJobParams {
  int32_t value1 = 0;  // 7
  int32_t eraseMode = 0;  // 2 or 1
  int32_t libraryId = 0;
  int32_t value4 = 0;
  int32_t value5 = 0;
  int64_t value6 = 0;
  int64_t sequenceNumber = 0;
};
