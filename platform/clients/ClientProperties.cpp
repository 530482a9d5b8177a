// Client properties from the ClientProperty table.
#include "platform/clients/ClientProperties.h"

#include <climits>

#include "platform/clients/PropertyTable.h"

namespace {

constexpr int kNone = -1;  // the property is missing or unreadable

}  // namespace

int ClientProperties::text(const char* name, std::string& value) {
  return mm::clients::readProperty(mm::clients::PropertyOwner::Client, clientId_, name, value) ? 0 : kNone;
}

int ClientProperties::number(const char* name, long long& value) {
  return mm::clients::readNumberProperty(mm::clients::PropertyOwner::Client, clientId_, name, value) ? 0 : kNone;
}

int ClientProperties::store(const char* name, const std::string& value) {
  return mm::clients::writeClientProperty(clientId_, name, value, error_);
}

int ClientProperties::getVersionInfo(std::string& version, void*) { return text("VersionInfo", version); }
int ClientProperties::getDataPipeInterface(std::string& interfaceName, void*) {
  return text("DataPipeInterface", interfaceName);
}
int ClientProperties::getIdxCachePath(std::string& path, void*) { return text("IdxCachePath", path); }
int ClientProperties::getIdxLogsCachePath(std::string& path, void*) { return text("IdxLogsCachePath", path); }
int ClientProperties::getIdxConfigurationGuid(std::string& guid, void*) { return text("IdxConfigurationGuid", guid); }
int ClientProperties::getGuid(std::string& guid, void*) { return text("Guid", guid); }

int ClientProperties::getIdxLogsCacheStatus(bool& enabled, void*) {
  long long n = 0;
  if (int code = number("IdxLogsCacheStatus", n)) return code;
  enabled = n != 0;
  return 0;
}

int ClientProperties::number32(const char* name, int& value) {
  long long n = 0;
  if (int code = number(name, n)) return code;
  // A stored number that does not fit is no value, never a cut one.
  if (n < INT_MIN || n > INT_MAX) return kNone;
  value = static_cast<int>(n);
  return 0;
}

int ClientProperties::getIdxAgeDays(int& days, void*) { return number32("IdxAgeDays", days); }
int ClientProperties::getIdxCacheEnabled(int& enabled, void*) { return number32("IdxCacheEnabled", enabled); }

int ClientProperties::setIdxAgeDays(int days, void*) { return store("IdxAgeDays", std::to_string(days)); }
int ClientProperties::setIdxCacheEnabled(int enabled, void*) {
  return store("IdxCacheEnabled", std::to_string(enabled));
}
int ClientProperties::setIdxDisabledReason(int reason, void*) {
  return store("IdxDisabledReason", std::to_string(reason));
}
