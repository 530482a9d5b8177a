// Layout contracts of fixed records: a table of records, each with its size
// and every field's offset and width beside the values worked out by hand
// from the record's width list, and the check that runs the table.
//
//   #define F(R, name, offset, width) MM_LAYOUT_FIELD(R, name, offset, width)
//   const std::vector<mm::test::Record> records = {
//       {"MMHost_t", sizeof(MMHost_t), 4176, {F(MMHost_t, ClientId, 0, 4), ...}}};
//   mm::test::expectLayouts(records);
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace mm::test {

struct Field {
  const char* name;
  std::size_t offset;
  std::size_t width;
  std::size_t expectedOffset;
  std::size_t expectedWidth;
};

struct Record {
  const char* name;
  std::size_t size;
  std::size_t expectedSize;
  std::vector<Field> fields;
};

// The field NAME of record R, expected at OFFSET with WIDTH bytes.
#define MM_LAYOUT_FIELD(R, name, offset, width) \
  ::mm::test::Field { #name, offsetof(R, name), sizeof(R::name), offset, width }

// Every record of RECORDS has its expected size and every field its
// expected offset and width.
inline void expectLayouts(const std::vector<Record>& records) {
  for (const Record& record : records) {
    EXPECT_EQ(record.size, record.expectedSize) << record.name;
    for (const Field& field : record.fields) {
      EXPECT_EQ(field.offset, field.expectedOffset) << record.name << "::" << field.name;
      EXPECT_EQ(field.width, field.expectedWidth) << record.name << "::" << field.name;
    }
  }
}

}  // namespace mm::test
