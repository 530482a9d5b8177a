// What reading and writing a row struct needs of each of its columns,
// worked out once per column table: the column's codec, the field an integer
// fetch writes without its codec, and which columns hold heap texts.  A
// binding family keeps one plan for all its objects (FamilyTexts); a
// DBtable bound to any other column table makes its own.
//
// Thread-safety: constant once made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/db/ColumnBinding.h"

namespace mm::db {

struct ColumnCodec;

struct ColumnPlan {
  // COUNT columns from COLUMNS (which may be null when COUNT is 0).
  ColumnPlan(const ColumnBinding* columns, size_t count);

  // What the fetch loop needs to write a column's field itself: its place,
  // integerBytes 4 or 8 for an integer field (0 for other kinds), textWidth
  // the size of a fixed text field (0 for other kinds), heapText for a char*
  // heap text; side by side, as the loop reads them for every column of
  // every row.
  struct DirectSlot {
    uint32_t offset;
    uint32_t textWidth;
    uint8_t integerBytes;
    bool heapText;
  };

  std::vector<const ColumnCodec*> codecs;  // one per column, null for an unknown letter
  std::vector<DirectSlot> directSlots;     // one per column
  std::vector<size_t> heapTexts;           // the columns whose field is a char* heap text
  size_t unknownColumn;                    // the first column without a codec; COUNT when none
};

}  // namespace mm::db
