// The column table of a binding family: how the data-access layer fills the
// family's row struct from a result row (and reads it for an insert).
//
// Columns are matched to result columns by position.  Letters:
//   i  int32_t          b, x  int64_t (x: a time in seconds)   f  float
//   t  DB_DATETIME      s, u with width N > 0: char[N] (at most N-1 bytes and a NUL)
//   s, u with width 0: char* heap text (allocated with new[], the previous one freed;
//                      a NULL column leaves a null pointer)
#pragma once

#include <cstddef>
#include <cstdint>

namespace mm::db {

struct ColumnBinding {
  const char* name;  // column name as the SQL uses it
  char letter;       // schema letter: i b x f t s u
  uint32_t offset;   // offsetof the field in the row struct
  uint32_t width;    // bytes of a fixed text (sN/uN); 0 for every other letter
};

}  // namespace mm::db
