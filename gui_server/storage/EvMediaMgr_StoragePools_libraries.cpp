// The library branch of a storage pool's details, for a pool that is not
// scale-out: from the pool's row its storage kind, status and sub-type; the
// media agents of a disk pool; every library of the pool the user may see,
// a disk library with its mount paths, any other with its tape summary and
// drives; the tape counts and throughput summed over the libraries shown;
// and the pool's space.  A library the user may not see is left out and
// adds nothing to the sums.  Nothing here writes a row.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Db/Proc/MMGetDriveListWC.h"
#include "Db/Proc/MMGetLibListForStoragePool.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/libraries/EvMediaMgr_LibraryViews.h"
#include "gui_server/storage/EvMediaMgr_StoragePools.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "gui_server/frame/XmlViewFrame.h"
#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/EVMMGUIStoragePool.h"
#include "platform/mm/KVMMDBLibInfo.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvVisibilityCheck.h"

namespace mm::storagepools {

namespace {

using mm::libraryviews::viewText;

constexpr unsigned long kMsgRequestNotRead = 0x23000452;
// Storage kinds (details field 26): a disk pool, a disk pool whose first
// mount path is of type 7, and any other pool.
constexpr int kDiskKind = 1;
constexpr int kDiskType7Kind = 2;
constexpr int kOtherKind = 4;
constexpr int kDiskLibrary = 3;
constexpr int kSummaryTapeLibrary = 1044;

// The summary procedure's answer for one tape library.
constexpr int kDrivesCount = 7;
constexpr int kMediaCount = 10;
constexpr int kEmptySlotsCount = 12;
constexpr int kThroughput = 25;

struct Sums {
  long long counts[3] = {0, 0, 0};
  double throughput = 0;
};

}  // namespace

bool fillPoolLibraries(mm::request::Responder& responder, mm::request::XmlViewFrame& frame,
                       EvVisibilityCheck& visibility, const LibraryBranch& branch, VLMessageBase& details) {
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  const unsigned long locale = who.locale;

  int kind = kOtherKind;
  if (branch.libraryType == kDiskLibrary) {
    kind = branch.mountPathType == 7 ? kDiskType7Kind : kDiskKind;
    EVMMGUIStoragePool mediaAgents;
    mediaAgents.getMediaAgentInfoListForStoragePool(branch.storagePoolId, *details.list(28));
  }
  details.setInt(26, kind);
  details.setInt(27, branch.librarySubType);
  std::string status;
  EvMediaMgr::GetStoragePoolStatus(branch.activeControllers, branch.totalControllers, branch.libOfflineReason,
                                   branch.mountPathOfflineReason, branch.mediaAgentOfflineReason,
                                   static_cast<int>(locale), status, kind);
  details.setText(8, status);
  details.setInt(11, branch.activeControllers > 0 ? 1 : 0);

  Sums sums;
  MessageList* libraries = details.list(16);

  // Adds the tape summary and drives of library R to RECORD.
  auto addTapeLibrary = [&](const MMGetLibListForStoragePool_t& r, EVGui::LibraryInfoWC& record) -> bool {
    // A summary that fails leaves the text as it was: emptied first, it can
    // hold no earlier library's summary, and the failure reads as one.
    branch.text->clear();
    branch.mgr->GetMMSummaryPageXML(branch.info, kSummaryTapeLibrary, *branch.text, static_cast<unsigned>(r.LibraryId),
                                    0);
    EVGui::SummPageGetTapeLibraries summary;
    if (const int code = summary.unserialize(*branch.text); code != 0) {
      log.error("Error [%d] return from EVGui::MMSummPageGetTapeLibraryProc::unserialize.", code);
      frame.fail(kMsgRequestNotRead);
      return false;
    }
    sums.counts[0] += summary.getInt(kDrivesCount);
    sums.counts[1] += summary.getInt(kMediaCount);
    sums.counts[2] += summary.getInt(kEmptySlotsCount);
    sums.throughput += std::atof(summary.getText(kThroughput).c_str());
    record.setObject(9, summary);
    MessageList* drives = record.list(11);
    const VLMessageBase* library = record.findObject(12);
    MMGetDriveListWC list(nullptr);
    list.setValues(r.LibraryId);
    const int end = mm::request::eachRow(list, [&](const MMGetDriveListWC_t& d) {
      EVGui::DriveInfoWC drive = mm::libraryviews::driveRecord(d, branch.replyLocale, locale);
      drive.setObject(14, *library);
      drives->append(drive);
    });
    if (end != mm::db::kNoData) {
      log.error("Error fetching drive list for library [%d]. Error [%s]", r.LibraryId, list.getErrorStr(end));
      frame.fail(kMsgDatabaseRead);
      return false;
    }
    return true;
  };

  // Adds the mount paths of disk library R to RECORD.
  auto addDiskLibrary = [&](const MMGetLibListForStoragePool_t& r, EVGui::LibraryInfoWC& record) -> bool {
    mm::libraryviews::MountPathListing listing;
    listing.libraryId = r.LibraryId;
    listing.libraryName = r.AliasName;
    listing.stateLocale = locale;
    const int end = mm::libraryviews::listMountPaths(log, listing, *record.list(10));
    if (end != mm::db::kNoData) {
      frame.fail(kMsgDatabaseRead);
      return false;
    }
    return true;
  };

  bool ok = true;
  MMGetLibListForStoragePool list(nullptr);
  list.setValues(static_cast<int>(who.user), branch.storagePoolId, 0);
  const int end = mm::request::eachRow(list, [&](const MMGetLibListForStoragePool_t& r) {
    if (visibility.canSeeLibrary(who.user, static_cast<unsigned long>(r.LibraryId)) != 1) return true;
    EVGui::LibraryInfoWC record;
    KvEntities::LibraryEntity entity;
    entity.setInt(0, r.LibraryId);
    entity.setText(1, r.AliasName);
    record.setObject(12, entity);
    record.setInt(3, r.LibraryTypeId);
    record.setText(4, viewText(r.isOnline != 0 ? mm::libraryviews::kMsgOnline : mm::libraryviews::kMsgOffline,
                               locale));
    record.setText(5, r.description != nullptr ? r.description : "");
    record.setInt(13, r.libraryVendorId);
    record.setInt(19, r.isLibraryUsedForLogCaching != 0 ? 1 : 0);
    bool cloud = false;
    KVMMDBLibInfo::isCloudLibrary(r.LibraryTypeId, r.LibraryId, cloud, r.privateData);
    record.setText(6, cloud ? "Cloud" : r.libraryVendor);
    record.setText(7, cloud ? "Cloud" : r.libraryModel);
    ok = r.LibraryTypeId == kDiskLibrary ? addDiskLibrary(r, record) : addTapeLibrary(r, record);
    if (!ok) return false;
    libraries->append(record);
    return true;
  });
  if (!ok) return false;
  if (end != mm::db::kNoData) {
    log.error("Error fetching library list for storage pool [%s]. Error [%s]", branch.poolName.c_str(),
              list.getErrorStr(end));
    frame.fail(kMsgDatabaseRead);
    return false;
  }

  if (kind == kOtherKind) {
    details.setInt(1, -1);
    details.setInt(2, -1);
  } else {
    if (!fillPoolSpace(log, frame, branch.storagePoolId, details)) return false;
  }
  details.setInt(17, sums.counts[0]);
  details.setInt(18, sums.counts[1]);
  details.setInt(19, sums.counts[2]);
  char throughput[64];
  std::snprintf(throughput, sizeof throughput, "%.2f GB/Hr", sums.throughput);
  details.setText(20, throughput);
  return true;
}

}  // namespace mm::storagepools
