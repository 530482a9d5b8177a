// The exported size units, powers of 1,024, that the size texts of the
// storage pool views use.  Constant-initialised: they hold their values
// before any code of any file runs, so no initialisation order can read 0.
//
// Thread-safety: constants.
#pragma once

#include <cstdint>

extern const int64_t KB;
extern const int64_t MB;
extern const int64_t GB;
extern const int64_t TB;
extern const int64_t PB;
