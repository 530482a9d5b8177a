// MMContainer_t: one row of the media container table (MMContainer) as
// MMContainerDB::getInfo fills it, 14,392 bytes, its columns in order.  A
// layout contract with the media movement engine: fields, order and widths
// are fixed.  A new record is all zero.
// Ownership: owns nothing.  Thread-safety: a record belongs to the thread
// that built it.
#pragma once

#include <cstddef>

struct MMContainer_t {
  int containerId = 0;
  char containerName[1025] = {};
  int flag = 0;
  int capacity = 0;  // media per container
  int mediaTypeId = 0;
  char description[12289] = {};
  long long dueBackTime = 0;  // seconds since the epoch; 0 or less: none
  int sidbStoreId = 0;        // the deduplication store of the container's media
  long long Big13352 = 0;
  char trackingId[1025] = {};
  int Int14388 = 0;
};

static_assert(sizeof(MMContainer_t) == 14392);
static_assert(offsetof(MMContainer_t, containerName) == 4 && offsetof(MMContainer_t, flag) == 1032);
static_assert(offsetof(MMContainer_t, capacity) == 1036 && offsetof(MMContainer_t, mediaTypeId) == 1040);
static_assert(offsetof(MMContainer_t, description) == 1044 && offsetof(MMContainer_t, dueBackTime) == 13336);
static_assert(offsetof(MMContainer_t, sidbStoreId) == 13344 && offsetof(MMContainer_t, Big13352) == 13352);
static_assert(offsetof(MMContainer_t, trackingId) == 13360 && offsetof(MMContainer_t, Int14388) == 14388);
