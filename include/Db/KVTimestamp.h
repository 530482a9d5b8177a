// Plain date-time records of the binding framework: the SQL timestamp record
// held by date-time column values, and the row-struct field of a date-time
// column.
//
// Both are plain data; they take no lock and own no memory.
#pragma once

#include <cstdint>

// The SQL timestamp record (the layout of the ODBC TIMESTAMP_STRUCT).
struct KVTIMESTAMP_STRUCT {
  int16_t year;
  uint16_t month;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint32_t fraction;  // billionths of a second

  KVTIMESTAMP_STRUCT() : year(0), month(0), day(0), hour(0), minute(0), second(0), fraction(0) {}
};
static_assert(sizeof(KVTIMESTAMP_STRUCT) == 16, "KVTIMESTAMP_STRUCT is a 16-byte record");

// The row-struct field of a date-time column (schema letter t).  The data
// access layer fills the parts and the text form "YYYY-MM-DD HH:MM:SS[.fff]";
// a NULL column leaves it cleared.
struct DB_DATETIME {
  int16_t year;
  uint16_t month;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint32_t fraction;
  char text[40];
  char flag;

  DB_DATETIME() { clear(); }
  ~DB_DATETIME() {}
  void clear() {
    year = 0;
    month = day = hour = minute = second = 0;
    fraction = 0;
    text[0] = '\0';
    flag = 0;
  }
};
