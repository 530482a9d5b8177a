// FXString: the platform's text conversion for names read from the database
// or a request on their way into a reply, a log line or a message field.
// Texts are UTF-8 throughout this library, so the conversion hands the text
// back unchanged; callers that the platform has them convert still do, so
// that the one place where a text could change form stays this one.
//
//   entity.setText(1, FXString::ToString(row.o_regionName));
//
// Thread-safety: pure functions.
#pragma once

#include <string>
#include <string_view>

class FXString {
 public:
  // TEXT as a string, unchanged.  A null TEXT is the empty text.
  static std::string ToString(std::string_view text) { return std::string(text); }
  static std::string ToString(const char* text) { return text != nullptr ? std::string(text) : std::string(); }
};
