// The installation's base folder, from the host settings.
#include "platform/hostinfo/KVPI_PlatformBase.h"

#include <cstring>
#include <string>

#include "platform/db/Database.h"

// Fetches the base folder setting, or its default, and copies it whole or not at all, so no caller
// gets a cut-off path.
int KVPI_PlatformBase::getBaseHomeDirectory(char* buffer, int size) {
  const std::string folder = mm::db::hostSetting(kBaseHomeSetting, kDefaultBaseHome);
  // Equality fails too, since the NUL needs a byte: the 22-character default needs SIZE 23.
  if (folder.size() >= static_cast<size_t>(size)) {
    buffer[0] = '\0';
    return -1;
  }
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<int>(folder.size());
}
