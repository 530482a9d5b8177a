// Bounded string copies with the suite's signatures.
//
// strcpy_s(dest, size, src): copies SRC and its NUL into DEST when it fits in
// SIZE bytes and returns 0.  When it does not fit, DEST becomes the empty
// text and ERANGE is returned; a null DEST or SRC, or SIZE 0, gives EINVAL
// (DEST emptied when it can be).  Never writes past DEST[SIZE - 1].
//
// Thread-safety: none needed (no state).
#pragma once

#include <cstddef>

int strcpy_s(char* dest, std::size_t size, const char* src);
