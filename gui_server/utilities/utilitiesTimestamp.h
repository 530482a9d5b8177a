// Exported conversion of a database timestamp's date to a time value.
//
// Thread-safety: stateless (mktime reads the process's time zone).
#pragma once

#include <ctime>

// The database timestamp: date fields first, then the time of day and the
// fraction (nanoseconds).  16 bytes, as the database client lays it out.
struct tagTIMESTAMP_STRUCT {
  short year;
  unsigned short month;
  unsigned short day;
  unsigned short hour;
  unsigned short minute;
  unsigned short second;
  unsigned int fraction;
};

// The time value of local midnight at the start of the timestamp's date; the
// time of day is ignored.  Returns (time_t)-1 for a null TIMESTAMP or a date
// the system cannot represent.
std::time_t AppTimeStampTotime_t(const tagTIMESTAMP_STRUCT* timestamp);
