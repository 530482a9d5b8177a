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
// has no text, and a null entry is a code without a text.
const std::vector<const char*>& keysOf(ReasonSet set) {
  // All the lists are function-local statics ahead of the switch, so the first call for any set
  // builds every one of them and later calls only pick a reference. C++ makes that first
  // construction happen once even when threads race. The position of a key is its code, so a key
  // inserted or removed in the middle shifts the meaning of each later code; new codes belong at
  // the end. This list has two entries, so code 1 is the only one with a text.
  static const std::vector<const char*> library = {
      "MM_STRING_DEVICE_STATUS_DEFAULT", "MM_STRING_DEVICE_STATUS_MARKED_BROKEN"};
  // Codes 1 to 7 have texts; code 3, for example, selects MM_STRING_MOUNTPATH_DIRTY. Keys are
  // later looked up by exact spelling, so each must match the catalogue's key character for
  // character, odd spellings included. A key that differs raises no error, and its code just ends
  // up without a text.
  static const std::vector<const char*> mountPath = {
      "MM_STRING_MOUNTPATH_OFFLINE_DEFAULT",
      "MM_STRING_MOUNTPATH_NOT_ACCESIBLE",
      "MM_STRING_MOUNTPATH_DISABLED",
      "MM_STRING_MOUNTPATH_DIRTY",
      "MM_STRING_MOUNTPATH_DEVICE_IS_NOT_ENABLED",
      "MM_STRING_MOUNTPATH_DISABLED_FOR_MOUNT_PATH_MOVE",
      "MM_STRING_MOUNTPATH_MARKED_PERMANENTLY_OFFLINE_BY_USER",
      "MM_STRING_MOUNTPATH_OFFLINE_NFS_LOCAL_LOCK_SET"};
  // Codes 1 to 10. Keys with a suffix such as _NOTUSED_70 hold their position like the others:
  // code 4 is such a key, and dropping it would turn code 5, INITIALIZING, into code 4.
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
  // Codes 1 to 4, with several keys to a line, so count keys and not lines: DISK_FULL is code 3.
  static const std::vector<const char*> indexCache = {
      "MM_STRING_IDXCACHE_OFFLINE_DEFAULT", "MM_STRING_IDXCACHE_DISABLED", "MM_STRING_IDXCACHE_NOT_ACCESSIBLE",
      "MM_STRING_IDXCACHE_DISK_FULL", "MM_STRING_IDXCACHE_NFSCACHE_MIGRATION_IN_PROGRESS"};
  // Codes 1 to 12; code 10 is CACHEDISABLED and code 12 is MA_OFFLINE.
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
  // Codes 1 to 12, two to a line and read across before down: the second line holds codes 2
  // (LOADING) and 3 (WRITING_OML).
  static const std::vector<const char*> drivePhase = {
      "MM_STRING_DRIVE_OP_DEFAULT",           "MM_STRING_DRIVE_OP_MOUNTING",
      "MM_STRING_DRIVE_OP_LOADING",           "MM_STRING_DRIVE_OP_WRITING_OML",
      "MM_STRING_DRIVE_OP_READING_OML",       "MM_STRING_DRIVE_OP_VERIFYING_OML",
      "MM_STRING_DRIVE_OP_UNLOADING",         "MM_STRING_DRIVE_OP_UNMOUNTING",
      "MM_STRING_DRIVE_OP_STANDALONE_IMPORTING", "MM_STRING_DRIVE_OP_STANDALONE_UNMOUNTING",
      "MM_STRING_DRIVE_OP_ERASING_MEDIA",     "MM_STRING_DRIVE_OP_VALIDATING",
      "MM_STRING_DRIVE_OP_CATALOGUING_MEDIA"};
  // Codes 1 to 15. The list holds ENABLED (7) beside DISABLED (8), so a code other than 0 does not
  // by itself mean that the drive is out of use.
  static const std::vector<const char*> driveOffline = {
      "MM_STRING_DRIVE_STATUS_DEFAULT",
      "MM_STRING_DRIVE_STATUS_INIT",
      "MM_STRING_DRIVE_STATUS_MARKED_BROKEN",
      "MM_STRING_DRIVE_STATUS_STUCK",
      "MM_STRING_DRIVE_STATUS_CLEANING_REQUIRED",
      "MM_STRING_DRIVE_STATUS_NO_ACTIVE_CONTROLLER",
      "MM_STRING_DRIVE_STATUS_NOT_SEEN",
      "MM_STRING_DRIVE_STATUS_ENABLED",
      "MM_STRING_DRIVE_STATUS_DISABLED",
      "MM_STRING_DRIVE_STATUS_SCSI_RESERVE_FAILED",
      "MM_STRING_DRIVE_STATUS_SCSI_RELEASE_FAILED",
      "MM_STRING_DRIVE_STATUS_SCSI_COMMAND_STUCK",
      "MM_STRING_DRIVE_STATUS_NO_MA_TO_RELEASE_SCSI2_RESERVATION",
      "MM_STRING_DRIVE_STATUS_MARKED_DISABLED_DUE_TO_USERSPEC_SCSI_ERROR",
      "MM_STRING_DRIVE_STATUS_NOT_ALLOTED_BY_LIBRARY_SERVER",
      "MM_STRING_DRIVE_STATUS_USED_BY_ANOTHER_CT"};
  // The states of a volume (MMVolume.VolumeFlags) as the media lists show
  // them: 1 active, 2 full, 3 aged, 4 bad, 5 spare (nothing written yet),
  // 7 appendable; 6 has no text.  The display bits of the media lists carry
  // the same states (0x80, 0x100, 0x1000, 0x800, 0x200000 for the first side).
  static const std::vector<const char*> volumeStatus = {
      "MM_STRING_MEDIA_STATUS_DEFAULT", "MM_STRING_MEDIA_STATUS_ACTIVE", "MM_STRING_MEDIA_STATUS_FULL",
      "MM_STRING_MEDIA_STATUS_AGED",    "MM_STRING_MEDIA_STATUS_BAD",    "MM_STRING_MEDIA_STATUS_SPARE",
      nullptr,                          "MM_STRING_MEDIA_STATUS_APPENDABLE"};
  // Codes 1 to 16. This set shares its code 0 key with the volume states above, but the numbers
  // are unrelated: 4 is BAD there and BAD_AS_MEDIA_WRITE_PROTECTED here.
  static const std::vector<const char*> mediaStatusReason = {
      "MM_STRING_MEDIA_STATUS_DEFAULT",
      "MM_STRING_MEDIA_STATUS_BAD_MARKED_BY_USER",
      "MM_STRING_MEDIA_STATUS_BAD_CLEANING_MEDIA",
      "MM_STRING_MEDIA_STATUS_BAD_AS_MEDIA_FULL",
      "MM_STRING_MEDIA_STATUS_BAD_AS_MEDIA_WRITE_PROTECTED",
      "MM_STRING_MEDIA_STATUS_BAD_AS_MEDIA_IN_WRONG_DOMION",
      "MM_STRING_MEDIA_STATUS_DEPRECATED",
      "MM_STRING_MEDIA_STATUS_PREVIOUS_RELEASE",
      "MM_STRING_MEDIA_STATUS_OML_MISMATCH",
      "MM_STRING_MEDIA_STATUS_BARCODE_UPDATED",
      "MM_STRING_MEDIA_STATUS_DISK_FORMAT_FAILED",
      "MM_STRING_MEDIA_STATUS_RECYCLED",
      "MM_STRING_MEDIA_STATUS_EXPIRED_CLEANING_MEDIA",
      "MM_STRING_MEDIA_STATUS_DATAMEDIA_DISCOVERED_AS_CLEANING",
      "MM_STRING_MEDIA_STATUS_DUPLICATES_FOUND",
      "MM_STRING_MEDIA_STATUS_RECYCLE_FAILURE",
      "MM_STRING_MEDIA_STATUS_MEDIA_PHYSICALLY_BAD"};
  // Codes 1 to 32. Two keys break the naming pattern and still count as positions: code 17 is a
  // VOL_APPENDABLE key and code 29 starts with MMS2_STRING instead of MM_STRING.
  static const std::vector<const char*> volumeFull = {
      "MM_STRING_VOL_FULL_DEFAULT_NOTUSED_70",
      "MM_STRING_VOL_FULL_USER_NOTUSED_70",
      "MM_STRING_VOL_FULL_ENDOFMEDIA_NOTUSED_70",
      "MM_STRING_VOL_FULL_HW_ERROR_NOTUSED_70",
      "MM_STRING_VOL_FULL_MEDIA_EXPORTED_NOTUSED_70",
      "MM_STRING_VOL_FULL_MEDIA_STUCK_NOTUSED_70",
      "MM_STRING_VOL_FULL_MEDIA_RECYCLE_NOTUSED_70",
      "MM_STRING_VOL_FULL_MOUNTPATH_DISABLED_NOTUSED_70",
      "MM_STRING_VOL_FULL_BACKUP_OPTION_NOTUSED_70",
      "MM_STRING_VOL_FULL_MEDIA_WRITE_PROTECTED_NOTUSED_70",
      "MM_STRING_VOL_FULL_FILEMARK_MISMATCH_NOTUSED_70",
      "MM_STRING_VOL_FULL_PATH_NOT_ACCESSIBLE_NOTUSED_70",
      "MM_STRING_VOL_FULL_STREAM_DISABLED_NOTUSED_70",
      "MM_STRING_VOL_FULL_PREVIOUS_RELEASE_NOTUSED_70",
      "MM_STRING_VOL_FULL_ENDOF_BACKUP_OPTION_NOTUSED_70",
      "MM_STRING_VOL_FULL_SYNTHETIC_FULL_NOTUSED_70",
      "MM_STRING_VOL_FULL_LANFREEBACKUP_NOTUSED_70",
      "MM_STRING_VOL_APPENDABLE_USER_NOTUSED_70",
      "MM_STRING_VOL_FULL_MEDIA_NOT_ACCESSIBLE_NOTUSED_70",
      "MM_STRING_VOL_FULL_MEDIA_MARKED_EXPORTABLE_NOTUSED_70",
      "MM_STRING_VOL_FULL_MEDIA_YDM_FOREIGN_MEDIA_NOTUSED_70",
      "MM_STRING_VOL_FULL_MEDIA_OVERWRITTEN_NOTUSED_70",
      "MM_STRING_VOL_FULL_UPGRADE_BLOCKSIZE_CHANGE_NOTUSED_70",
      "MM_STRING_VOL_FULL_ENDOF_AUXCOPY_OPTION_NOTUSED_70",
      "MM_STRING_VOL_FULL_ZERO_WRITERS_NOTUSED_70",
      "MM_STRING_VOL_FULL_ROUND_ROBIN_MP_NOTUSED_70",
      "MM_STRING_VOL_FULL_MEDIAGROUP_MIGRATION_NOTUSED_70",
      "MM_STRING_VOL_FULL_CLEANING_MEDIA_INDRIVE_NOTUSED_70",
      "MM_STRING_VOL_FULL_NEW_SCHEDULE_RUN_INSTANCE_NOTUSED_70",
      "MMS2_STRING_VOL_FULL_TOO_MANY_CHUNKS_NOTUSED_70",
      "MM_STRING_VOL_FULL_MEDIA_DUPLICATE_NOTUSED_70",
      "MM_STRING_VOL_FULL_MEDIA_BAD_NOTUSED_70",
      "MM_STRING_VOL_FULL_AFTER_TAPE_2_TAPE_COPY_JOB"};
  // The phases of a media export (MMExportRequest.ExportPhase): 0 none yet,
  // then from 1 (started) in this order.
  static const std::vector<const char*> exportPhase = {
      nullptr,
      "MM_STRING_MLM_EXPORT_INIT",
      "MM_STRING_MLM_EXPORT_DONE",
      "MM_STRING_MLM_EXPORT_NOT_POSSIBLE_AS_RESERVED",
      "MM_STRING_MLM_EXPORT_NOT_POSSIBLE_AS_INUSE",
      "MM_STRING_MLM_EXPORT_NOT_POSSIBLE_AS_UNMOUNTFAILED",
      "MM_STRING_MLM_EXPORT_NOT_POSSIBLE_AS_RESOURCE_NOT_READY",
      "MM_STRING_MLM_EXPORT_NOT_POSSIBLE_AS_INTERNAL_ERROR",
      "MM_STRING_MLM_EXPORT_NOT_POSSIBLE_AS_HOST_NOT_READY",
      "MM_STRING_MLM_EXPORT_WAITING_AS_NO_FREE_MAIL_SLOTS",
      "MM_STRING_MLM_EXPORT_MEDIA_IN_MOTION",
      "MM_STRING_MLM_EXPORT_MEDIA_MOVED_TO_MAILSLOT",
      "MM_STRING_MLM_EXPORT_SUCCESS",
      "MM_STRING_MLM_EXPORT_FAILURE",
      "MM_STRING_MLM_EXPORT_VERIFY_IN_PROGRESS",
      "MM_STRING_MLM_EXPORT_VERIFY_DONE",
      "MM_STRING_MLM_EXPORT_NOT_POSSIBLE_AS_PINNED",
      "MM_STRING_MLM_EXPORT_CANCELED"};
  // The switch has no default label, so a compiler that checks enum switches can point out a
  // ReasonSet value added without its case.
  switch (set) {
    case ReasonSet::ExportPhase: return exportPhase;
    case ReasonSet::LibraryStatus: return library;
    case ReasonSet::MountPathOffline: return mountPath;
    case ReasonSet::MediaAgentOffline: return mediaAgent;
    case ReasonSet::IndexCacheOffline: return indexCache;
    case ReasonSet::IndexAccessPathOffline: return accessPath;
    case ReasonSet::DriveOperationPhase: return drivePhase;
    case ReasonSet::DriveOffline: return driveOffline;
    case ReasonSet::VolumeStatus: return volumeStatus;
    case ReasonSet::MediaStatusReason: return mediaStatusReason;
    case ReasonSet::VolumeFullReason: return volumeFull;
  }
  // Reached only when set holds a number that is none of the enumerators, for instance after a
  // cast. The function returns a reference and so must name some list; such a value is then
  // answered from the library list.
  return library;
}

// String catalogue entry numbers by key (the key without its ",CLIENT"
// suffix).
const std::map<std::string_view, unsigned long>& entryByKey() {
  // The lambda runs once, when the first look-up gets here, and the finished map is not changed
  // afterwards, so threads can read it without a lock. The map's keys are views into the
  // characters of MmStrings_KeyList, not copies, so they rely on that table staying in place for
  // the whole run.
  static const std::map<std::string_view, unsigned long> index = [] {
    std::map<std::string_view, unsigned long> m;
    // Starts at 1 and includes the last number, which leaves out the two boundary entries at
    // positions 0 and kStringCatalogueLast + 1.
    for (unsigned n = 1; n <= mm::text::kStringCatalogueLast; ++n) {
      const char* key = MmStrings_KeyList[n].text;
      // A null text must be skipped before the string_view is made, since building one from a null
      // pointer is undefined.
      if (key == nullptr) continue;
      std::string_view k(key);
      // Cuts at the first comma, so "SOME_KEY,CLIENT" is stored as "SOME_KEY". Without a comma
      // find returns npos and substr keeps the whole key. If two entries shorten to the same key,
      // emplace keeps the one with the lower position.
      m.emplace(k.substr(0, k.find(',')), static_cast<unsigned long>(MmStrings_KeyList[n].number));
    }
    return m;
  }();
  return index;
}

}  // namespace

// Goes from code to key through keysOf, then from key to entry number through entryByKey. Code 3
// of MountPathOffline gives MM_STRING_MOUNTPATH_DIRTY; if the catalogue numbered that key 25, the
// id would be 0x40000019.
unsigned long reasonMessageId(ReasonSet set, int code) {
  const std::vector<const char*>& keys = keysOf(set);
  // The order of the tests matters. A negative code is refused before the cast to size_t, which
  // would make it a huge number, and the size test comes before the list is indexed. With the 8
  // mount path entries, code 7 passes and code 8 gives 0.
  if (code <= 0 || static_cast<size_t>(code) >= keys.size() || keys[static_cast<size_t>(code)] == nullptr) return 0;
  const auto& index = entryByKey();
  const auto it = index.find(keys[static_cast<size_t>(code)]);
  // The base occupies only the top byte and entry numbers end at 1127 (0x467), so the OR cannot
  // disturb either part; the highest id is 0x40000467. A key the catalogue lacks gives 0, the same
  // answer as an unknown code.
  return it == index.end() ? 0 : mm::text::kStringMessageIdBase | it->second;
}

// messageId is written on each path, so a caller never sees a stale id next to an empty text.
std::string reasonText(ReasonSet set, int code, int locale, int& messageId) {
  const unsigned long id = reasonMessageId(set, code);
  // The narrowing to int loses nothing, because the highest id, 0x40000467, is below the limit of
  // a 32-bit signed int.
  messageId = static_cast<int>(id);
  // Id 0 is answered here and never reaches locText. The argument set is empty, so a text used in
  // these lists gets no values to fill in.
  return id == 0 ? "" : locText(id, static_cast<unsigned long>(locale), EventArguments{});
}

}  // namespace mm::log
