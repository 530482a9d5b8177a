// Client properties from the ClientProperty table, and the data loss
// prevention switches from APP_ClientProp.
#include "platform/clients/ClientProperties.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/clients/PropertyTable.h"
#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"

namespace {

// Kept apart from 0 and from the database codes, so callers can tell "no value" from a failed
// query. Text properties get it from text() when the row is missing; number() and number32() add
// text that is not a number and numbers that do not fit. GetUpdateInfo of CKVPatchesUpdateDBServer
// compares with the literal -1, so changing this value means changing that test too.
constexpr int kNone = -1;  // the property is missing or unreadable
// The central server's own client.
constexpr int kCentorClientId = 2;

}  // namespace

// The common path of the property getters: it turns kNoData into kNone and passes other codes
// through, so a non-zero result always means that there is no value to use.
int ClientProperties::text(const char* name, std::string& value) {
  const int code = mm::clients::readPropertyResult(mm::clients::PropertyOwner::Client, clientId_, name, value);
  return code == mm::db::kNoData ? kNone : code;
}

// Reads the property as text and accepts it only when the whole text is one decimal number. VALUE
// is assigned at the very end, so it keeps its old content on each failure.
int ClientProperties::number(const char* name, long long& value) {
  std::string text;
  if (const int code = this->text(name, text)) return code;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not reset it on success, so without this line an
  // ERANGE left by an earlier call would reject a good number.
  errno = 0;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  // The three tests catch text with no digits, trailing characters and overflow. For "12x" the end
  // pointer stops at the x, so the property is refused and not read as 12; an empty text leaves
  // the end pointer at the start.
  if (end == text.c_str() || *end != '\0' || errno == ERANGE) {
    EvDebug().Error("ClientProperties", "The property %s of client %d is not a number", name, clientId_);
    return kNone;
  }
  value = n;
  return 0;
}

// The common path of the property setters: values are stored as text, numbers in decimal, which is
// the form number() parses. The reason for a failure is left in error_.
int ClientProperties::store(const char* name, const std::string& value) {
  return mm::clients::writeClientProperty(clientId_, name, value, error_);
}

int ClientProperties::getVersionInfo(std::string& version, void*) { return text("VersionInfo", version); }
// Splits the recorded text at commas, spaces and tabs and appends the parts to ADDRESSES, which is
// not cleared first. A caller that reuses a vector keeps its earlier entries.
int ClientProperties::getIPAddresses(std::vector<std::string>& addresses, void*) {
  std::string recorded;
  if (const int code = text("IPAddresses", recorded)) return code;
  size_t at = 0;
  while (at < recorded.size()) {
    const size_t end = recorded.find_first_of(", \t", at);
    const size_t stop = end == std::string::npos ? recorded.size() : end;
    // Skips the empty parts between neighbouring separators. With "a, b" the first pass adds "a"
    // and moves to index 2, the second finds the space at once and adds nothing, and the third
    // adds "b" from index 3.
    if (stop > at) addresses.push_back(recorded.substr(at, stop - at));
    at = stop + 1;
  }
  return 0;
}

int ClientProperties::getDataPipeInterface(std::string& interfaceName, void*) {
  return text("DataPipeInterface", interfaceName);
}
int ClientProperties::getIdxCachePath(std::string& path, void*) { return text("IdxCachePath", path); }
int ClientProperties::getIdxLogsCachePath(std::string& path, void*) { return text("IdxLogsCachePath", path); }
int ClientProperties::getIdxConfigurationGuid(std::string& guid, void*) { return text("IdxConfigurationGuid", guid); }
int ClientProperties::getGuid(std::string& guid, void*) { return text("Guid", guid); }

// Builds one text from two columns, so a system A on hardware B gives "A:-B". The join drops a
// client whose operating system id has no matching row, and that case returns kNone just like an
// unknown client.
int ClientProperties::getSimOSInfo(std::string& text, void*) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT os.OSName || ':-' || os.HardwareName FROM APP_Client c"
                                 " JOIN simOperatingSystem os ON os.id = c.simOperatingSystemId WHERE c.id = ?1",
                                 {int64_t{clientId_}});
  if (r.code == mm::db::kNoData) return kNone;
  if (r.code != mm::db::kOk) {
    error_ = r.error;
    return r.code;
  }
  text = mm::db::asText(r.rows[0][0]);
  return 0;
}

// Goes through number() and not number32(), so a non-zero value beyond the int range still counts
// as enabled. ENABLED is unchanged when there is no value.
int ClientProperties::getIdxLogsCacheStatus(bool& enabled, void*) {
  long long n = 0;
  if (int code = number("IdxLogsCacheStatus", n)) return code;
  enabled = n != 0;
  return 0;
}

// Narrows number() to int for the many int properties: 2147483647 is returned, while 2147483648
// gives kNone and leaves VALUE alone. Unlike text that is not a number, a number out of range is
// not logged.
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
int ClientProperties::getIdxDisabledReason(int& reason, void*) { return number32("IdxDisabledReason", reason); }
int ClientProperties::setIdxDisabledReason(int reason, void*) {
  return store("IdxDisabledReason", std::to_string(reason));
}

int ClientProperties::setIdxCachePath(const std::string& path, void*) { return store("IdxCachePath", path); }
int ClientProperties::setIdxConfigurationGuid(const std::string& guid, void*) {
  return store("IdxConfigurationGuid", guid);
}

int ClientProperties::getIdxMinFreeSpaceMB(int& megabytes, void*) { return number32("IdxMinFreeSpaceMB", megabytes); }
int ClientProperties::setIdxMinFreeSpaceMB(int megabytes, void*) {
  return store("IdxMinFreeSpaceMB", std::to_string(megabytes));
}
int ClientProperties::getIdxAlertFreeSpaceMB(int& megabytes, void*) {
  return number32("IdxAlertFreeSpaceMB", megabytes);
}
int ClientProperties::setIdxAlertFreeSpaceMB(int megabytes, void*) {
  return store("IdxAlertFreeSpaceMB", std::to_string(megabytes));
}
int ClientProperties::getIdxCleanupPercent(int& percent, void*) { return number32("IdxCleanupPercent", percent); }
int ClientProperties::setIdxCleanupPercent(int percent, void*) {
  return store("IdxCleanupPercent", std::to_string(percent));
}

// Any non-zero number reads as true, while the setter writes only "1" or "0". A missing property
// is not false: it returns kNone with RETRY unchanged, so the caller must choose the default.
int ClientProperties::getNetworkErrorRetryFlag(bool& retry, void*) {
  int n = 0;
  if (int code = number32("NetworkErrorRetryFlag", n)) return code;
  retry = n != 0;
  return 0;
}
int ClientProperties::setNetworkErrorRetryFlag(bool retry, void*) {
  return store("NetworkErrorRetryFlag", retry ? "1" : "0");
}
int ClientProperties::getNetworkErrorRetryFreq(int& frequency, void*) {
  return number32("NetworkErrorRetryFreq", frequency);
}
int ClientProperties::setNetworkErrorRetryFreq(int frequency, void*) {
  return store("NetworkErrorRetryFreq", std::to_string(frequency));
}
int ClientProperties::getNetworkErrorRetryCount(int& count, void*) {
  return number32("NetworkErrorRetryCount", count);
}
int ClientProperties::setNetworkErrorRetryCount(int count, void*) {
  return store("NetworkErrorRetryCount", std::to_string(count));
}

int ClientProperties::setDataPipeInterface(const std::string& interfaceName, void*) {
  return store("DataPipeInterface", interfaceName);
}

int ClientProperties::getPatchLocalLocation(std::string& location, void*) {
  return text("PatchLocalLocation", location);
}
int ClientProperties::setPatchLocalLocation(const std::string& location, void*) {
  return store("PatchLocalLocation", location);
}

// Reads through number(), so flags above the int range are kept. FLAG is assigned only after the
// sign check, because a negative number would turn into a huge value in the unsigned type.
int ClientProperties::getPatchLocationFlag(unsigned long long& flag, void*) {
  long long n = 0;
  if (int code = number("PatchLocationFlag", n)) return code;
  if (n < 0) return kNone;  // a flag is never negative: not a value of ours
  flag = static_cast<unsigned long long>(n);
  return 0;
}
int ClientProperties::setPatchLocationFlag(unsigned long long flag, void*) {
  return store("PatchLocationFlag", std::to_string(flag));
}

int ClientProperties::getUpdateCacheAgentId(int& agentId, void*) { return number32("UpdateCacheAgentId", agentId); }
int ClientProperties::setUpdateCacheAgentId(int agentId, void*) {
  return store("UpdateCacheAgentId", std::to_string(agentId));
}

// Reads the current row, the one with modified = 0, from APP_ClientProp and not from the property
// table that text() uses. If several rows are current, the lowest id decides.
int ClientProperties::readSwitch(const char* attribute, bool& set) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT attrVal FROM APP_ClientProp"
                                 " WHERE componentNameId = ?1 AND attrName = ?2 AND modified = 0 ORDER BY id LIMIT 1",
                                 {int64_t{clientId_}, std::string(attribute)});
  // A switch with no row is off and the call succeeds, unlike the property getters, which return
  // kNone for a missing value.
  if (r.code == mm::db::kNoData) {
    set = false;
    return 0;
  }
  if (r.code != mm::db::kOk) {
    error_ = r.error;
    return r.code;
  }
  // Compares text, not numbers: "0" and the empty text are off, and whatever else is stored is on.
  set = mm::db::asText(r.rows[0][0]) != "0" && !mm::db::asText(r.rows[0][0]).empty();
  return 0;
}

// Updates first and inserts only when the update reports kNoData, so a switch that already has a
// current row does not get a second one from this call.
int ClientProperties::writeSwitch(const char* attribute, bool enabled) {
  const std::string value = enabled ? "1" : "0";
  // Both statements share this list, so ?1, ?2 and ?3 must keep the same meaning in each: client,
  // attribute and value.
  const std::vector<mm::db::SqlValue> params{int64_t{clientId_}, std::string(attribute), value};
  auto r = mm::db::execSql(mm::db::DbFile::Main,
                           "UPDATE APP_ClientProp SET attrVal = ?3"
                           " WHERE componentNameId = ?1 AND attrName = ?2 AND modified = 0",
                           params);
  if (r.code == mm::db::kNoData) {
    // No current row: a new one, only for a client that exists.
    r = mm::db::execSql(mm::db::DbFile::Main,
                        "INSERT INTO APP_ClientProp (componentNameId, attrName, attrType, attrVal, modified)"
                        " SELECT c.id, ?2, 0, ?3, 0"
                        " FROM APP_Client c WHERE c.id = ?1",
                        params);
  }
  // kNoData can only come from the insert here, since the update's kNoData was replaced above. The
  // insert selects from APP_Client, so it adds nothing when the client does not exist, and the
  // text names that cause.
  error_ = r.code == mm::db::kNoData ? "no client has the id [" + std::to_string(clientId_) + "]" : r.error;
  return r.code;
}

int ClientProperties::isEnableDLPSet(bool& set, void*) { return readSwitch("enableDLP", set); }
int ClientProperties::isDlpEnableAutomaticDecryptionSet(bool& set, void*) {
  return readSwitch("dlpEnableAutomaticDecryption", set);
}
int ClientProperties::setEnableDLP(bool enabled, void*) { return writeSwitch("enableDLP", enabled); }
int ClientProperties::setDlpEnableAutomaticDecryption(bool enabled, void*) {
  return writeSwitch("dlpEnableAutomaticDecryption", enabled);
}

int ClientProperties::getIdxFreeDiskMB(int& megabytes, void*) { return number32("IdxFreeDiskMB", megabytes); }
int ClientProperties::getIdxUsedMB(int& megabytes, void*) { return number32("IdxUsedMB", megabytes); }
int ClientProperties::getIdxTotalDiskMB(int& megabytes, void*) { return number32("IdxTotalDiskMB", megabytes); }
int ClientProperties::getIdxLogsCacheTotalDiskMB(int& megabytes, void*) {
  return number32("IdxLogsCacheTotalDiskMB", megabytes);
}
int ClientProperties::getIdxLogsCacheUsedMB(int& megabytes, void*) {
  return number32("IdxLogsCacheUsedMB", megabytes);
}

// Answers whether a row exists. INSTALLED is set to true or false when the query ran, and is
// unchanged when a database error is returned.
int ClientProperties::isInstalled(int packageId, bool& installed, void*) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT 1 FROM simInstalledPackages WHERE ClientId = ?1 AND simPackageID = ?2 LIMIT 1",
                                 {int64_t{clientId_}, int64_t{packageId}});
  if (!r.ok()) return r.code;
  // ok() has let both kOk and kNoData through, so this comparison is what separates a found row
  // from none.
  installed = r.code == mm::db::kOk;
  return 0;
}

// A client counts as virtual when it appears at least once as virtualClientId; LIMIT 1 is enough
// because the number of associations does not matter. As in isInstalled, no row is a valid answer
// of false.
int ClientProperties::isVirtualClient(bool& isVirtual, void*) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT 1 FROM App_VMorPMAssociation WHERE virtualClientId = ?1 LIMIT 1",
                                 {int64_t{clientId_}});
  if (!r.ok()) return r.code;
  isVirtual = r.code == mm::db::kOk;
  return 0;
}

int ClientProperties::getCurrentPhysicalNode(int& nodeClientId, void*) {
  return number32("CurrentPhysicalNode", nodeClientId);
}
// Ignores this object's own client and asks a temporary object for client 2, so the result is the
// same whichever client the caller's object stands for.
int ClientProperties::getCentorCurrentPhysicalNode(int& nodeClientId, void* context) {
  return ClientProperties(kCentorClientId).getCurrentPhysicalNode(nodeClientId, context);
}
// The parameter hides the method of the same name, so this-> is needed to reach the method. A
// client that reported nothing gives kNone, which GetUpdateInfo turns into success with an empty
// text.
int ClientProperties::getVersionAndPatchInfo(std::string& text, void*) { return this->text("VersionAndPatchInfo", text); }
