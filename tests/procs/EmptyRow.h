// Checks a new row struct of a family against the family's own column
// table: every number 0 (floats too), every fixed text empty and every heap
// text null; and, built over memory full of 0xff, its fixed texts cleared
// whole.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "Db/TableFamilyDesc.h"

namespace mm::test {

template <typename Row>
void expectEmptyRow(const mm::db::TableFamilyDesc& family) {
  SCOPED_TRACE(family.className);
  const Row row;
  ASSERT_EQ(sizeof row, family.rowSize);
  const char* bytes = reinterpret_cast<const char*>(&row);
  // Copies SIZE bytes of column C into OUT; a column that ends past the row
  // fails the test (and keeps the copy inside the row).
  auto load = [&](const mm::db::ColumnBinding& c, void* out, size_t size) {
    if (c.offset + size > sizeof row) {
      ADD_FAILURE() << "the column ends past the row";
      return false;
    }
    std::memcpy(out, bytes + c.offset, size);
    return true;
  };
  for (int k = 0; k < family.columnCount; ++k) {
    const mm::db::ColumnBinding& c = family.columns[k];
    SCOPED_TRACE(c.name);
    if (c.letter == 'i') {
      int value = -1;
      if (load(c, &value, sizeof value)) {
        EXPECT_EQ(value, 0);
      }
    } else if (c.letter == 'b') {
      long long value = -1;
      if (load(c, &value, sizeof value)) {
        EXPECT_EQ(value, 0);
      }
    } else if (c.letter == 'f') {
      float value = -1;
      if (load(c, &value, sizeof value)) {
        EXPECT_EQ(value, 0.0f);
      }
    } else if (c.width > 0) {
      EXPECT_EQ(bytes[c.offset], '\0');
    } else {
      const char* text = reinterpret_cast<const char*>(1);
      if (load(c, &text, sizeof text)) {
        EXPECT_EQ(text, nullptr);
      }
    }
  }
}

// Built over memory full of 0xff, a new row struct of FAMILY clears every
// byte of its fixed texts, not only the first; WIDTH, when not 0, keeps the
// check to the texts of that width.  Returns the number of texts checked.
template <typename Row>
int expectFixedTextsClearedWhole(const mm::db::TableFamilyDesc& family, uint32_t width = 0) {
  SCOPED_TRACE(family.className);
  alignas(Row) unsigned char storage[sizeof(Row)];
  std::memset(storage, 0xff, sizeof storage);
  Row* row = new (storage) Row;
  int checked = 0;
  for (int k = 0; k < family.columnCount; ++k) {
    const mm::db::ColumnBinding& c = family.columns[k];
    if (c.width == 0 || (width != 0 && c.width != width)) continue;
    ++checked;
    for (uint32_t b = 0; b < c.width; ++b) {
      if (storage[c.offset + b] != 0) {
        ADD_FAILURE() << c.name << " byte " << b << " is not cleared";
        break;
      }
    }
  }
  row->~Row();
  return checked;
}

}  // namespace mm::test
