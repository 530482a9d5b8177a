// Input kinds of procedure and query families: the parameter type that
// setValues takes, the typed value a procedure binds on the new database
// base, the conversion written into a procedure's old-base argument text,
// and the room each input adds to the size checks (12 for an int, 22 for a
// long long, the length of a text).
//
//   i  int         "%d"      b  long long   "%lld"
//   s  text        "'%s'"    n  national text  "N'%s'"
//
// Plain traits only; nothing here generates code.
#pragma once

#include <cstring>

#include "Db/KVDBDataType.h"

namespace mm::db::in {

struct i {
  using param = int;
  using value = KVDBInt;
  static unsigned long room(int) { return 12; }
};
struct b {
  using param = long long;
  using value = KVDBInt64;
  static unsigned long room(long long) { return 22; }
};
// REQUIRES: the text is not null (a null text is measured as empty and
// bound as the empty text, with an error line).
struct s {
  using param = const char*;
  using value = KVDB_string;
  static unsigned long room(const char* text) { return text ? std::strlen(text) : 0; }
};
struct n : s {};

}  // namespace mm::db::in

// The old-base conversion of each kind, with its leading separator.
#define MM_CF_FORMAT_i ",%d"
#define MM_CF_FORMAT_b ",%lld"
#define MM_CF_FORMAT_s ",'%s'"
#define MM_CF_FORMAT_n ",N'%s'"
