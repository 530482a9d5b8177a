// Whole reads and writes on a file descriptor: the loops that retry after a
// signal and after a short transfer, so callers never act on half a file.
//
// Thread-safety: none of its own; a descriptor is used by one thread at a time.
#pragma once

#include <cstddef>

namespace mm::sys {

// Writes all SIZE bytes of DATA to FD.  False on an error (errno tells) or
// when the descriptor accepts no more bytes.
bool writeAll(int fd, const void* data, std::size_t size);

// Reads exactly SIZE bytes into OUT.  False on an error (errno tells) or when
// the file ends first.
bool readAll(int fd, void* out, std::size_t size);

}  // namespace mm::sys
