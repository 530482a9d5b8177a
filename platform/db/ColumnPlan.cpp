// The per-column plan of a column table: one codec lookup per column, made
// once.
#include "platform/db/ColumnPlan.h"

#include "platform/db/ColumnCodec.h"

namespace mm::db {

ColumnPlan::ColumnPlan(const ColumnBinding* columns, size_t count) : unknownColumn(count) {
  codecs.reserve(count);
  integerSlots.reserve(count);
  for (size_t c = 0; c < count; ++c) {
    const ColumnCodec* codec = codecFor(columns[c].letter);
    codecs.push_back(codec);
    integerSlots.push_back(IntegerSlot{columns[c].offset, codec ? codec->integerBytes : uint8_t{0}});
    if (codec == nullptr && unknownColumn == count) unknownColumn = c;
    // As ColumnBinding.h has it: s and u of width 0 are heap texts.
    if (codec != nullptr && columns[c].width == 0 && (columns[c].letter == 's' || columns[c].letter == 'u')) {
      heapTexts.push_back(c);
    }
  }
}

}  // namespace mm::db
