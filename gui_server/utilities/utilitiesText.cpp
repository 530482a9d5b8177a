// Trimming, one-character escaping and bounded formatting.
#include "gui_server/utilities/utilitiesText.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace {

constexpr char kGrave = '`';

// isspace is undefined for negative values, so the character is made unsigned first; the 0x80
// limit keeps the result independent of the locale for high bytes.
bool isWhite(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 && std::isspace(u);
}

}  // namespace

void trimWhiteSpace(std::string& text) {
  std::size_t first = 0;
  while (first < text.size() && isWhite(text[first])) ++first;
  // The lower bound is first, so an all-white text ends with both equal and becomes empty.
  std::size_t last = text.size();
  while (last > first && isWhite(text[last - 1])) --last;
  text = text.substr(first, last - first);
}

// With C ',' and ESCAPE '%', "a,b%" becomes "a%1b%2".
std::string& transform_string_encode(std::string& text, char c, char escape) {
  if (text.empty()) {
    text.assign(1, kGrave);
    return text;
  }
  std::string out;
  out.reserve(text.size() + text.size() / 4 + 2);
  std::size_t i = 0;
  // The doubled accent is written here and the loop starts after it: "`x" becomes "``x", while a
  // lone "`" stands for the empty text.
  if (text[0] == kGrave) {
    out += kGrave;
    out += kGrave;
    i = 1;
  }
  for (; i < text.size(); ++i) {
    if (text[i] == c) {
      out += escape;
      out += '1';
    } else if (text[i] == escape) {
      out += escape;
      out += '2';
    } else {
      out += text[i];
    }
  }
  text.swap(out);
  return text;
}

std::string& transform_string_decode(std::string& text, char c, char escape) {
  if (text.empty()) return text;
  std::string out;
  out.reserve(text.size());
  // Dropping one leading accent turns "`" into an empty text and "``x" into "`x".
  std::size_t i = text[0] == kGrave ? 1 : 0;
  for (; i < text.size(); ++i) {
    if (text[i] == escape && i + 1 < text.size()) {
      // Marker '1' yields C, another marker yields ESCAPE; the extra increment consumes the
      // marker.
      out += text[i + 1] == '1' ? c : escape;
      ++i;
    } else {
      out += text[i];
    }
  }
  text.swap(out);
  return text;
}

std::string StringToWString(const std::string& text) { return text; }

int ET_snprintf(char* buffer, int size, const char* format, ...) {
  // A negative size would turn into a huge size_t: write nothing instead.
  const std::size_t limit = size > 0 ? static_cast<std::size_t>(size) : 0;
  va_list args;
  va_start(args, format);
  // The result is the full length needed, so a value of SIZE or more means the text was cut. With
  // a limit of 0 nothing is written.
  const int n = std::vsnprintf(buffer, limit, format, args);
  va_end(args);
  return n;
}
