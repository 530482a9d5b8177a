// Typed arguments of events, texts and audit parameters, and the formatter
// that fills a message text's printf-style placeholders from such a list.
//
// The formatter never hands a caller's text to the C formatter as a format:
// it walks the text itself and formats one conversion at a time from the
// argument list, so a placeholder without an argument becomes empty and an
// argument of the wrong kind is converted, never misread.
//
// Thread-safety: plain values; formatArguments is reentrant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mm::log {

// Kind codes of an argument, as the event and audit services number them.
enum ArgumentKind : int {
  kArgInt = 5,          // signed 32-bit
  kArgUInt = 6,         // unsigned 32-bit
  kArgLong = 7,         // signed 64-bit (long)
  kArgULong = 8,        // unsigned 64-bit (unsigned long)
  kArgLongLong = 9,     // signed 64-bit (long long)
  kArgText = 11,        // NUL-terminated text, held as a copy
  kArgComment = 14,     // a comment value of an alert event message
};

// One typed argument.  Integers keep their bits in `bits` (sign-extended for
// the signed kinds); a text argument owns a copy of its text.
struct EventArgument {
  int kind = kArgInt;
  uint64_t bits = 0;
  std::string text;

  static EventArgument fromInt(int v);
  static EventArgument fromUInt(unsigned int v);
  static EventArgument fromLong(long v);
  static EventArgument fromULong(unsigned long v);
  static EventArgument fromLongLong(long long v);
  // A null text becomes an empty text.
  static EventArgument fromText(const char* v);

  bool isText() const { return kind == kArgText; }
  int64_t asSigned() const { return static_cast<int64_t>(bits); }
  // The argument as it reads in a text: the decimal value or the text.
  std::string toString() const;
  bool operator==(const EventArgument&) const = default;
};

using EventArguments = std::vector<EventArgument>;

// Returns FORMAT with each printf-style conversion (flags, width, precision,
// length modifiers h/l/ll/z/j/t; conversions d i u x X o c s p) filled from
// the next argument in ARGS; "%%" is a percent sign.  A conversion marked
// with an argument number, "^N" right before it ("^2%d of ^1%s"), takes
// argument N (counted from 1) instead, and the marker is dropped.  A
// conversion with no argument left becomes empty; an unknown conversion is
// copied as it stands.
std::string formatArguments(const char* format, const EventArguments& args);

}  // namespace mm::log
