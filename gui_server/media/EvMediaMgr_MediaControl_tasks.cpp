// Library tasks of the media control request: identify new media in the
// library's slots (35), a blind-media inventory (74) and an erase of a
// medium (100: erase kind 2, 101: erase kind 1).
//
// Inventories and erases are tasks of the task service (EvBlindMedia,
// EvEraseMedia) that the job service is then told to run, so they count as
// submitted; the task row and its audit record are committed (a named
// commit point) before the job service is told.  Every one of these operations asks the library
// hardware or the job service, so none runs while the schedule's
// transaction is open (a scheduled request): each is refused before its
// first call.  A task that cannot be added stops the walk with the failure
// pending.
//
// Rights: the administer right on the request's library passed before the
// operation; the library is checked again right before its call, the
// medium an erase names against the libraries whose right passed, and an
// erase asks the manage right on the request's library first and then on
// the library the medium is stored in (its row, whatever the request
// named), at the erase itself.
#include <string>
#include <vector>

#include "Db/Cursor/MMS2GetNonMagLibInfo.h"
#include "gui_server/media/EvMediaMgr_MediaControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "platform/db/DbResult.h"
#include "platform/jobs/EvBlindMedia.h"
#include "platform/jobs/EvEraseMedia.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/KVMMlibInfo.h"

namespace mm::mediacontrol {
namespace {

constexpr unsigned long kMsgInfoNotRead = 0x230003b3;  // library id, database text
constexpr int kEntityLibrary = 9;
constexpr int kAuditIdentify = 0x5400002c;
constexpr int kAuditInventory = 0x5400003c;
constexpr int kAuditErase2 = 0x5400003e;
constexpr int kAuditErase1 = 0x5400003f;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamBarcodes = 0x55000005;
constexpr int kParamSlotNames = 0x55000006;
constexpr unsigned int kMediaTypeElement = 2225;
constexpr unsigned int kSpareGroupElement = 4109;
constexpr int kIdentifyJob = 6;
constexpr int kInventoryJob = 5;
constexpr int kEraseJob = 7;
constexpr unsigned int kEraseKind2Code = 100;

using Target = LibraryAccessScope::Target;

}  // namespace

Step Request::inventory(int kind, mm::request::AuditRecord& audit) {
  InventoryJobParams params;
  params.mode = kind;
  params.libraryId = state_.libraryId;
  params.value3 = -1;
  params.value4 = -1;
  params.value5 = state_.slotIds.empty() ? 0 : state_.slotIds.back();
  params.value6 = -1;
  params.value7 = who().sequence;
  params.inventoryFlag = 0;
  EvBlindMedia job;
  return runTask(job.addTaskToDB(&params, jobHandle_, static_cast<unsigned long>(who().user)), audit);
}

Step Request::identifyNewMedia() {
  const int libraryId = state_.libraryId;
  const bool library = state_.libraryGiven && libraryId != 0;
  if (!library || (!state_.slotsGiven && !state_.barcodesGiven)) return answer(0, "");
  if (Step step = admit(Target::Library, libraryId); step != Step::Next) return step;
  mm::request::AuditRecord audit(kEntityLibrary, libraryId, kAuditIdentify, who().user);
  audit.paramRead(kParamLibraryName, [this] { return libraryName(); });
  const int mediaType = KVMMDBbase::convertMedTypeString(state_.textAt(kMediaTypeElement, 4).c_str());
  const int spareGroup = state_.word(kSpareGroupElement);
  if (spareGroup != 0)
    if (Step step = admitOwnGroup(spareGroup); step != Step::Next) return step;
  KVMMlibInfo libraryObject(1);
  libraryObject.setLibraryId(libraryId);

  if (state_.slotsGiven) {
    MMS2GetNonMagLibInfo query(nullptr);
    query.setIsolationType(4);
    query.setValues(libraryId);
    if (const int code = getOneRow(&query, false, -1, 0); code != mm::db::kOk) {
      // Nothing was identified: the failure is answered, and no record
      // claims an identification.
      const std::string why = query.getErrorStr(code);
      responder_.log().error("%s", mm::request::locText(kMsgInfoNotRead, 0, libraryId, why).c_str());
      return answer(0, text(kMsgInfoNotRead, libraryId, why));
    }
    if (Step step = callsOutside("identify new media"); step != Step::Next) return step;
    audit.param(kParamSlotNames, state_.slotNames);
    if (query.getDataPtr()->o_barcodeReader == 0) return inventory(kIdentifyJob, audit);
    if (libraryObject.identifyNewMediaBySlotId(mediaType, spareGroup, state_.slotIds) != 0)
      return failPlatform(libraryObject);
    audit.write();
    return Step::Next;
  }

  if (Step step = callsOutside("identify new media"); step != Step::Next) return step;
  std::vector<MMSlotMap> map;
  if (libraryObject.getNewMediaSlotMap(map) != 0) return failPlatform(libraryObject);
  std::vector<int> slots;
  for (const MMSlotMap& entry : map)
    for (const std::string& barcode : state_.barcodes)
      if (barcode == entry.barcode) {
        slots.push_back(entry.slotId);
        break;
      }
  if (libraryObject.identifyNewMediaBySlotId(mediaType, spareGroup, slots) != 0) return failPlatform(libraryObject);
  if (!state_.barcodeList.empty()) audit.paramRead(kParamBarcodes, [this] { return recordedBarcodes(); });
  audit.write();
  return Step::Next;
}

Step Request::inventoryTask() {
  const int libraryId = state_.libraryId;
  if (!state_.slotsGiven || !state_.libraryGiven || libraryId == 0) return Step::Next;
  if (Step step = admit(Target::Library, libraryId); step != Step::Next) return step;
  if (Step step = callsOutside("submit a blind media inventory"); step != Step::Next) return step;
  mm::request::AuditRecord audit(kEntityLibrary, libraryId, kAuditInventory, who().user);
  audit.paramRead(kParamLibraryName, [this] { return libraryName(); }).param(kParamSlotNames, state_.slotNames);
  return inventory(kInventoryJob, audit);
}

Step Request::eraseTask() {
  const int libraryId = state_.libraryId;
  // The manage right of the request's library, then of the library the
  // erased medium is stored in, which may be another: passes of their own,
  // apart from the administer passes of the request's scope.
  LibraryAccessScope manage;
  if (Step step = answerRefusal(manage.admitManage(mgr_, who(), state_.domainId, static_cast<unsigned int>(libraryId)));
      step != Step::Next)
    return step;
  if (state_.lastMedium == 0) return Step::Next;
  if (Step step = admitMedium(state_.lastMedium); step != Step::Next) return step;
  if (Step step = answerRefusal(manage.admitManageOf(mgr_, who(), state_.domainId, LibraryAccessScope::Target::Media,
                                                     static_cast<long>(state_.lastMedium)));
      step != Step::Next)
    return step;
  if (Step step = callsOutside("erase media"); step != Step::Next) return step;
  const bool kind2 = state_.operationCode == kEraseKind2Code;
  EraseJobParams params;
  params.value1 = kEraseJob;
  params.eraseMode = kind2 ? 2 : 1;
  params.libraryId = libraryId;
  params.value4 = static_cast<int>(state_.lastMedium);
  params.value5 = 0;
  params.value6 = -1;
  params.sequenceNumber = who().sequence;
  EvEraseMedia job;
  mm::request::AuditRecord audit(kEntityLibrary, libraryId, kind2 ? kAuditErase2 : kAuditErase1, who().user);
  audit.paramRead(kParamLibraryName, [this] { return libraryName(); })
      .paramRead(kParamBarcodes, [this] { return recordedBarcodes(); });
  return runTask(job.addTaskToDB(&params, jobHandle_, static_cast<unsigned long>(who().user)), audit);
}

}  // namespace mm::mediacontrol
