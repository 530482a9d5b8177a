// Small text helpers of the media manager (MMUtils.h).
#include "platform/text/MMUtils.h"

namespace {
constexpr std::string_view kBlanks = " \t\r\n";
}

std::string MMUtils::TrimSpace(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::string();
  const size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}
