// MMUtils: small text helpers of the media manager.
//
// Thread-safety: pure functions.
#pragma once

#include <string>
#include <string_view>

class MMUtils {
 public:
  // TEXT without its leading and trailing blanks (spaces, tabs, carriage
  // returns and line feeds); a text of blanks alone becomes empty.
  static std::string TrimSpace(std::string_view text);
};
