// Numbers and other values read from the command line of mmhost, and the
// error that a text which does not parse raises.
//
// Thread-safety: plain functions.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace mm::host {

// A command line or request text that does not parse; mmhost ends with exit
// status 2 before it opens any database.
class ParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// TEXT as a 32-bit pattern: a decimal or 0x hexadecimal value from
// -2147483648 to 4294967295.  Throws ParseError naming WHAT.
uint32_t parseBits32(const std::string& text, const std::string& what);
// TEXT as a 64-bit pattern: -9223372036854775808 to 18446744073709551615.
uint64_t parseBits64(const std::string& text, const std::string& what);
// TEXT as a value from 0 to MAX (decimal or 0x hexadecimal).
uint64_t parseUnsigned(const std::string& text, uint64_t max, const std::string& what);

}  // namespace mm::host
