// The per-column plan of a column table: one codec lookup per column, made
// once.
#include "platform/db/ColumnPlan.h"

#include "platform/db/ColumnCodec.h"

namespace mm::db {

ColumnPlan::ColumnPlan(const ColumnBinding* columns, size_t count) : unknownColumn(count) {
  codecs.reserve(count);
  directSlots.reserve(count);
  for (size_t c = 0; c < count; ++c) {
    const ColumnCodec* codec = codecFor(columns[c].letter);
    codecs.push_back(codec);
    // As ColumnBinding.h has it: s and u are texts, of width 0 heap texts.
    const bool text = codec != nullptr && (columns[c].letter == 's' || columns[c].letter == 'u');
    directSlots.push_back(DirectSlot{columns[c].offset, text ? columns[c].width : 0,
                                     codec ? codec->integerBytes : uint8_t{0}, text && columns[c].width == 0});
    if (codec == nullptr && unknownColumn == count) unknownColumn = c;
    if (text && columns[c].width == 0) heapTexts.push_back(c);
  }
}

}  // namespace mm::db
