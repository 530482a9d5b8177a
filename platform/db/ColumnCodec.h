// One codec per column kind (the schema letter of a ColumnBinding): how a
// SQLite value becomes a row-struct field, how a field is bound as a
// statement parameter, how a field is copied and freed, which typed value
// object a row descriptor holds for the column and how a fetch fills it, and
// the column's SQLite type in generated DDL.  Every part of the layer that
// handles a column looks its kind up here; a new kind is one entry.
//
// Thread-safety: the table is constant.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/db/SqlValue.h"

class KVDBDataTypeBase;

namespace mm::db {

// One column value as SQLite gives it, borrowed until the next step of its
// statement (or the end of the row it came from).
struct ColumnValue {
  int type = SQLITE_NULL;  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT (blobs too) or SQLITE_NULL
  int64_t i = 0;
  double d = 0;
  const char* text = nullptr;
  size_t size = 0;

  bool isNull() const { return type == SQLITE_NULL; }
  // Conversions as SqlValue's (asInt, asReal, asText): text parsed, null 0 or "".
  int64_t asInt() const;
  double asReal() const;
  std::string asText() const;

  static ColumnValue of(sqlite3_stmt* st, int column);
  // VALUE, of the type sqlite3_value_type gave for it.
  static ColumnValue of(sqlite3_value* value, int type);
  static ColumnValue of(const SqlValue& v);
};

// Inline: it runs once per column of every row read.
inline ColumnValue ColumnValue::of(sqlite3_value* value, int type) {
  ColumnValue v;
  v.type = type;
  switch (type) {
    case SQLITE_INTEGER: v.i = sqlite3_value_int64(value); break;
    case SQLITE_FLOAT: v.d = sqlite3_value_double(value); break;
    case SQLITE_NULL: break;
    default:
      // A blob's bytes come NUL-terminated through sqlite3_value_text too.
      v.type = SQLITE_TEXT;
      v.text = reinterpret_cast<const char*>(sqlite3_value_text(value));
      v.size = static_cast<size_t>(sqlite3_value_bytes(value));
      if (v.text == nullptr) v.text = "";
      break;
  }
  return v;
}

inline ColumnValue ColumnValue::of(sqlite3_stmt* st, int column) {
  // One call into the statement; the value's own accessors are cheaper.
  sqlite3_value* value = sqlite3_column_value(st, column);
  return of(value, sqlite3_value_type(value));
}

struct ColumnCodec {
  char letter;
  const char* sqlType;  // INTEGER, REAL or TEXT
  // 4 or 8: the field is an integer of that size, which fill() sets to an
  // integer value (of its low bytes for 4) with the size as its length, so
  // that the fetch loop writes such a value itself; 0: any other kind.
  uint8_t integerBytes;
  // Writes V into FIELD (WIDTH: bytes of a fixed text, 0 otherwise); returns
  // the indicator length (the value's byte length).
  int64_t (*fill)(char* field, uint32_t width, const ColumnValue& v);
  // Binds FIELD as parameter INDEX of ST (a text by reference: the field must
  // stay unchanged until the statement has run).
  int (*bind)(sqlite3_stmt* st, int index, const char* field, uint32_t width);
  // Copies FROM into TO (a heap text into a buffer of its own).
  void (*copy)(char* to, const char* from, uint32_t width);
  // Frees what FIELD owns (heap texts only).
  void (*release)(char* field, uint32_t width);
  // A new null value object for the column, and filling it from V.
  KVDBDataTypeBase* (*newValue)();
  void (*fillValue)(KVDBDataTypeBase* value, const ColumnValue& v);
  // Filling a value object later, from FIELD as fill() left it for a non-null
  // V of indicator length LENGTH: what fillValue(V) would have given, as long
  // as wholeInField(WIDTH, LENGTH, V) held when the field was filled (null:
  // always).  A heap text is read no further than its first NUL.
  void (*fillValueFromField)(KVDBDataTypeBase* value, const char* field, uint32_t width, int64_t length);
  bool (*wholeInField)(uint32_t width, int64_t length, const ColumnValue& v);
};

// The codec of LETTER; null for a letter no kind has.
const ColumnCodec* codecFor(char letter);

// A typed input value (a procedure's bound input) as a bound value.
SqlValue inputValue(const KVDBDataTypeBase& value);

// Binds V as parameter INDEX of ST; returns the SQLite code.
int bindValue(sqlite3_stmt* st, int index, const SqlValue& v);

}  // namespace mm::db
