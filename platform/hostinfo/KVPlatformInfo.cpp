// Registry values from the Registry table, with bound section and name.
#include "platform/hostinfo/KVPlatformInfo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "platform/db/SqlExec.h"
#include "platform/hostinfo/KVPI_Focus.h"
#include "platform/log/EvDebug.h"

// Reads single values of the Registry table and converts them for the caller, and also answers for
// the host's name and focus. The text, number and folder getters share readValue, which resets
// readFailed_ before each lookup, so the flag describes the latest lookup and must be asked for
// before the next one. Each getter parses or checks a local copy first and writes the caller's
// value only once it is known to be good.
bool KVPlatformInfo::readValue(const char* section, const char* key, std::string& value) {
  readFailed_ = false;
  if (section == nullptr || key == nullptr) return false;
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT Value FROM Registry WHERE Section = :section AND Name = :name",
                                 {std::string(section), std::string(key)});
  // Only a real database error counts as a failed read; kNoData and an empty result mean that the
  // value does not exist.
  readFailed_ = r.code != mm::db::kOk && r.code != mm::db::kNoData;
  if (r.code != mm::db::kOk || r.rows.empty()) return false;
  value = mm::db::asText(r.rows[0][0]);
  return true;
}

bool KVPlatformInfo::getString(const char* section, const char* key, std::string* value) {
  std::string text;
  if (value == nullptr || !readValue(section, key, text)) return false;
  *value = text;
  return true;
}

bool KVPlatformInfo::getDirectory(const char* section, const char* key, char* buffer, int size) {
  // Emptied before the lookup, so every failure below leaves an empty string.
  buffer[0] = '\0';
  std::string text;
  if (!readValue(section, key, text) || text.empty() || text.size() >= static_cast<size_t>(size)) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

bool KVPlatformInfo::getNumber(const char* section, const char* key, unsigned long* value) {
  std::string text;
  if (value == nullptr || !readValue(section, key, text)) return false;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  // Base 0 takes the prefix into account: "0x10" is 16 and "010" is 8. A negative value wraps
  // under the 32-bit mask below, so "-1" becomes 4294967295.
  const long long n = std::strtoll(begin, &end, 0);
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  if (end == begin || *end != '\0' || errno == ERANGE) {
    EvDebug().Error("KVPlatformInfo::getNumber", "The registry value %s/%s is not a number",
                    section, key);
    return false;
  }
  *value = static_cast<unsigned long>(n) & 0xFFFFFFFFUL;
  return true;
}

bool KVPlatformInfo::IsCloudLaptopClient() {
  unsigned long flag = 0;
  // A value that is missing, unreadable or not a number counts as no; readFailed still tells a
  // database failure apart.
  return getNumber("Base", "nCloudLaptopClient", &flag) && flag != 0;
}

bool KVPlatformInfo::getCentorServerHostName(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) {
    errno = EINVAL;
    return false;
  }
  char name[256] = {};
  // One byte less than the array is offered, so the last zero byte ends the name even if
  // gethostname fills the rest without a NUL.
  if (gethostname(name, sizeof name - 1) != 0) return false;
  if (std::strlen(name) >= static_cast<size_t>(size)) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::strcpy(buffer, name);
  return true;
}

bool KVPlatformInfo::setFocus(int instance) { return KVPI_Focus::setFocus(instance); }
