// The code tables of the state texts, by catalogue key, resolved to entry
// numbers once.
#include "platform/log/ReasonTexts.h"

#include <map>
#include <string_view>
#include <vector>

#include "platform/log/EvGetLocText.h"
#include "platform/log/catalogue/MessageCatalogue.h"

namespace mm::log {
namespace {

// Code n of a set is entry n of its list; entry 0 is the set's default, which
// has no text.
const std::vector<const char*>& keysOf(ReasonSet set) {
  static const std::vector<const char*> library = {
      "MM_STRING_DEVICE_STATUS_DEFAULT", "MM_STRING_DEVICE_STATUS_MARKED_BROKEN"};
  static const std::vector<const char*> mountPath = {
      "MM_STRING_MOUNTPATH_OFFLINE_DEFAULT",
      "MM_STRING_MOUNTPATH_NOT_ACCESIBLE",
      "MM_STRING_MOUNTPATH_DISABLED",
      "MM_STRING_MOUNTPATH_DIRTY",
      "MM_STRING_MOUNTPATH_DEVICE_IS_NOT_ENABLED",
      "MM_STRING_MOUNTPATH_DISABLED_FOR_MOUNT_PATH_MOVE",
      "MM_STRING_MOUNTPATH_MARKED_PERMANENTLY_OFFLINE_BY_USER",
      "MM_STRING_MOUNTPATH_OFFLINE_NFS_LOCAL_LOCK_SET"};
  static const std::vector<const char*> mediaAgent = {
      "MM_STRING_HOST_STATUS_DEFAULT",
      "MM_STRING_HOST_STATUS_CONNECT_FAIL",
      "MM_STRING_HOST_STATUS_VERSION_MISMATCH",
      "MM_STRING_HOST_STATUS_MARKED_DISABLED",
      "MM_STRING_HOST_STATUS_OLDER_VERSION_AND_PAST_90_DAYS_NOTUSED_70",
      "MM_STRING_HOST_STATUS_INITIALIZING",
      "MM_STRING_HOST_STATUS_OLDER_VERSION_AND_PAST_GRACEPERIOD",
      "MM_STRING_HOST_STATUS_MIGRATED",
      "MM_STRING_HOST_STATUS_POWER_OFF_BY_CLOUD_MGMT",
      "MM_STRING_HOST_STATUS_NODE_REFRESH_ERROR",
      "MM_STRING_HOST_STATUS_SMART_STATE_MANAGEMENT"};
  static const std::vector<const char*> indexCache = {
      "MM_STRING_IDXCACHE_OFFLINE_DEFAULT", "MM_STRING_IDXCACHE_DISABLED", "MM_STRING_IDXCACHE_NOT_ACCESSIBLE",
      "MM_STRING_IDXCACHE_DISK_FULL", "MM_STRING_IDXCACHE_NFSCACHE_MIGRATION_IN_PROGRESS"};
  static const std::vector<const char*> accessPath = {
      "MM_STRING_IDXACCPATH_OFFLINE_DEFAULT",
      "MM_STRING_IDXACCPATH_DISABLED",
      "MM_STRING_IDXACCPATH_PATH_DOES_NOT_EXIST",
      "MM_STRING_IDXACCPATH_ICL_DOES_NOT_EXIST",
      "MM_STRING_IDXACCPATH_ICL_WRONG_INDEX_CACHE",
      "MM_STRING_IDXACCPATH_ICL_WRONG_TIMESTAMP",
      "MM_STRING_IDXACCPATH_ICL_CANNOT_WRITE_TO_ICL",
      "MM_STRING_IDXACCPATH_ICL_CANNOT_READ_ICL",
      "MM_STRING_IDXACCPATH_ICL_CANNOT_LOGON_TO_READ_ICL",
      "MM_STRING_IDXACCPATH_ICL_COULD_NOT_GET_NEW_TIMESTAMP_FROM_CT",
      "MM_STRING_IDXACCPATH_CACHEDISABLED",
      "MM_STRING_IDXACCPATH_MA_NOT_STARTED_YET_AFTER_UPGRADE",
      "MM_STRING_IDXACCPATH_MA_OFFLINE"};
  static const std::vector<const char*> drivePhase = {
      "MM_STRING_DRIVE_OP_DEFAULT",           "MM_STRING_DRIVE_OP_MOUNTING",
      "MM_STRING_DRIVE_OP_LOADING",           "MM_STRING_DRIVE_OP_WRITING_OML",
      "MM_STRING_DRIVE_OP_READING_OML",       "MM_STRING_DRIVE_OP_VERIFYING_OML",
      "MM_STRING_DRIVE_OP_UNLOADING",         "MM_STRING_DRIVE_OP_UNMOUNTING",
      "MM_STRING_DRIVE_OP_STANDALONE_IMPORTING", "MM_STRING_DRIVE_OP_STANDALONE_UNMOUNTING",
      "MM_STRING_DRIVE_OP_ERASING_MEDIA",     "MM_STRING_DRIVE_OP_VALIDATING",
      "MM_STRING_DRIVE_OP_CATALOGUING_MEDIA"};
  switch (set) {
    case ReasonSet::LibraryStatus: return library;
    case ReasonSet::MountPathOffline: return mountPath;
    case ReasonSet::MediaAgentOffline: return mediaAgent;
    case ReasonSet::IndexCacheOffline: return indexCache;
    case ReasonSet::IndexAccessPathOffline: return accessPath;
    case ReasonSet::DriveOperationPhase: return drivePhase;
  }
  return library;
}

// String catalogue entry numbers by key (the key without its ",CLIENT"
// suffix).
const std::map<std::string_view, unsigned long>& entryByKey() {
  static const std::map<std::string_view, unsigned long> index = [] {
    std::map<std::string_view, unsigned long> m;
    for (unsigned n = 1; n <= mm::text::kStringCatalogueLast; ++n) {
      const char* key = MmStrings_KeyList[n].text;
      if (key == nullptr) continue;
      std::string_view k(key);
      m.emplace(k.substr(0, k.find(',')), static_cast<unsigned long>(MmStrings_KeyList[n].number));
    }
    return m;
  }();
  return index;
}

}  // namespace

unsigned long reasonMessageId(ReasonSet set, int code) {
  const std::vector<const char*>& keys = keysOf(set);
  if (code <= 0 || static_cast<size_t>(code) >= keys.size()) return 0;
  const auto& index = entryByKey();
  const auto it = index.find(keys[static_cast<size_t>(code)]);
  return it == index.end() ? 0 : mm::text::kStringMessageIdBase | it->second;
}

std::string reasonText(ReasonSet set, int code, int locale, int& messageId) {
  const unsigned long id = reasonMessageId(set, code);
  messageId = static_cast<int>(id);
  return id == 0 ? "" : locText(id, static_cast<unsigned long>(locale), EventArguments{});
}

}  // namespace mm::log
