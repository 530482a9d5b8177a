// Splitting by NthDelimiter searches, each counting delimiters from the start.
#include "gui_server/utilities/utilitiesStringParser.h"

#include <algorithm>

NthDelimiter::NthDelimiter(int wanted, char delim) : count(0), n(wanted), delimiter(delim) {}

bool NthDelimiter::operator()(char c) {
  if (n == 0) return true;
  if (c != delimiter) return false;
  ++count;
  return count == n;
}

StringParser::StringParser(const std::string& text, char delimiter)
    : text_(text), delimiter_(delimiter) {}

const std::vector<std::string>& StringParser::getComponents(int n) {
  const auto begin = text_.begin();
  const auto end = text_.end();
  std::size_t found = 0;
  auto previous = std::find_if(begin, end, NthDelimiter(0, delimiter_));
  if (previous != end) {
    // The i-th component runs from just after delimiter i - 1 (the text's
    // start for i = 1) to delimiter i or the end of the text.
    auto start = previous;
    for (int i = 1;; ++i) {
      const auto next = std::find_if(begin, end, NthDelimiter(i, delimiter_));
      components_.emplace_back(start, next);
      ++found;
      if (next == end) break;
      start = next + 1;
    }
  }
  for (; n > 0 && found < static_cast<std::size_t>(n); ++found) components_.emplace_back();
  return components_;
}
