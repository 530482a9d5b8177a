// Operations 71, 72, 100, 101, 12 and 45 of the library control request:
// inventory a library (a full scan when it has a barcode reader, else an
// inventory job), erase its media as a job, reset it, and migrate a
// magnetic library to a media agent.
//
// Jobs go to the task service through their own job classes.  In a
// scheduled request they replace the request's schedule with their own:
// the request's schedule is handed over (its transaction rolled back while
// still open) before the job class writes its task and schedule, so a
// later scheduled export finds it released.  A job's task is committed
// with its audit record when the job manager is told of it; a job manager
// that does not take it fails the request (the task stays stored, not
// run).  The full scan only asks the library what it holds, so it may run
// inside the schedule's transaction (the frame's inventory allowance); the
// reset and the migration change the library and are refused while the
// schedule is open, before their call.
#include <algorithm>
#include <cstring>

#include "Db/Cursor/MMS2GetNonMagLibInfo.h"
#include "gui_server/libraries/EvMediaMgr_LibraryControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "platform/db/DbResult.h"
#include "platform/jobs/EvBlindMedia.h"
#include "platform/jobs/EvEraseMedia.h"
#include "platform/jobs/EvJobMgr.h"
#include "platform/mm/KVMMlibInfo.h"
#include "platform/security/EvSecurityCheck.h"

namespace mm::librarycontrol {
namespace {

constexpr unsigned long kMsgInfoNotRead = 0x230003b3;        // library id, database text
constexpr unsigned long kMsgEraseInfoNotRead = 0x42000015;   // library id, database text
constexpr unsigned long kMsgRollbackFailed = 0x42000012;     // database text
constexpr unsigned long kMsgScheduleRefused = 0x42000013;
constexpr unsigned long kMsgTaskNotAdded = 0x42000010;
constexpr unsigned long kMsgJobManagerNotReached = 0x23000030;
constexpr int kAuditFullScan = 0x5400006c;
constexpr int kAuditInventory1 = 0x54000066;
constexpr int kAuditInventory2 = 0x54000067;
constexpr int kAuditErase2 = 0x54000068;
constexpr int kAuditErase1 = 0x54000069;
constexpr int kAuditMigration = 0x5400006b;
constexpr int kAuditLibraryState = 0x540001d3;
constexpr int kParamLibraryName = 0x550000bf;
constexpr int kParamReset = 0x55000505;
constexpr int kEntityLibrary = 9;
constexpr int kInventoryFlag = 8562;
constexpr int kMediaAgent = 4107;
constexpr unsigned int kPropertyCode = 15;
constexpr unsigned int kInventoryMode2 = 72;
constexpr unsigned int kEraseMode2 = 100;
constexpr int kEraseJob = 7;
constexpr long kRunNow = 4;

using Target = LibraryAccessScope::Target;

// Reads the library information row of LIBRARYID into QUERY: 0, or the
// database code.
int readLibraryInfo(MMS2GetNonMagLibInfo& query, int libraryId) {
  query.setIsolationType(4);
  query.setValues(libraryId);
  return getOneRow(&query, false, -1, 0);
}

}  // namespace

Step Request::replaceScheduleWithJob(JobTaskStore& job) {
  if (!state_.scheduled) return Step::Next;
  if (schedule_.handOver() != 0)
    responder_.log().error("%s", logText(kMsgRollbackFailed, schedule_.error()).c_str());
  // The job's schedule is the item as the request sent it.
  ScheduleViewSetItem item;
  const std::string_view itemBytes = state_.value(kScheduleItem);
  std::memcpy(&item, itemBytes.data(), std::min(itemBytes.size(), sizeof item));
  TimeZoneItem zone;
  const std::string_view zoneBytes = state_.value(kTimeZone);
  if (!zoneBytes.empty()) std::memcpy(&zone, zoneBytes.data(), std::min(zoneBytes.size(), sizeof zone));
  std::string description(state_.textAt(kTaskDescription, 0));
  if (!job.setScheduleInfo(info_, &item, &zone, description.data())) {
    responder_.log().error("%s", logText(kMsgScheduleRefused).c_str());
    return failWalk(text(kMsgScheduleRefused));
  }
  return Step::Next;
}

Step Request::handJobOver(long long taskId, int auditOperation, int libraryId) {
  if (taskId < 1) {
    responder_.log().error("%s", logText(kMsgTaskNotAdded).c_str());
    return failWalk(text(kMsgTaskNotAdded));
  }
  state_.scheduleCommitted = true;
  // The record goes with the task: the commit before the job manager is
  // told keeps both.
  mm::request::AuditRecord(kEntityLibrary, libraryId, auditOperation, who().user)
      .param(kParamLibraryName, libraryNameForRecord())
      .write();
  EvJobMgr jobs;
  const unsigned long user = static_cast<unsigned long>(who().user);
  const int told = state_.scheduled ? jobs.convertAllTask(state_.word(kDomain), 0, user, jobContext_, false)
                                    : jobs.convertToTask(jobContext_, state_.word(kDomain), 0, user, taskId, kRunNow);
  if (told < 0) {
    // The notice could not be made: the task stays stored (the commit
    // before the call kept it) and is not run.  The job manager's answer
    // to a notice that was made is not examined (EvJobMgr.h).
    responder_.log().error("%s", logText(kMsgJobManagerNotReached).c_str());
    return failWalk(text(kMsgJobManagerNotReached));
  }
  return Step::Next;
}

Step Request::inventory() {
  if (!libraryTypeIn({1, 2})) return Step::Next;
  const int libraryId = state_.word(kLibraryElement);
  if (Step step = admitOperation(Target::Library, libraryId); step != Step::Next) return step;
  MMS2GetNonMagLibInfo query(nullptr);
  if (const int code = readLibraryInfo(query, libraryId); code != mm::db::kOk) {
    responder_.log().error("%s", logText(kMsgInfoNotRead, libraryId, query.getErrorStr(code)).c_str());
    return answer(state_.operationCode, 0, text(kMsgInfoNotRead, libraryId, query.getErrorStr(code)));
  }
  if (query.getDataPtr()->o_barcodeReader != 0) {
    if (Step step = admitOperation(Target::Library, state_.libraryId()); step != Step::Next) return step;
    KVMMlibInfo library(1);
    library.setLibraryId(state_.libraryId());
    if (library.doFullScan() == -1) return failPlatform(library, true);
    mm::request::AuditRecord(kEntityLibrary, libraryId, kAuditFullScan, who().user)
        .param(kParamLibraryName, libraryNameForRecord())
        .write();
    return Step::Next;
  }
  state_.scheduleTakenOver = true;
  const bool mode2 = state_.operationCode == kInventoryMode2;
  InventoryJobParams params;
  params.mode = mode2 ? 2 : 1;
  params.libraryId = libraryId;
  params.value3 = params.value4 = params.value5 = -1;
  params.value6 = params.value7 = -1;
  params.inventoryFlag = state_.given(kInventoryFlag) ? 1 : 0;
  EvBlindMedia job;
  if (Step step = replaceScheduleWithJob(job); step != Step::Next) return step;
  return handJobOver(job.addTaskToDB(&params, jobContext_, static_cast<unsigned long>(who().user)),
                     mode2 ? kAuditInventory2 : kAuditInventory1, libraryId);
}

Step Request::erase() {
  const int libraryId = state_.word(kLibraryElement);
  if (libraryId == 0) return Step::Next;
  // The management right is asked at every erase, of the library erased
  // (the library element's): a right on the library id value's library,
  // or one an earlier operation was granted, never covers another.
  if (const mm::request::Refusal refused =
          mgr_.libraryManageRefusal(who(), state_.word(kDomain), static_cast<unsigned int>(libraryId))) {
    responder_.log().error("User has no library management right to run quick or full erase on library [%d]",
                            libraryId);
    return answer(kPropertyCode, 0, refused.answerText(kMsgAccessRefused, who().locale));
  }
  if (Step step = admitOperation(Target::Library, libraryId); step != Step::Next) return step;
  MMS2GetNonMagLibInfo query(nullptr);
  if (const int code = readLibraryInfo(query, libraryId); code != mm::db::kOk) {
    responder_.log().error("%s", logText(kMsgEraseInfoNotRead, libraryId, query.getErrorStr(code)).c_str());
    return failWalk(text(kMsgEraseInfoNotRead, libraryId, query.getErrorStr(code)));
  }
  const bool mode2 = state_.operationCode == kEraseMode2;
  EraseJobParams params;
  params.value1 = kEraseJob;
  params.eraseMode = mode2 ? 2 : 1;
  params.libraryId = libraryId;
  params.value4 = -1;
  params.value5 = 0;
  params.value6 = -1;
  params.sequenceNumber = who().sequence;
  EvEraseMedia job;
  if (Step step = replaceScheduleWithJob(job); step != Step::Next) return step;
  return handJobOver(job.addTaskToDB(&params, jobContext_, static_cast<unsigned long>(who().user)),
                     mode2 ? kAuditErase2 : kAuditErase1, libraryId);
}

Step Request::resetLibrary() {
  if (!libraryTypeIn({1, 2, 4, 5})) return Step::Next;
  if (Step step = admitOperation(Target::Library, state_.libraryId()); step != Step::Next) return step;
  if (Step step = callsOutside("reset the library"); step != Step::Next) return step;
  KVMMlibInfo library(1);
  library.setLibraryId(state_.libraryId());
  if (library.resetLibrary() == -1) return failPlatform(library, true);
  MMLibrary_t row;
  if (Step step = readLibrary(row); step != Step::Next) return step;
  mm::request::AuditRecord(kEntityLibrary, state_.libraryId(), kAuditLibraryState, who().user)
      .param(kParamLibraryName, row.AliasName)
      .param(kParamReset)
      .write();
  return Step::Next;
}

Step Request::migrateLibrary() {
  if (!libraryTypeIn({3})) return Step::Next;
  const int mediaAgentId = state_.word(kMediaAgent);
  EvSecurityCheck check(who().sequence);
  if (const mm::request::Refusal refused =
          mgr_.mediaAgentRefusal(check, who(), alert_, responder_.tag(), state_.word(kDomain), mediaAgentId)) {
    responder_.log().debug("User has no right to access media agent [%d].", mediaAgentId);
    return answer(kPropertyCode, 0, refused.answerText(kMsgAccessRefused, who().locale));
  }
  if (Step step = admitOperation(Target::Library, state_.libraryId()); step != Step::Next) return step;
  if (Step step = callsOutside("migrate the library"); step != Step::Next) return step;
  KVMMlibInfo library(1);
  library.setLibraryId(state_.libraryId());
  if (library.migrateMagneticLibrary(mediaAgentId) == -1) return failPlatform(library, true);
  mm::request::AuditRecord(kEntityLibrary, state_.libraryId(), kAuditMigration, who().user)
      .param(kParamLibraryName, libraryNameForRecord())
      .write();
  return Step::Next;
}

}  // namespace mm::librarycontrol
