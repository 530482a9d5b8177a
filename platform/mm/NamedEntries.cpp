// The "name=value;..." settings texts of libraries: splitting them into
// entries and reading one entry's value.
#include "platform/mm/NamedEntries.h"

#include <charconv>

namespace mm::mmlists {

// Turns a settings text into a list of entries and back. A caller parses the text, reads or
// changes entries by name, and joins the list again; only empty entries are lost on the way, so
// "A=1;;B" comes back as "A=1;B". The functions share no state beyond the list passed to them.
std::vector<NamedEntry> parseNamedEntries(std::string_view text) {
  std::vector<NamedEntry> entries;
  while (!text.empty()) {
    const size_t end = text.find(';');
    const std::string_view entry = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (entry.empty()) continue;
    const size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      entries.push_back({std::string(entry), std::nullopt});
    } else {
      // Only the first '=' splits, so "A=b=c" has the value "b=c". "A=" gets an empty value rather
      // than none, which lets the join write its '=' back.
      entries.push_back({std::string(entry.substr(0, equals)), std::string(entry.substr(equals + 1))});
    }
  }
  return entries;
}

std::optional<std::string> namedValue(const std::vector<NamedEntry>& entries, std::string_view name) {
  // An entry without a value is passed over: "X;X=2" yields "2", whereas setNamedValue would
  // change the first X.
  for (const NamedEntry& e : entries)
    if (e.name == name && e.value) return e.value;
  return std::nullopt;
}

void setNamedValue(std::vector<NamedEntry>& entries, std::string_view name, std::string_view value) {
  for (NamedEntry& e : entries)
    if (e.name == name) {
      e.value = std::string(value);
      return;
    }
  entries.push_back({std::string(name), std::string(value)});
}

std::string joinNamedEntries(const std::vector<NamedEntry>& entries) {
  std::string text;
  for (const NamedEntry& e : entries) {
    if (!text.empty()) text += ';';
    text += e.name;
    if (e.value) text.append("=").append(*e.value);
  }
  return text;
}

std::optional<int> wholeNumber(std::string_view value) {
  int number = 0;
  const char* first = value.data();
  const char* last = value.data() + value.size();
  const auto [end, error] = std::from_chars(first, last, number);
  // The parse stops at the first character that is no digit, so "12a" is refused by the end check
  // and an overflow by the error code.
  if (value.empty() || error != std::errc() || end != last) return std::nullopt;
  return number;
}

}  // namespace mm::mmlists
