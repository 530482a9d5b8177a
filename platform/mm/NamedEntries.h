// The settings texts of libraries: a run of "name=value" entries separated
// by ';', as the library configuration string (KVMCConfig) and the private
// data of a library (KVMMDBLibInfo) keep them.
//
//   "PrevIES=1;DoorOpenOnStartup=0;vendor option"
//
// An entry is the text between two separators: its name is the text before
// its first '=', its value the text after it; an entry without '=' is a name
// without a value.  Nothing is trimmed, and empty entries (";;", a ';' at
// the end) are dropped.  Names compare exactly.  A value holding ';' cannot
// be kept.
//
// Thread-safety: pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mm::mmlists {

struct NamedEntry {
  std::string name;
  std::optional<std::string> value;  // none: the entry has no '='
};

// The entries of TEXT in their order.
std::vector<NamedEntry> parseNamedEntries(std::string_view text);

// The value of the first entry named NAME, or nothing when none has one.
std::optional<std::string> namedValue(const std::vector<NamedEntry>& entries, std::string_view name);

// Sets the value of the first entry named NAME to VALUE, or appends the
// entry when there is none; the other entries stay as they are, in order.
void setNamedValue(std::vector<NamedEntry>& entries, std::string_view name, std::string_view value);

// ENTRIES as one text: "name=value" (or the name alone) joined by ';'.
std::string joinNamedEntries(const std::vector<NamedEntry>& entries);

// The whole decimal number VALUE (an optional '-', then digits, within int),
// or nothing for any other text.
std::optional<int> wholeNumber(std::string_view value);

}  // namespace mm::mmlists
