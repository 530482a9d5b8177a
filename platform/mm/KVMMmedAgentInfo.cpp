// KVMMmedAgentInfo: attribute bits of MMHost and the media agent's device
// detection and scan through platform/effects.
#include "platform/mm/KVMMmedAgentInfo.h"

#include <string>

#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"

KVMMmedAgentInfo::KVMMmedAgentInfo(int clientId, const char*, int) : clientId_(clientId) {}

// Sets or clears one bit in a single UPDATE, so the other bits of the word never pass through this
// process. With Attribute 5 (binary 0101), enabling bit 1 gives (5 & ~2) | 2 = 7, and disabling
// bit 2 gives (5 & ~4) | 0 = 1. WHAT serves only the error text.
int KVMMmedAgentInfo::setAttributeBit(const char* what, int bit, int enabled, const unsigned int* interval) {
  const int64_t mask = int64_t{1} << bit;
  // The order here fixes the placeholders: ?1 client id, ?2 the mask to clear, ?3 the bits to put
  // back. Any non-zero ENABLED counts as on.
  std::vector<mm::db::SqlValue> params{int64_t{clientId_}, mask, enabled != 0 ? mask : int64_t{0}};
  std::string sql = "UPDATE MMHost SET Attribute = (Attribute & ~?2) | ?3";
  if (interval != nullptr) {
    // ?4 appears in the text only when its value is appended too, so the statement and the
    // parameter list must change together.
    sql += ", ScanIntervalInSec = ?4";
    params.emplace_back(int64_t{*interval});
  }
  const auto r = mm::db::execSql(mm::db::DbFile::Main, sql + " WHERE ClientId = ?1", params);
  if (r.code == mm::db::kOk) return setLastError(0);
  // An UPDATE that matches no row comes back as kNoData; it is reported as kErrNoRowChanged, so a
  // missing host row reads as a failed write.
  setLastError(r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.code,
               std::string(what) + " of media agent [" + std::to_string(clientId_) + "]: " +
                   (r.code == mm::db::kNoData ? "it has no host row" : r.error));
  return -1;
}

int KVMMmedAgentInfo::setMediaAgentAutoScan(int enabled, unsigned int interval) {
  // kKeepInterval becomes a null pointer here, which leaves ScanIntervalInSec out of the UPDATE.
  // Any other number is stored, 0 included.
  return setAttributeBit("automatic scan", 0, enabled, interval == kKeepInterval ? nullptr : &interval);
}

int KVMMmedAgentInfo::setMediaAgentUseNativeDriver(int enabled) {
  return setAttributeBit("native driver", 1, enabled, nullptr);
}

int KVMMmedAgentInfo::setMediaAgentMarkDriveInaccessibleOnError(int enabled) {
  return setAttributeBit("inaccessible drives on error", 2, enabled, nullptr);
}

int KVMMmedAgentInfo::setMediaAgentAutoDetectWORMMedia(int enabled) {
  return setAttributeBit("automatic WORM detection", 3, enabled, nullptr);
}

// Writes ENABLED to the column as given, without reducing it to 0 or 1; the two callers below pass
// just those values.
int KVMMmedAgentInfo::setEnabled(int enabled) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "UPDATE MMHost SET MMHostEnabled = ?2 WHERE ClientId = ?1",
                                 {int64_t{clientId_}, int64_t{enabled}});
  if (r.code == mm::db::kOk) return setLastError(0);
  setLastError(r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.code,
               std::string(enabled != 0 ? "online" : "offline") + " switch of media agent [" +
                   std::to_string(clientId_) + "]: " + (r.code == mm::db::kNoData ? "it has no host row" : r.error));
  return -1;
}

int KVMMmedAgentInfo::enableMediaAgent() { return setEnabled(1); }
int KVMMmedAgentInfo::disableMediaAgent() { return setEnabled(0); }

int KVMMmedAgentInfo::getSoftstate() {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT MMHostSoftState FROM MMHost WHERE ClientId = ?1",
                                 {int64_t{clientId_}});
  if (r.code == mm::db::kOk) {
    setLastError(0);
    // A caller must test for -1 before treating a non-zero state as online, because a failed read
    // also returns a non-zero value.
    return static_cast<int>(mm::db::asInt(r.rows[0][0]));
  }
  setLastError(r.code, "state of media agent [" + std::to_string(clientId_) + "]: " +
                           (r.code == mm::db::kNoData ? "it has no host row" : r.error));
  return -1;
}

// Works on the MEDIAAGENTID passed in, not on the object's own clientId_. The id goes out twice,
// as the target of the request and as its single argument.
int KVMMmedAgentInfo::detectDeviceOnMA(int mediaAgentId) {
  const std::string id = std::to_string(mediaAgentId);
  return requestLibraryHardware("detectDeviceOnMA", id, {id});
}

int KVMMmedAgentInfo::PerformOSScanForNewDevices(int mediaAgentId, const char*) {
  const std::string id = std::to_string(mediaAgentId);
  return requestLibraryHardware("PerformOSScanForNewDevices", id, {id});
}
