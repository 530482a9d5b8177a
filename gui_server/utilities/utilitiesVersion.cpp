// The service-pack reader: "SP" or the first "." opens the major number,
// "HPK" or the next "." the minor one, and a trailing letter counts as a
// minor level from 'a' = 1.
#include "gui_server/utilities/utilitiesVersion.h"

#include <climits>

#include "gui_server/utilities/utilitiesText.h"

namespace {

// Reads the decimal digits at POS, moving POS past them; false when there
// are none.  Saturates instead of overflowing.
bool readDigits(const std::string& text, std::size_t& pos, int& value) {
  const std::size_t start = pos;
  long long v = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    if (v <= INT_MAX) v = v * 10 + (text[pos] - '0');
    ++pos;
  }
  if (pos == start) return false;
  value = v > INT_MAX ? INT_MAX : static_cast<int>(v);
  return true;
}

}  // namespace

void ParseSPVersionInfo(std::string version, int& major, int& minor) {
  major = 0;
  minor = 0;
  trimWhiteSpace(version);

  std::size_t pos = version.find("SP");
  if (pos != std::string::npos) {
    pos += 2;
  } else {
    pos = version.find('.');
    if (pos != std::string::npos) ++pos;
  }
  if (pos == std::string::npos || pos >= version.size()) return;

  readDigits(version, pos, major);
  if (pos >= version.size()) return;

  const std::size_t hpk = version.find("HPK");
  if (hpk != std::string::npos) {
    pos = hpk + 3;
  } else {
    const std::size_t dot = version.find('.', pos);
    if (dot != std::string::npos) pos = dot + 1;
  }
  readDigits(version, pos, minor);

  if (pos < version.size() && version[pos] != '+' && version[pos] != '-') {
    minor = static_cast<unsigned char>(version[pos]) - 96;
  }
}
