// Bounded string copies (see SafeCopy.h).
#include "platform/text/SafeCopy.h"

#include <cerrno>
#include <cstring>

// Measures the source before writing, so a text that does not fit leaves an empty string, not a
// truncated one.
int strcpy_s(char* dest, std::size_t size, const char* src) {
  if (dest == nullptr || size == 0) return EINVAL;
  if (src == nullptr) {
    dest[0] = '\0';
    return EINVAL;
  }
  const std::size_t length = std::strlen(src);
  // Equality fails too, since the NUL needs a byte: "abc" needs size 4, and size 3 gives ERANGE.
  if (length >= size) {
    dest[0] = '\0';
    return ERANGE;
  }
  std::memcpy(dest, src, length + 1);
  return 0;
}
