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

template <typename Field, char Letter, int Width = 0, int Work = 0>
struct Kind {
  using field = Field;
  static constexpr char letter = Letter;
  static constexpr int width = Width;
  static constexpr int work = Work;
};

struct i : Kind<int, 'i'> {};
struct b : Kind<long long, 'b'> {};
struct x : Kind<long long, 'x'> {};
struct f : Kind<float, 'f'> {};
struct t : Kind<DB_DATETIME, 't'> {};
// Fixed text of N bytes: at most N - 1 characters and the NUL.
template <int N>
struct sN : Kind<char[N], 's', N> {
  static_assert(N >= 2, "a fixed text holds at least one character and the NUL");
};
// Fixed national text of N bytes held in 8-bit characters; the binding
// object keeps a work area of (N - 1) / 4 + 1 bytes for it.
template <int N>
struct uN : Kind<char[N], 'u', N, (N - 1) / 4 + 1> {
  static_assert(N >= 2, "a fixed text holds at least one character and the NUL");
};
// Heap texts: owned by the row struct, freed with delete[].
struct s : Kind<char*, 's'> {};
struct u : Kind<char*, 'u'> {};

}  // namespace mm::db::col
