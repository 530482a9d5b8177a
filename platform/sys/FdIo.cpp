// Whole reads and writes on a file descriptor.
#include "platform/sys/FdIo.h"

#include <cerrno>

#include <unistd.h>

namespace mm::sys {

// Both loops advance by what each call transferred until SIZE bytes are through; a size of 0
// succeeds without a system call.
bool writeAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    // The signal came before any byte moved, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool readAll(int fd, void* out, std::size_t size) {
  char* bytes = static_cast<char*>(out);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // 0 means end of file, where errno tells nothing.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace mm::sys
