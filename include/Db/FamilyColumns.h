// Column kinds of a binding family's declaration, one per schema letter:
// each gives the row-struct field type, the letter and width written into
// the struct schema, and the bytes of the binding object's national-text
// work area it needs.
//
//   i  int          b  long long    x  long long (a time)    f  float
//   t  DB_DATETIME  sN<N>  char[N]  uN<N>  char[N] (national text)
//   s  char* heap text              u  char* heap national text
//
// Plain type traits only; nothing here generates code.
#pragma once

#include "Db/KVTimestamp.h"

namespace mm::db::col {

struct i {
  using field = int;
  static constexpr char letter = 'i';
  static constexpr int width = 0;
  static constexpr int work = 0;
};
struct b {
  using field = long long;
  static constexpr char letter = 'b';
  static constexpr int width = 0;
  static constexpr int work = 0;
};
struct x {
  using field = long long;
  static constexpr char letter = 'x';
  static constexpr int width = 0;
  static constexpr int work = 0;
};
struct f {
  using field = float;
  static constexpr char letter = 'f';
  static constexpr int width = 0;
  static constexpr int work = 0;
};
struct t {
  using field = DB_DATETIME;
  static constexpr char letter = 't';
  static constexpr int width = 0;
  static constexpr int work = 0;
};
// Fixed text of N bytes: at most N - 1 characters and the NUL.
template <int N>
struct sN {
  static_assert(N >= 2, "a fixed text holds at least one character and the NUL");
  using field = char[N];
  static constexpr char letter = 's';
  static constexpr int width = N;
  static constexpr int work = 0;
};
// Fixed national text of N bytes held in 8-bit characters.
template <int N>
struct uN {
  static_assert(N >= 2, "a fixed text holds at least one character and the NUL");
  using field = char[N];
  static constexpr char letter = 'u';
  static constexpr int width = N;
  static constexpr int work = (N - 1) / 4 + 1;
};
// Heap texts: owned by the row struct, freed with delete[].
struct s {
  using field = char*;
  static constexpr char letter = 's';
  static constexpr int width = 0;
  static constexpr int work = 0;
};
struct u {
  using field = char*;
  static constexpr char letter = 'u';
  static constexpr int width = 0;
  static constexpr int work = 0;
};

}  // namespace mm::db::col
