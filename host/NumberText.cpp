// Parsing of numbers given on mmhost's command line.
#include "host/NumberText.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace mm::host {
namespace {

// Turns number text into integers, or throws a ParseError that names the option, quotes the whole
// text and gives the reason. All three parsers rest on magnitude; the two parseBits functions
// first strip a leading '-' through signedMagnitude, while parseUnsigned does not and so refuses
// it as a non-digit.
[[noreturn]] void fail(const std::string& text, const std::string& what, const char* why) {
  throw ParseError(what + ": \"" + text + "\" " + why);
}

// The magnitude of DIGITS (decimal, or hexadecimal after 0x); every
// character must be a digit of its base.
uint64_t magnitude(const std::string& digits, const std::string& text, const std::string& what) {
  int base = 10;
  std::string body = digits;
  // A bare "0x" is too short for this branch and fails below, because 'x' is no decimal digit.
  if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
    base = 16;
    body = body.substr(2);
  }
  if (body.empty()) fail(text, what, "is not a number");
  // Checked up front because strtoull itself would accept leading spaces or a sign and stop
  // quietly at the first bad character.
  for (char c : body) {
    const bool ok = base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) != 0
                               : (c >= '0' && c <= '9');
    if (!ok) fail(text, what, "is not a number");
  }
  // strtoull sets errno on overflow but never clears it, so an old ERANGE would be misread.
  errno = 0;
  const unsigned long long value = std::strtoull(body.c_str(), nullptr, base);
  if (errno == ERANGE) fail(text, what, "is out of range");
  return value;
}

// TEXT as a signed magnitude; NEGATIVE tells whether a '-' led it.
uint64_t signedMagnitude(const std::string& text, const std::string& what, bool* negative) {
  *negative = !text.empty() && text[0] == '-';
  return magnitude(*negative ? text.substr(1) : text, text, what);
}

}  // namespace

uint32_t parseBits32(const std::string& text, const std::string& what) {
  bool negative = false;
  const uint64_t m = signedMagnitude(text, what, &negative);
  // The negative limit is one above INT32_MAX: -2147483648 gives 0x80000000, and -1 gives
  // 0xFFFFFFFF.
  if (negative ? m > 2147483648ULL : m > 0xFFFFFFFFULL) fail(text, what, "does not fit 32 bits");
  return negative ? static_cast<uint32_t>(0 - m) : static_cast<uint32_t>(m);
}

uint64_t parseBits64(const std::string& text, const std::string& what) {
  bool negative = false;
  const uint64_t m = signedMagnitude(text, what, &negative);
  // A positive magnitude already fits 64 bits, so only negatives need a limit.
  if (negative && m > 9223372036854775808ULL) fail(text, what, "does not fit 64 bits");
  return negative ? 0 - m : m;
}

// The limit is inclusive: max itself passes.
uint64_t parseUnsigned(const std::string& text, uint64_t max, const std::string& what) {
  const uint64_t m = magnitude(text, text, what);
  if (m > max) fail(text, what, ("is above " + std::to_string(max)).c_str());
  return m;
}

}  // namespace mm::host
