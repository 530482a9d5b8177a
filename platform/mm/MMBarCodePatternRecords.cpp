// Copies of the barcode pattern records: numbers as they are, texts cut to
// their field and always NUL-terminated.
#include "platform/mm/MMBarCodePatternRecords.h"

#include <cstring>

namespace {

// Copies SRC up to its NUL, at most N - 1 bytes, into DEST and ends it
// with NUL; the rest of DEST is zeroed.
// REQUIRES: DEST and SRC are different fields.
template <size_t N>
void copyText(char (&dest)[N], const char (&src)[N]) {
  const size_t length = strnlen(src, N - 1);
  std::memcpy(dest, src, length);
  std::memset(dest + length, 0, N - length);
}

}  // namespace

MMBarCodePatterns_t::MMBarCodePatterns_t(const MMBarCodePatterns_t& other) { *this = other; }

MMBarCodePatterns_t& MMBarCodePatterns_t::operator=(const MMBarCodePatterns_t& other) {
  if (this == &other) return *this;
  patternId = other.patternId;
  copyText(name, other.name);
  flag = other.flag;
  copyText(description, other.description);
  return *this;
}

MMBarCodePatternConditions_t::MMBarCodePatternConditions_t(const MMBarCodePatternConditions_t& other) {
  *this = other;
}

MMBarCodePatternConditions_t& MMBarCodePatternConditions_t::operator=(const MMBarCodePatternConditions_t& other) {
  if (this == &other) return *this;
  patternId = other.patternId;
  copyText(value, other.value);
  copyText(secondValue, other.secondValue);
  conditionType = other.conditionType;
  return *this;
}
