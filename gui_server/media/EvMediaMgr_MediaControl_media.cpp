// Deletion, export and moves of media in the media control request: delete
// (2), export now or on the schedule (5), export and delete one medium (59),
// move to a spare media group (18), migrate spare media (45) and move media
// between libraries (145).
//
// Each medium is checked against the request's scope before anything is
// asked of the platform; the platform's media objects do the work (each
// call whole or not at all) and the audit record follows their success.
// The export is audited also when nothing was exported.  An export now asks
// the library hardware: the request transaction is committed before it.
//
// Moves have targets, checked as the media are: the move to a spare group
// (18) asks the manage right on the request's library, and the media and
// the target group must be of that library; a move to another library (45,
// 145) asks the administer right on the target library too, and the target
// group must be one of its groups.
#include <list>
#include <string>
#include <vector>

#include "gui_server/media/EvMediaMgr_MediaControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "platform/external/EvExternal.h"
#include "platform/mm/KVMMDBMediaInfo.h"
#include "platform/mm/KVMMlibInfo.h"
#include "platform/mm/KVMMmedInfo.h"
#include "platform/mm/KVMMmountPath.h"
#include "platform/mm/MMSMountpathInfo.h"

namespace mm::mediacontrol {

using namespace common;

namespace {

constexpr int kAuditDelete = 0x54000033;
constexpr int kAuditExport = 0x5400002e;
constexpr int kAuditExportDelete = 0x54000034;
constexpr int kAuditMoveMagnetic = 0x54000036;
constexpr int kAuditDeleteAndMove = 0x54000035;
constexpr int kAuditMove = 0x54000127;
constexpr int kAuditMigrate = 0x5400002d;
constexpr int kAuditMoveBetweenLibraries = 0x540000b4;
constexpr int kParamInMediaGroup = 0x550003f1;
constexpr int kParamTargetLibrary = 0x550000c0;
constexpr int kParamTargetGroup = 0x550000c1;
constexpr int kParamSpareGroup = 0x550000c2;
constexpr int kParamHost = 0x550000c3;
constexpr int kParamMountPath = 0x550000c4;
constexpr int kParamJobsDeleted = 0x55000004;
constexpr unsigned long kMsgNoMediaToMove = 0x2300031c;
constexpr int kMagneticMediaType = 10001;

// What the audit record of a magnetic medium shows.
struct MagneticMediaInfo {
  int volumes = 0;
  std::string library;
  std::string host;
  std::string mountPath;
  int mountPathId = 0;
};

// The magnetic audit facts of MEDIAID: 0, or -1 (logged) when they cannot
// be read.
int getMagMediaInfoForGuiAudit(int mediaId, MagneticMediaInfo& info) {
  EvDebug log("::getMagMediaInfo");
  info = MagneticMediaInfo{};
  LibIdInfo library;
  KVMMmedInfo medium(mediaId, 1);
  if (medium.getLibForMedia(mediaId, library) != 0) {
    log.error("Unable to get library info for media [%d]", mediaId);
    return -1;
  }
  info.library = library.LibraryName;
  KVMMlibInfo libraryObject(1);
  libraryObject.setLibraryId(library.LibraryId);
  libraryObject.getHost(info.host);
  int* volumes = nullptr;
  if (medium.getVolumeListForMedia(mediaId, volumes, info.volumes) != 0) {
    log.error("Unable to get volume list for media [%d]", mediaId);
    return -1;
  }
  if (info.volumes == 0) {
    log.error("No volumes found for media [%d]", mediaId);
    return 0;
  }
  const int firstVolume = volumes[0];
  KVMMmedInfo::deleteList(volumes);
  MMSMountpathInfo mountPath;
  KVMMmountPath mountPaths(1);
  if (mountPaths.getMountPathInfoByVolume(firstVolume, mountPath) != 0) {
    log.error("Unable to get mount path info for volume [%d]", firstVolume);
    return -1;
  }
  info.mountPathId = mountPath.Int1;
  EvExternal names(0);
  names.getMountPathName(info.mountPathId, info.mountPath);
  return 0;
}

}  // namespace

Step Request::deleteMedia() {
  if (state_.media.empty()) return Step::Next;
  if (Step step = admitMedia(); step != Step::Next) return step;
  std::vector<MediaIdInfo> records = mediaRecords(true);
  KVMMmedInfo media(1);
  if (media.deleteMediaBulk(records.data(), static_cast<int>(records.size())) != 0) return failPlatform(media);
  mm::request::AuditRecord(kEntityLibrary, state_.libraryId, kAuditDelete, who().user)
      .param(kParamLibraryName, libraryName())
      .param(kParamBarcodes, state_.barcodeList)
      .write();
  return Step::Next;
}

Step Request::exportMedia() {
  mm::request::AuditRecord audit(kEntityLibrary, state_.libraryId, kAuditExport, who().user);
  audit.paramRead(kParamLibraryName, [this] { return libraryName(); });
  if (Step step = admitMedia(); step != Step::Next) return step;
  if (Step step = admitNamedLocation(); step != Step::Next) return step;
  const std::string location = state_.textAt(kExportLocation);
  KVMMmedInfo media(1);
  if (state_.scheduled) {
    return submitScheduledExport(audit);
  } else if (state_.given(kSlotList) || state_.given(8329)) {
    if (Step step = callsOutside("export media"); step != Step::Next) return step;
    // The slot list element names the slots; without it the names of the
    // slot elements do.
    const std::string slots = state_.given(kSlotList) ? state_.textAt(kSlotList) : state_.slotNames;
    const std::string barcode = state_.barcodes.empty() ? std::string() : state_.barcodes.back();
    if (media.exportMediaBySlot(slots.c_str(), state_.barcodes.empty() ? nullptr : barcode.c_str(), state_.libraryId,
                                location.c_str()) != 0)
      return failPlatform(media);
  } else if (!state_.media.empty()) {
    if (Step step = callsOutside("export media"); step != Step::Next) return step;
    std::vector<MediaIdInfo> records = mediaRecords(false);
    const std::string bulk = state_.textAt(kBulkExport);
    if (media.exportMediaBulk(records.data(), static_cast<int>(records.size()), location.c_str(), -1, true, 0,
                              state_.given(kBulkExport) ? bulk.c_str() : nullptr) != 0) {
      int code = 0;
      media.GetLastError(code, nullptr, 0);
      if (code != KVMMmedInfo::kExportWaitsForUnblock && code != KVMMmedInfo::kExportWaitsForUnblockToo)
        return failPlatform(media);
      responder_.log().error("%s", "Unblocking media export request has been sent.");
    }
  }
  if (!state_.barcodeList.empty()) audit.paramRead(kParamBarcodes, [this] { return recordedBarcodes(); });
  audit.write();
  return Step::Next;
}

Step Request::exportAndDelete() {
  const long long mediaId = state_.lastMedium;
  MMMedia_t row;
  if (mediaDB_.getInfo(static_cast<int>(mediaId), row) != 0) {
    char error[1024];
    mediaDB_.getLastError(error, sizeof error);
    responder_.log().error("Unable to get media information for export_delete operation. Error was %s", error);
    mgr_.getLocalizedErrorString(mediaDB_.getErrorCode(), error, sizeof error);
    return answer(0, error);
  }
  if (Step step = admitMedium(mediaId); step != Step::Next) return step;
  if (Step step = callsOutside("export and delete a medium"); step != Step::Next) return step;
  KVMMmedInfo media(1);
  if (media.exportMedia(static_cast<int>(mediaId), "", -1) != 0) return failPlatform(media);
  if (media.deleteMedia(static_cast<int>(mediaId)) != 0) return failPlatform(media);
  mm::request::AuditRecord(kEntityLibrary, state_.libraryId, kAuditExportDelete, who().user)
      .param(kParamLibraryName, libraryName())
      .param(kParamBarcodes, std::string(row.BarCode))
      .write();
  return Step::Next;
}

Step Request::moveToSpareGroup() {
  if (state_.media.empty()) return Step::Next;
  // The manage right on the request's library, which alone covers the move:
  // each medium and the target group must be of that library.
  using Target = LibraryAccessScope::Target;
  LibraryAccessScope managed;
  const long requestLibrary = static_cast<unsigned int>(state_.libraryId);
  if (Step step = answerRefusal(managed.admitManage(mgr_, who(), state_.domainId, requestLibrary));
      step != Step::Next)
    return step;
  for (long long id : state_.media)
    if (Step step = answerRefusal(managed.checkWithin(Target::Media, static_cast<long>(id), requestLibrary, who()));
        step != Step::Next)
      return step;
  if (Step step = answerRefusal(
          managed.checkWithin(Target::SpareGroup, state_.word(kTargetSpareGroup), requestLibrary, who()));
      step != Step::Next)
    return step;
  std::vector<MediumFacts> facts;
  std::vector<MediaIdInfo> records = mediaRecords(true, &facts);
  bool inMediaGroup = false;
  int lastMediaType = 0;
  for (const MediumFacts& f : facts) {
    if (!f.read) continue;
    inMediaGroup = inMediaGroup || f.isInMediaGroup > 0;
    lastMediaType = f.mediaTypeId;
  }

  const std::string library = libraryName();
  mm::request::AuditRecord audit(kEntityLibrary, state_.libraryId, kAuditMove, who().user);
  if (lastMediaType == kMagneticMediaType) {
    audit.operation(kAuditMoveMagnetic, who().user);
    for (const MediaIdInfo& record : records) {
      MagneticMediaInfo info;
      if (getMagMediaInfoForGuiAudit(record.MediaId, info) != 0 || info.volumes == 0) continue;
      audit.entity(static_cast<KvEntities::EntityType>(kEntityMountPath), info.mountPathId);
      audit.param(kParamLibraryName, info.library).param(kParamHost, info.host).param(kParamMountPath, info.mountPath);
    }
  } else {
    if (inMediaGroup) {
      audit.operation(kAuditDeleteAndMove, who().user).param(kParamInMediaGroup);
      responder_.log().debug("%s", "Operation Delete and Move audit set");
    } else {
      responder_.log().debug("%s", "Operation Move audit set");
    }
    audit.param(kParamLibraryName, library)
        .param(kParamSpareGroup, state_.targetSpareGroupName)
        .param(kParamBarcodes, state_.barcodeList);
  }

  KVMMmedInfo media(1);
  bool deleteJobs = true;
  std::list<MMDeletedJob*> deleted;
  const int moved = media.moveMediaToSpareGroup(records.data(), static_cast<int>(records.size()),
                                                state_.word(kTargetSpareGroup), deleteJobs, deleted);
  std::vector<int> jobs;
  for (MMDeletedJob* job : deleted) {
    jobs.push_back(job->jobId);
    delete job;
  }
  if (moved != 0) return failPlatform(media);
  addJobIdParameters(audit, jobs);
  if (!jobs.empty()) audit.param(kParamJobsDeleted);
  audit.write();
  return Step::Next;
}

Step Request::migrateSpares() {
  const int targetLibrary = state_.word(kTargetLibrary);
  mm::request::AuditRecord audit(kEntityLibrary, state_.libraryId, kAuditMigrate, who().user);
  audit.param(kParamLibraryName, libraryName())
      .param(kParamTargetLibrary, libraryName(targetLibrary))
      .param(kParamTargetGroup, state_.targetSpareGroupName);
  if (Step step = admitMedia(); step != Step::Next) return step;
  if (Step step = admitTarget(targetLibrary, state_.word(kTargetSpareGroup)); step != Step::Next) return step;
  std::vector<MediaIdInfo> records = mediaRecords(false);
  KVMMmedInfo media(1);
  if (media.migrateSpares(records.data(), static_cast<int>(records.size()), targetLibrary,
                          state_.word(kTargetSpareGroup)) != 0)
    return failPlatform(media);
  if (!state_.barcodeList.empty()) audit.param(kParamBarcodes, state_.barcodeList);
  audit.write();
  return Step::Next;
}

Step Request::moveBetweenLibraries() {
  if (state_.media.empty()) {
    MMMedia_t* rows = nullptr;
    int count = 0;
    const int read = mediaDB_.getList(state_.libraryId, rows, count);
    if (read != 0 || count == 0) {
      MMMediaDB::DeleteList(rows);
      char error[1024];
      mediaDB_.getLastError(error, sizeof error);
      responder_.log().error("Failed to move media due to [%s].", error);
      return answer(0, text(kMsgNoMediaToMove));
    }
    // The media as read: a medium the library gains meanwhile is not moved.
    for (int i = 0; i < count; ++i) state_.media.push_back(rows[i].MediaId);
    MMMediaDB::DeleteList(rows);
  }
  if (Step step = admitMedia(); step != Step::Next) return step;
  const int targetLibrary = state_.word(kTargetLibrary);
  if (Step step = admitTarget(targetLibrary, state_.word(kTargetSpareGroup)); step != Step::Next) return step;
  KVMMDBMediaInfo media;
  if (media.moveMediaBetweenLibraries(state_.media, targetLibrary, state_.word(kTargetSpareGroup), nullptr) != 0)
    return failData(media);
  mm::request::AuditRecord(kEntityLibrary, state_.libraryId, kAuditMoveBetweenLibraries, who().user)
      .param(kParamLibraryName, libraryName())
      .param(kParamTargetLibrary, libraryName(targetLibrary))
      .param(kParamTargetGroup, state_.targetSpareGroupName)
      .write();
  return Step::Next;
}

}  // namespace mm::mediacontrol
