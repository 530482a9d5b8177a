// The properties of one library, as one row of a reply of type 1022: the
// long form for the properties request, the short form for the rows of the
// library list (lookupLibraries with the properties flag).
//
// A library with controllers (types 1, 2, 4, 5) reads its non-disk query
// row, its controllers, slots and configuration options; a disk library
// (type 3) its mount paths, its disk rows (one block per row, the host
// elements only when the host changes) and its mount path readiness.  A
// failed read after the library's row only reduces the row (logged); the
// row ends with 2052 exactly when the lookup returns true.  Nothing here
// writes a row.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "Db/Cursor/MMS2GetNonMagLibInfo.h"
#include "Db/Proc/MMGetMagLibInfo.h"
#include "Db/Proc/MMGetMountPathDetails.h"
#include "Db/Proc/MMS2GetCapListForLib.h"
#include "Db/Proc/MMS2GetLibraryControlProperties.h"
#include "Db/Proc/MMS2GetTopAndBottomSlots.h"
#include "Db/Proc/MMS2getMountPathListForLib.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/libraries/EvMediaMgr_LibraryViews.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/BarcodePatternItem.h"
#include "platform/mm/KVLSClientAPI.h"
#include "platform/mm/KVMCConfig.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mmdb/MMConfigsDB.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMLibraryDB.h"
#include "platform/mmdb/MMMountPathDB.h"

namespace el = mm::request::elements;
using namespace mm::libraryviews;

namespace {

const char kTag[] = "EvMediaMgr::lookupLibraryProperties";

// The storage policy copy pair record (element 9745): the two integers of a
// pair, then its three texts in 256-byte slots (a text of 256 bytes or more
// fills its slot without a NUL).
constexpr size_t kPairRecordSize = 776;
// The offsets used by addCopyPairs follow from this size: 8 bytes of integers, then texts at 8,
// 264 and 520, and 520 + 256 = 776, the record size. Changing one of these numbers means changing
// them all.
constexpr size_t kPairTextSlot = 256;

// Copies at most SLOT bytes of the NUL-terminated text SOURCE, read no
// further than its own SOURCESIZE bytes, into DESTINATION.
void copySlot(char* destination, const char* source, size_t sourceSize, size_t slot) {
  // No NUL is written and the rest of the slot is not touched, so a short text is terminated only
  // by what the destination already held. A 300-byte text in a 256-byte slot is cut to 256 bytes.
  std::memcpy(destination, source, strnlen(source, std::min(sourceSize, slot)));
}

// The error of a data-access object of the media manager as its callers log
// it: the media manager error code and its text when it has one, else the
// database code and the object's text.
struct ObjectError {
  // Either a media manager code or a database code; the number alone does not tell which, so the
  // text has to be logged with it.
  int code;
  std::string text;
};

// A media manager code of 0 means that layer recorded no error, which is when the database code is
// used. The local buffer is copied into the returned string, so nothing points at it after the
// return.
ObjectError errorOf(const MMS2BaseError& object) {
  if (object.getErrorCode() == 0) return {object.getDBError(), object.getErrorText()};
  char text[kTextSize];
  object.getErrorStringForCode(object.getErrorCode(), text, sizeof text, 0);
  return {object.getErrorCode(), text};
}

// The operating system id of the client HOSTNAME, or 0 when it is unknown.
int clientOs(EvMediaMgr& mgr, const char* hostName) {
  // getClientPlatform takes a writable character pointer, hence the copy of the name. The host
  // name must not be null, because a std::string cannot be built from a null pointer.
  std::string name(hostName);
  int os = 0;
  int hardware = 0;
  return mgr.getClientPlatform(name.data(), os, hardware) ? os : 0;
}

}  // namespace

// Elements are added to the reply as the reads go, not collected first. A return of false can
// therefore leave a started row without its kRowEnd, and the caller has to treat that row as
// failed. The two kinds of library share only the lambdas below; the disk branch returns before
// the controller part starts.
bool EvMediaMgr::lookupLibraryProperties(unsigned long, unsigned long, unsigned long libraryIdValue,
                                         unsigned long libraryTypeValue, bool full) {
  // The library type is a 32-bit integer of the request (or of a library
  // row): read as such, so -1 names no type.
  const int libraryType = static_cast<int32_t>(libraryTypeValue);
  // Other types add no element at all and still count as success.
  if (!hasControllers(libraryType) && libraryType != 3) return true;
  EvDebug log(kTag);
  // The queries take a 32-bit id, so a larger value is refused here rather than cut to the id of
  // another library. The log lines keep using the value as it was received.
  const std::optional<int> libraryId = mm::request::unsignedToId32(libraryIdValue);
  if (!libraryId) {
    log.error("Library id [%lu] does not fit an id", libraryIdValue);
    return false;
  }
  const unsigned long locale = identity().locale;
  const int id = *libraryId;
  MMDebug debug;

  // The library's own row, read by both kinds when they need it.
  MMLibrary_t library;
  // Fills the captured library variable, whose fields are meaningful only after this has returned
  // true. The error is logged here, so callers just return false.
  auto readLibrary = [&]() {
    MMLibraryDB libraries(debug);
    if (libraries.getInfo(id, library) == mm::db::kOk) return true;
    const ObjectError e = errorOf(libraries);
    log.error("Could not get library properties for lib[%lu] due to error[%d, %s]", libraryIdValue, e.code,
              e.text.c_str());
    return false;
  };
  // The storage policy copies of the library, one record each.
  auto addCopyPairs = [&]() {
    KVMMDBLibInfo libInfo;
    MMStoragePolicyPair* pairs = nullptr;
    int count = 0;
    // A failed read gives no pair records and leaves the rest of the row as it is.
    if (libInfo.getStoragePolicyCopyPair(id, pairs, count) != 0) return;
    for (int i = 0; i < count; ++i) {
      // Zeroed anew for each pair, so that a short name is followed by NULs and nothing of the
      // previous pair remains in its slot.
      char record[kPairRecordSize] = {};
      std::memcpy(record, &pairs[i].storagePolicyId, 4);
      std::memcpy(record + 4, &pairs[i].copyId, 4);
      copySlot(record + 8, pairs[i].storagePolicyName, sizeof pairs[i].storagePolicyName, kPairTextSlot);
      copySlot(record + 264, pairs[i].copyName, sizeof pairs[i].copyName, kPairTextSlot);
      copySlot(record + 520, pairs[i].mediaAgentName, sizeof pairs[i].mediaAgentName, kPairTextSlot);
      add(kStoragePolicyCopyPair, record, sizeof record);
    }
    // The array was allocated by getStoragePolicyCopyPair and is released here, so the loop above
    // must not leave the lambda early.
    KVMMDBLibInfo::deletePair(pairs, count);
  };

  if (libraryType == 3) {
    // Storage kind: the first mount path of a kind that gives one; 0 when
    // the library has mount paths but none of these; from the private data
    // when it has none at all.
    int kind = 0;
    // Counts the rows of any type. It separates a library with no mount path from one whose mount
    // paths are all of other kinds, since kind is 0 in both cases.
    int mountPathsRead = 0;
    bool stopped = false;
    MMS2getMountPathListForLib mountPaths(nullptr);
    mountPaths.setIsolationType(4);
    mountPaths.setValues(id);
    // Returning false from the callback ends the reading at the first match. The stopped flag
    // records this, because the result of a read cut short is not the kNoData of a read that ran
    // to its end.
    const int mountPathRead = mm::request::eachRow(mountPaths, [&](const MMS2getMountPathListForLib_t& r) {
      ++mountPathsRead;
      if (!isStorageKindType(r.o_mountPathType)) return true;
      kind = r.o_mountPathType;
      stopped = true;
      return false;
    });
    if (!stopped && mountPathRead != mm::db::kNoData)
      log.debug("Error retrieving property for library %lu, error = %s", libraryIdValue,
                mountPaths.getErrorStr(mountPathRead));
    // A read that failed before its first row also comes here. No element has been added yet, so
    // returning false at this point leaves the reply untouched.
    if (mountPathsRead == 0) {
      if (!readLibrary()) return false;
      // The value -1 is what goes out if the private data yields no kind. The cloud vendor is
      // required by the call but not used.
      kind = -1;
      int cloudVendor = 0;
      KVMMDBLibInfo::getLibraryTypeFromPrivateData(library.PrivateData, kind, cloudVendor);
    }
    el::addInt(*this, kStorageKind, kind);

    int percent = 0;
    MMConfigsDB configs(debug);
    // Both conditions are needed: a parameter that cannot be read counts as off, and so does a
    // stored 0.
    const bool percentages = configs.getConfigParamValue("MMS2_CONFIG_USE_LOWWATERMARK_AS_PERCENTAGE", percent,
                                                         nullptr) == mm::db::kOk &&
                             percent > 0;

    // The comparison is with the previous row only. Hosts 5, 5, 7, 5 give host elements on the
    // first, third and fourth rows. Starting from 0 means that leading rows with client id 0 give
    // none.
    int lastHost = 0;
    MMGetMagLibInfo disk(nullptr);
    disk.setIsolationType(4);
    disk.setValues(id);
    const int diskRead = mm::request::eachRow(disk, [&](const MMGetMagLibInfo_t& r) {
      el::addInt(*this, kLowWaterMark, r.o_lowWaterMark);
      // The off state is shown by leaving the element out, not by sending 0.
      if (percentages) el::addInt(*this, kLowWaterMarkPercent, 1);
      el::addInt(*this, kWarningWaterMark, r.o_warningWaterMark);
      el::addInt(*this, kOutOfSpaceAlertDays, r.o_outOfSpaceAlertInDays);
      el::addInt64(*this, kDiskTotalFreeSpace, r.o_totalFreeSpaceMB);
      el::addInt64(*this, kDiskTotalSpace, r.o_totalSpaceMB);

      if (r.o_enabled > 0 && r.o_softState > 0) {
        // Ready when a mount path of a writable kind is ready; a read that
        // gives no row or fails leaves the library counted as ready.
        bool ready = false;
        int detailsRead = 0;
        // Stays empty unless a mount path that is not ready carries attribute bit 0x40. With
        // several such rows the last one read decides the reason shown.
        std::optional<int> offlineReason;
        MMGetMountPathDetails details(nullptr);
        details.setValues(id, 0);
        const int detailRead = mm::request::eachRow(details, [&](const MMGetMountPathDetails_t& d) {
          ++detailsRead;
          const int type = d.o_mountPathTypeId;
          // Rows of other types are skipped but already counted in detailsRead. Three rows of
          // other types therefore leave the library offline, while no rows at all leave it online.
          if (type != 2 && type != 4 && type != 5 && type != 7) return true;
          if (d.o_isReady != 0) {
            ready = true;
            return false;
          }
          if ((d.o_attribute & 0x40) != 0) {
            MMMountPathDB mountPathDb(debug);
            MMMountPath_t mountPath;  // stays empty (reason 0) when it cannot be read
            if (mountPathDb.getInfo(d.o_mountPathId, mountPath) != mm::db::kOk)
              log.error("Failed to get mount path information for id = %d.", d.o_mountPathId);
            // Set even when the read above failed, so the status reason is then looked up for
            // reason 0 instead of falling back to the text for all mount paths being offline.
            offlineReason = mountPath.OfflineReason;
          }
          return true;
        });
        // When all rows were read and none was ready, the read ends with kNoData and detailsRead
        // is above 0, so the library stays offline. An error after two rows that were not ready
        // makes this condition true, and the library is shown as online.
        if (!ready && (detailsRead == 0 || (detailRead != mm::db::kNoData && detailRead != mm::db::kOk))) {
          if (detailRead != mm::db::kNoData)
            log.debug("Error retrieving the mount path details of library %lu, error = %s", libraryIdValue,
                      details.getErrorStr(detailRead));
          ready = true;
        }
        if (ready) {
          el::addIdText(*this, kLibraryStatus, r.o_enabled, viewText(kMsgOnline, locale));
          el::addText(*this, kStatusReason, viewText(kMsgLibraryStatusDefault, locale));
        } else {
          // The id carries the enabled value and the text the state, so an enabled library whose
          // mount paths are down has a positive id beside the offline text.
          el::addIdText(*this, kLibraryStatus, r.o_enabled, viewText(kMsgOffline, locale));
          std::string reason;
          if (offlineReason) {
            int messageId = 0;
            MMS2BaseError::GetMountPathOfflineString(static_cast<MountPathOfflineReason>(*offlineReason), reason,
                                                     messageId, static_cast<int>(locale));
          } else {
            reason = viewText(kMsgAllMountPathsOffline, locale);
          }
          el::addText(*this, kStatusReason, reason);
        }
      } else {
        el::addIdText(*this, kLibraryStatus, r.o_enabled, viewText(kMsgOffline, locale));
        std::string reason;
        int messageId = 0;
        KVMMDBbase::getLibraryStatusReasonString(r.o_StatusReason, reason, messageId, static_cast<int>(locale));
        // The reason element is sent in each branch of the status, with the default text standing
        // in when the code has no text of its own.
        el::addText(*this, kStatusReason, reason.empty() ? viewText(kMsgLibraryStatusDefault, locale) : reason);
      }

      el::addInt(*this, kClientOs, clientOs(*this, r.o_hostName));
      el::addInt(*this, kAttribute, r.o_attribute);
      el::addInt(*this, kExtendedAttributes, r.o_ExtendedAttributes);
      // This element and the next pair a count with a text. The controller branch sends real drive
      // and slot counts in them; a disk row sends 0 and uses only the vendor and model texts.
      el::addIdText(*this, kDriveCountVendor, 0, r.o_vendor);
      el::addIdText(*this, kSlotCountModel, 0, r.o_model);
      // What precedes this line is repeated for each disk row; what follows belongs to the host
      // and is skipped while the host stays the same. A new element must go on the side that
      // matches how often it may occur.
      if (r.o_hostClientId == lastHost) return;
      el::addIdText(*this, kHost, r.o_hostClientId, r.o_hostName);
      el::addIdText(*this, kMediaAgentDisplayName, r.o_hostClientId, r.o_mediaAgentDisplayName);
      el::addIdText(*this, kMasterPool, r.o_MasterPoolId, r.o_MasterPoolName);
      el::addIdText(*this, kDrivePool, r.o_DrivePoolId, r.o_DrivePoolName);
      el::addInt(*this, kMaxWriters, r.o_maxWritersForLib);
      el::addInt(*this, kTotalWriters, r.o_totalWritersAllowed);
      el::addInt(*this, kAnyDataWritten, r.o_isAnyDataWritten);
      el::addTextPieces(*this, kDescription, r.o_libraryDescription != nullptr ? r.o_libraryDescription : "");
      el::addInt(*this, kThresholdPercentage, r.o_thresholdPercentage);
      el::addInt(*this, kThresholdVariation, r.o_thresholdVariation);
      // Whole minutes, with the remainder dropped: 90 seconds goes out as 1.
      el::addInt(*this, kMountTimeout, r.o_mountTimeoutSec / 60);
      el::addInt(*this, kUnmountTimeout, r.o_unmountTimeoutSec / 60);
      el::addIdText(*this, kHybridCloudLibrary, r.o_hybridCloudDiskLibId, r.o_hybridCloudDiskLibAliasName);
      lastHost = r.o_hostClientId;
    });
    // The callback never stops the reading, so a complete read ends with kNoData and any other
    // result is an error. The blocks already added stay in the row.
    if (diskRead != mm::db::kNoData)
      log.debug("Error retrieving property for library %lu, error = %s", libraryIdValue, disk.getErrorStr(diskRead));
    // For a disk library the full flag adds only these records; the rest of the row is the same in
    // both forms.
    if (full) addCopyPairs();
    el::addInt(*this, kRowEnd, 1);
    return true;
  }

  // A library with controllers.
  if (!readLibrary()) return false;
  el::addInt(*this, kSubType, library.LibrarySubType);
  MMS2GetNonMagLibInfo query(nullptr);
  query.setIsolationType(4);
  query.setValues(id);
  const int queryRead = getOneRow(&query, false, -1, 0);
  // The row then holds just the sub type and its end mark, and the lookup still succeeds.
  if (queryRead != mm::db::kOk) {
    log.debug("Error retrieving property for library %lu, error = %s", libraryIdValue, query.getErrorStr(queryRead));
    el::addInt(*this, kRowEnd, 1);
    return true;
  }
  // A reference to the query's own row, used down to the start slot near the end. The query object
  // must stay alive and must not fetch again before then.
  const MMS2GetNonMagLibInfo_t& q = *query.getDataPtr();
  const bool tapeSlots = libraryType == 1 || libraryType == 2;
  el::addInt(*this, kAttribute, q.o_attribute);
  el::addInt(*this, kExtendedAttributes, q.o_ExtendedAttributes);
  el::addInts(*this, kReadRetry, {q.o_ReadRetryIntervalInSec, q.o_ReadRetryAttempts});
  if (tapeSlots) {
    // A mounted medium still takes up a slot: with 40 slots, 30 media in slots and 2 mounted, 8
    // are free.
    el::addInt(*this, kFreeSlots, q.o_slotCount - q.o_slotedMediaCount - q.o_mountedMediaCount);
    el::addInt(*this, kSlotCount, q.o_slotCount);
    el::addInt(*this, kMailSlots, q.o_mailSlotCount);
  } else {
    // Types 4 and 5 report no free or mail slots and get no kSlotCount here; their slot count goes
    // out later with the model.
    el::addInt(*this, kFreeSlots, 0);
    el::addInt(*this, kMailSlots, 0);
  }

  // Configuration options: the library's own, or those its library server
  // keeps when the host is set to fetch them.
  std::string configuration;
  int turInterval = 0;
  bool optionsAvailable = false;
  if (library.LibrarySubType != 3) {
    configuration = q.o_ConfigParams;
    turInterval = q.o_TURInterval;
    optionsAvailable = true;
  } else {
    KVMMDBLibInfo libInfo;
    APP_Client_t server;
    int libraryNumber = 0;
    // Unlike the other reads after the library's row, this one ends the lookup with false,
    // although elements have already been added.
    if (libInfo.getLibraryServerHostInfoForLibrary(id, server, libraryNumber) == -1) {
      const ObjectError e = errorOf(libInfo);
      log.error("Failed to get LS libraryHostInfo for lib[%lu] due to error[%d, %s]", libraryIdValue, e.code,
                e.text.c_str());
      return false;
    }
    el::addIdText(*this, kLibraryServer, server.id, server.name);
    KVPlatformInfo registry;
    unsigned long fetch = 0;
    // When this is false, optionsAvailable stays false, and the interval and the five option flags
    // are left out of the row instead of being sent as 0.
    if (registry.getNumber("MediaManager", "fetchConfigForLibServer", &fetch)) {
      KVLSClientAPI libraryServer;
      const int result = libraryServer.getLibraryConfigParams(libraryNumber, configuration, turInterval, server.name);
      if (result == -1)
        log.debug("Could not get library[%lu] configparams on LibraryServer[%d, %s] due to error[%d]",
                  libraryIdValue, libraryNumber, server.name, result);
      // Also set after a result of -1: the failure is only logged, and the elements are built from
      // whatever configuration and turInterval then hold.
      optionsAvailable = true;
    }
  }
  if (optionsAvailable) {
    el::addInt(*this, kTurInterval, turInterval);
    KVMCConfig config;
    // The string must be loaded before the questions below, which are answered from it. They all
    // report through the same variable, so each answer has to be added before the next call
    // overwrites it.
    config.SetConfigParm(KVMCConfig::kConfigurationString, configuration);
    bool on = false;
    config.CfgStr_IsPrevIES(on);
    el::addInt(*this, kPrevIES, on ? 1 : 0);
    config.CfgStr_IsPeriodicMBCheck(on);
    el::addInt(*this, kPeriodicMBCheck, on ? 1 : 0);
    config.CfgStr_IsDisableAutoImport(on);
    el::addInt(*this, kAutoImportDisabled, on ? 1 : 0);
    config.CfgStr_IsOpenMB(on);
    el::addInt(*this, kOpenMB, on ? 1 : 0);
    config.CfgStr_IsDoorOpenOnStartupSet(on);
    el::addInt(*this, kDoorOpenOnStartup, on ? 1 : 0);
  }

  el::addInt(*this, kLowWaterMarkMB, q.o_lowWaterMark);
  el::addTextPieces(*this, kDescription, q.o_description != nullptr ? q.o_description : "");
  // The id runs opposite to the column: 1 goes with the text for not broken, 0 with the text for
  // broken.
  if (q.o_broken <= 0) {
    el::addIdText(*this, kBroken, 1, viewText(kMsgNotBroken, locale));
  } else {
    el::addIdText(*this, kBroken, 0, viewText(kMsgBroken, locale));
  }
  if (q.o_softState > 0) {
    el::addIdText(*this, kSoftState, 1, viewText(kMsgSoftStateUp, locale));
  } else {
    el::addIdText(*this, kSoftState, 0, viewText(kMsgSoftStateDown, locale));
  }
  el::addIdText(*this, kDriveCountVendor, q.o_driveCount, q.o_vendor);
  el::addIdText(*this, kSlotCountModel, q.o_slotCount, q.o_model);
  el::addText(*this, kExternalGuid, q.o_externalGUID);
  // The short form ends here, before the controllers are read, so it carries no kLibraryStatus for
  // this kind of library.
  if (!full) {
    el::addInt(*this, kRowEnd, 1);
    return true;
  }

  el::addIdText(*this, kDefaultScratchPool, q.o_defaultScratchPoolId, q.o_defaultScratchPoolName);
  // Media in slots and in drives together: 30 and 2 give 32. The text part has no content of its
  // own and is sent as a single space.
  el::addIdText(*this, kMediaCount, q.o_slotedMediaCount + q.o_mountedMediaCount, " ");
  el::addInt(*this, kInstallTime, q.o_installTime);
  el::addText(*this, kFirmware, q.o_firmwareRevision);
  el::addInt(*this, kLastServiceTime, q.o_lastServiceTime);
  // The second number goes out whether or not the bit is set, as it does for kCacheMount; the
  // pairs between them send 0 for both when off.
  el::addInts(*this, kMediaAppendable, {(q.o_attribute & 0x200) != 0 ? 1 : 0, q.o_PartialFullUseDaysinSec});
  if ((q.o_attribute & 0x8000000) != 0) {
    el::addInts(*this, kStandAloneCheck, {1, q.o_standAloneCheckInterval});
  } else {
    el::addInts(*this, kStandAloneCheck, {0, 0});
  }
  if (q.o_DriveCleanInterval > 0) {
    // Seconds to whole days: 172800 gives 2, and 43200 gives an enabled interval of 0 days.
    el::addInts(*this, kDriveCleanInterval, {1, q.o_DriveCleanInterval / 86400});
  } else {
    el::addInts(*this, kDriveCleanInterval, {0, 0});
  }
  if ((q.o_attribute & 0x4000) != 0) {
    // Seconds to whole hours, so 5400 gives 1.
    el::addInts(*this, kOverwriteStandAlone, {1, q.o_StdAlnMedRetentionTime / 3600});
  } else {
    el::addInts(*this, kOverwriteStandAlone, {0, 0});
  }
  el::addInts(*this, kCacheMount, {(q.o_attribute & 0x100000) != 0 ? 1 : 0, q.o_cacheMountPeriodInSec});
  el::addInt(*this, kMountTimeout, q.o_mountTimeoutSec / 60);
  el::addInt(*this, kUnmountTimeout, q.o_unmountTimeoutSec / 60);
  el::addInt(*this, kSoftErrors, q.o_numOfSoftErrors);
  el::addInt(*this, kHardErrors, q.o_numOfHardErrors);
  el::addText(*this, kSerialNumber, q.o_serialNumber);
  el::addIdText(*this, kDefaultMediaType, q.o_defaultMediaTypeId,
                q.o_defaultMediaTypeId == 0 ? viewText(kMsgNoDefaultMediaType, locale)
                                            : KVMMDBbase::getMediaTypeString(q.o_defaultMediaTypeId));
  // Needs no test of the full flag, because the short form has already returned.
  addCopyPairs();

  // The controllers, and what the status below needs of them.
  bool anyActive = false;
  // One controller must be active, enabled and in a nonzero soft state all at once. Two
  // controllers that each meet only part of this do not put the library online.
  bool onlineController = false;
  bool capListWanted = false;
  // Taken from the last active controller read, and 0 when none is active.
  int lastActiveType = 0;
  MMS2GetLibraryControlProperties controllers(nullptr);
  controllers.setIsolationType(4);
  controllers.setValues(id);
  const int controllersRead = mm::request::eachRow(controllers, [&](const MMS2GetLibraryControlProperties_t& c) {
    el::addIdText(*this, kController, c.o_LibraryControllerId, c.o_LibraryControllerName);
    el::addText(*this, kControllerScsi, c.o_LibraryControllerSCSIId);
    el::addIdText(*this, kControllerHost, c.o_LibraryControllerHostClientId, c.o_LibraryControllerHostName);
    el::addInt(*this, kControllerEnabled, c.o_IsLibraryControllerEnabled);
    el::addInt(*this, kControllerSoftState, c.o_LibraryControllerSoftState);
    el::addInt(*this, kControllerActive, c.o_IsLibraryControllerActive);
    if (c.o_IsLibraryControllerActive == 1) {
      // Sent only for active controllers, so a row may hold several of these or none. Each follows
      // the elements of its own controller.
      el::addInt(*this, kClientOs, clientOs(*this, c.o_LibraryControllerHostName));
      anyActive = true;
      lastActiveType = c.o_LibraryControllerTypeId;
      if (c.o_LibraryControllerSoftState != 0 && c.o_IsLibraryControllerEnabled != 0) onlineController = true;
    }
    // Any controller counts here, active or not.
    if (c.o_connectionTypeId == 2) capListWanted = true;
  });
  if (controllersRead != mm::db::kNoData)
    log.debug("Error retrieving library controller list for library %lu, error = %s", libraryIdValue,
              controllers.getErrorStr(controllersRead));

  // If the controller list could not be read or is empty, onlineController is false and the
  // library is shown as offline even when its own columns are good.
  if (q.o_broken == 0 && q.o_softState > 0 && q.o_enabled > 0 && onlineController) {
    el::addIdText(*this, kLibraryStatus, 1, viewText(kMsgOnline, locale));
  } else {
    // The id still tells whether the library is enabled, so 1 with the offline text means enabled
    // but not usable. The reason is sent only in this branch, and an empty reason goes out empty.
    el::addIdText(*this, kLibraryStatus, q.o_enabled > 0 ? 1 : 0, viewText(kMsgOffline, locale));
    std::string reason;
    int messageId = 0;
    KVMMDBbase::getLibraryStatusReasonString(q.o_StatusReason, reason, messageId, static_cast<int>(locale));
    el::addText(*this, kStatusReason, reason);
  }
  // An active controller of type 2 overrides the library's own barcode reader column.
  el::addInt(*this, kBarcodeReader, lastActiveType == 2 ? 1 : q.o_barcodeReader);
  el::addInt(*this, kAnyControllerActive, anyActive ? 1 : 0);
  barcodePatternItem pattern;
  pattern.patternId = q.o_patternId;
  // Limited by the sizes of both fields. The sizeof expressions give the text sizes only while
  // both members are arrays; a pointer member would give the size of a pointer.
  copySlot(pattern.furtherText, q.o_stdAlnLabel, sizeof q.o_stdAlnLabel, sizeof pattern.furtherText);
  add(kBarcodePattern, &pattern, sizeof pattern);

  if (tapeSlots) {
    // The position in the result decides the meaning: the first row is the top slot, the second
    // the bottom slot, and later rows are ignored. A single row gives only kTopSlot.
    int row = 0;
    MMS2GetTopAndBottomSlots slots(nullptr);
    slots.setIsolationType(4);
    slots.setValues(id);
    const int slotsRead = mm::request::eachRow(slots, [&](const MMS2GetTopAndBottomSlots_t& s) {
      ++row;
      if (row == 1) el::addIdText(*this, kTopSlot, s.o_ElementAddress, s.o_SlotName);
      if (row == 2) el::addIdText(*this, kBottomSlot, s.o_ElementAddress, s.o_SlotName);
    });
    if (slotsRead != mm::db::kNoData)
      log.debug("Error retrieving the Top and Bottom Slots for library %lu, error = %s", libraryIdValue,
                slots.getErrorStr(slotsRead));
  }
  el::addTwoIdsText(*this, kStartVms, q.o_VMSDirection, q.o_StartVMS, q.o_StartVMSSlotName);
  // Decided by the controller loop above, so this read must stay after it.
  if (capListWanted) {
    MMS2GetCapListForLib caps(nullptr);
    caps.setIsolationType(4);
    caps.setValues(id);
    const int capsRead = mm::request::eachRow(caps, [&](const MMS2GetCapListForLib_t& c) {
      el::addTwoIdsText(*this, kCapSlot, c.SlotId, c.isAccessible, c.SlotName);
    });
    if (capsRead != mm::db::kNoData)
      log.debug("Error retrieving the CAP List list for library %lu, error = %s", libraryIdValue,
                caps.getErrorStr(capsRead));
  }
  // Must be the last element added, after all the optional ones, because it closes the library's
  // row.
  el::addInt(*this, kRowEnd, 1);
  return true;
}
