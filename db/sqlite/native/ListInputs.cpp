// Parsers of the packed list inputs of native bodies (ListInputs.h): plain
// character scanning with explicit bounds, refusing the whole text at the
// first character that does not fit.
#include "db/sqlite/native/ListInputs.h"

#include <algorithm>
#include <limits>

namespace mm::db::lists {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void skipBlanks(std::string_view text, size_t& at) {
  while (at < text.size() && text[at] == ' ') ++at;
}

// Reads a decimal number of at least one digit at AT, not above MAX.
bool readNumber(std::string_view text, size_t& at, int64_t max, int64_t& value) {
  const size_t start = at;
  value = 0;
  while (at < text.size() && isDigit(text[at])) {
    const int digit = text[at] - '0';
    // Tests before multiplying, so the value can't overflow even when MAX is the int64_t limit.
    // With MAX 2147483647 and 214748364 read so far, a 7 passes (2147483640 / 10 = 214748364) but
    // an 8 is refused (2147483639 / 10 = 214748363).
    if (value > (max - digit) / 10) return false;
    value = value * 10 + digit;
    ++at;
  }
  return at > start;
}

}  // namespace

bool parseIdList(std::string_view text, std::vector<int64_t>& ids) {
  std::vector<int64_t> found;
  size_t at = 0;
  do {
    // Later passes start on the comma that the loop condition saw; "12," then fails because no
    // digit follows.
    if (!found.empty()) ++at;  // the ","
    int64_t id = 0;
    if (!readNumber(text, at, std::numeric_limits<int32_t>::max(), id) || id == 0) return false;
    found.push_back(id);
  } while (at < text.size() && text[at] == ',');
  if (at != text.size()) return false;
  // The output is replaced only after the whole text has fitted, so a refusal leaves the caller's
  // vector as it was.
  ids = std::move(found);
  return true;
}

bool parseQuotedList(std::string_view text, std::vector<std::string>& items) {
  std::vector<std::string> found;
  size_t at = 0;
  for (;;) {
    skipBlanks(text, at);
    // Each pass must find an item, which refuses an empty text and a trailing comma.
    if (at >= text.size() || text[at] != '\'') return false;
    ++at;
    std::string item;
    for (;;) {
      if (at >= text.size()) return false;  // no closing quote
      if (text[at] == '\'') {
        // A doubled quote has to be tested before a closing one: 'B''02' yields B'02.
        if (at + 1 < text.size() && text[at + 1] == '\'') {
          item += '\'';
          at += 2;
          continue;
        }
        ++at;
        break;
      }
      item += text[at++];
    }
    found.push_back(std::move(item));
    skipBlanks(text, at);
    if (at == text.size()) break;
    if (text[at] != ',') return false;
    ++at;
  }
  items = std::move(found);
  return true;
}

bool parseJobList(std::string_view text, std::vector<int64_t>& ids) {
  std::vector<int64_t> found;
  size_t at = 0;
  skipBlanks(text, at);
  // The leading 0 is required but not stored, and "012" fails below because a comma must follow
  // it.
  if (at >= text.size() || text[at] != '0') return false;
  ++at;
  for (;;) {
    skipBlanks(text, at);
    if (at == text.size()) break;
    if (text[at] != ',') return false;
    ++at;
    skipBlanks(text, at);
    int64_t id = 0;
    if (!readNumber(text, at, std::numeric_limits<int64_t>::max(), id) || id == 0) return false;
    found.push_back(id);
  }
  ids = std::move(found);
  return true;
}

std::vector<int64_t> uniqueInOrder(const std::vector<int64_t>& ids) {
  std::vector<int64_t> unique;
  for (int64_t id : ids) {
    // The linear search keeps first-seen order, 7,3,7 giving 7,3, at a cost that grows with the
    // square of the distinct ids.
    if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
  }
  return unique;
}

std::string placeholders(int first, size_t count) {
  std::string text;
  for (size_t k = 0; k < count; ++k) {
    if (k > 0) text += ", ";
    // Numbers are explicit, so values must be bound in the same order: FIRST 2 and COUNT 3 give
    // "?2, ?3, ?4".
    text += "?" + std::to_string(first + static_cast<int>(k));
  }
  return text;
}

}  // namespace mm::db::lists
