// The jobs on media and their barcodes in the media control request: the
// job state of the jobs on media (102, 133) with its audit record
// (logModifyJobStateGAT), the recopy of those jobs (144) and bulk barcode
// renames (117, performRenameBarcodeOperation).
//
// Each medium is checked against the request's scope before anything is
// changed; the calls change medium by medium and a failure keeps what was
// done before it.
#include <map>
#include <string>
#include <vector>

#include "Db/Cursor/archGroupCopyNameBarcode.h"
#include "Db/Proc/MMS2BulkRenameBarCode.h"
#include "gui_server/media/EvMediaMgr_MediaControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/ErrorTrans.h"

namespace {

// Runs three kinds of change on a request's media: setting job state, recopying jobs and renaming
// barcodes. Each Request step first calls admitMedia, then works on state_.media through the media
// database or the manager, and turns a failure into an answer for the client. The two EvMediaMgr
// methods are the manager's side: one runs the rename procedure for the whole list at once, the
// other writes the audit record of one medium's job change.
constexpr char kRenameTag[] = "EvMediaMgr::performRenameBarcodeOperation";
constexpr char kJobStateTag[] = "EvMediaMgr::logModifyJobStateGAT";
constexpr int kEntityMedia = 46;
constexpr int kParamPolicyName = 0x5500001a;
constexpr int kParamCopyName = 0x5500001b;
constexpr int kParamBarcode = 0x55000019;
constexpr int kRenameFlag = 0x80;
constexpr int kRenameConstant = 2;

// The media list as the rename procedure reads it: each non-zero id once
// in request order; empty when there is none.
std::string mediaIdListXml(const std::vector<long long>& mediaIds) {
  std::string xml;
  // Ids 5, 0, 7 give <MediaIdList><Media ID="5"/><Media ID="7"/></MediaIdList>; a list of zeros
  // only gives an empty string, without the outer element.
  for (long long id : mediaIds)
    if (id != 0) xml += "<Media ID=\"" + std::to_string(id) + "\"/>";
  return xml.empty() ? xml : "<MediaIdList>" + xml + "</MediaIdList>";
}

}  // namespace

// False has two meanings, told apart by errorCode: it is left as the caller set it when the cursor
// could not be run, and is -1 or -2 when the procedure itself refused. Any other returned code
// counts as success.
bool EvMediaMgr::performRenameBarcodeOperation(unsigned long libraryId, const std::vector<long long>& mediaIds,
                                               unsigned long operationId, const char* text, int& errorCode) {
  EvDebug log(kRenameTag);
  const std::string xml = mediaIdListXml(mediaIds);
  MMS2BulkRenameBarCode rename(nullptr);
  rename.setIsolationType(4);
  log.debug("Performing renameBarcode operation on library %lu, mediaListSize = %lu, operationId = %lu, barcode = %s",
            libraryId, static_cast<unsigned long>(mediaIds.size()), operationId, text ? text : "");
  // The flag bit is added only in the value handed to the procedure: operation 1 goes out as 0x81
  // (129), while the log line and the caller's audit lookup keep the plain 1.
  rename.setValues(static_cast<int>(libraryId), xml.c_str(), static_cast<int>(operationId | kRenameFlag),
                   text ? text : "", kRenameConstant);
  if (const int code = getOneRow(&rename, false, -1, 0); code != 0) {
    log.error("Failed to run Cursor to perform the renameBarcode operation on library %lu, error = %s", libraryId,
              rename.getErrorStr(code));
    return false;
  }
  // The row is read only after getOneRow returned 0; before that there is no result to look at.
  const MMS2BulkRenameBarCode_t& row = *rename.getDataPtr();
  errorCode = row.ReturnErrorCode;
  if (errorCode == -1 || errorCode == -2) {
    log.error("Cursor returned an error while performing the renameBarcode operation on library %lu, error = %s",
              libraryId, row.ReturnMessage);
    return false;
  }
  return true;
}

// Returns 0 for an operation outside the three job state codes and 1 when there are no jobs, both
// without a record; otherwise the result is that of the audit write.
int EvMediaMgr::logModifyJobStateGAT(int auditOperation, int userId, int mediaId, int copyId,
                                     const std::vector<int>& jobIds) {
  if (auditOperation != 0x54000020 && auditOperation != 0x54000021 && auditOperation != 0x54000022) return 0;
  if (jobIds.empty()) return 1;
  // These placeholders stay when the name lookup fails, so the job change is still audited, by
  // media id and job ids.
  std::string policy = "N/A";
  std::string copy = "N/A";
  std::string barcode = "N/A";
  ArchGroupCopyNameBarcode names(nullptr);
  names.setValues(copyId, mediaId);
  if (const int code = getOneRow(&names, false, -1, 0); code != 0) {
    EvDebug(kJobStateTag)
        .error("Failed to get policy name, copy name and barcode for media [%d] with error [%d]: %s", mediaId, code,
               names.getErrorStr(code));
  } else {
    policy = names.getDataPtr()->policyName;
    copy = names.getDataPtr()->copyName;
    barcode = names.getDataPtr()->barcode;
  }
  mm::request::AuditRecord audit(kEntityMedia, mediaId, auditOperation, userId);
  audit.param(kParamPolicyName, policy).param(kParamCopyName, copy).param(kParamBarcode, barcode);
  mm::mediacontrol::addJobIdParameters(audit, jobIds);
  return audit.write();
}

namespace mm::mediacontrol {

using namespace common;

// Splits the ids into parameters of at most 50: 120 jobs give three parameters, of 50, 50 and 20
// ids. The move to a spare group uses it too.
void addJobIdParameters(mm::request::AuditRecord& audit, const std::vector<int>& jobIds) {
  constexpr size_t kJobsPerParameter = 50;
  std::string list;
  for (size_t i = 0; i < jobIds.size(); ++i) {
    // The position within the batch decides the separator, so the id at index 50 starts a new list
    // without a leading comma.
    if (i % kJobsPerParameter != 0) list += ", ";
    list += std::to_string(jobIds[i]);
    if ((i + 1) % kJobsPerParameter == 0) {
      audit.param(kParamJobs, list);
      list.clear();
    }
  }
  // Writes the last, partly filled batch; with no ids, or exactly 50 or 100, the list is already
  // empty and no blank parameter is added.
  if (!list.empty()) audit.param(kParamJobs, list);
}

namespace {

constexpr unsigned long kMsgJobStateFailed = 0x23000179;  // the operation code
constexpr unsigned long kMsgRenameRefused = 0x230003c4;   // the rename text
constexpr unsigned long kMsgRenameFailed = 0x23000317;    // the rename text
constexpr int kAuditRename = 0x54000151;
constexpr int kParamRenamed = 0x550006a7;  // barcode before, barcode now
constexpr int kAuditJobStateBad = 0x54000020;
constexpr int kAuditJobStateGood = 0x54000021;

// The audit parameter of each rename operation; all but operation 1 also
// carry the rename text.
struct RenameParameter {
  int operation;
  int parameter;
};
// The operation is matched by equality, not as bits: a value of 3 finds no row, and its record
// carries no rename parameter.
constexpr RenameParameter kRenameParameters[] = {
    {1, 0x550006a6}, {2, 0x5500031e}, {4, 0x5500031f}, {8, 0x55000320}, {16, 0x55000321}};

}  // namespace

// Only code 102 marks jobs good; any other code that reaches this step marks them bad.
Step Request::modifyJobState() {
  const bool good = state_.operationCode == 102;
  if (Step step = admitMedia(); step != Step::Next) return step;
  for (long long mediaId : state_.media) {
    // Reset for each medium, so the audit lookup cannot pick up the copy of the medium before.
    int copyId = 0;
    if (mediaDB_.modifyJobStateByMedia(static_cast<int>(mediaId), good, state_.jobIds, copyId) != 0) {
      const unsigned long code = state_.operationCode;
      responder_.log().error("%s", mm::request::locText(kMsgJobStateFailed, 0, code).c_str());
      return answer(0, text(kMsgJobStateFailed, code));
    }
    // Written inside the loop, so media changed before a later failure already have their records.
    // The result is not checked: a failed audit does not stop the remaining media.
    mgr_.logModifyJobStateGAT(good ? kAuditJobStateGood : kAuditJobStateBad, who().user, static_cast<int>(mediaId),
                              copyId, state_.jobIds);
  }
  return Step::Next;
}

Step Request::recopyJobs() {
  if (Step step = admitMedia(); step != Step::Next) return step;
  for (long long mediaId : state_.media) {
    if (mediaDB_.recopyJobsByMedia(static_cast<int>(mediaId), who().user) != 0) {
      // Maps the database error to an event message; 0 means there is none, and failData then
      // answers from the database object instead.
      const unsigned long message = ErrorTrans::getEvEventErrorCodeID(mediaDB_.getErrorCode());
      if (message == 0) return failData(mediaDB_);
      const unsigned long code = state_.operationCode;
      responder_.log().error("%s", mm::request::locText(message, 0, code).c_str());
      return answer(0, text(message, code));
    }
  }
  return Step::Next;
}

Step Request::renameBarcodes() {
  if (Step step = admitMedia(); step != Step::Next) return step;
  const int operation = state_.word(kRename);
  const std::string renameText = state_.textAt(kRename, 4);
  // The old barcodes must be collected before the procedure runs, as it overwrites them. The map
  // holds one entry per medium even if the request lists it twice, and orders the audit by id.
  std::map<long long, std::string> before;
  for (long long id : state_.media) {
    // Zero ids are left out here as in the list sent to the procedure, so the audit names no
    // medium that was not asked for.
    if (id == 0) continue;
    char barcode[EvMediaMgr::kMediaBarcodeSize];
    before[id] = EvMediaMgr::getMediaBarcode(static_cast<unsigned long>(id), barcode);
  }
  // Starting at 0 lets the failure answer below tell a call that never ran from a refusal with -1
  // or -2.
  int errorCode = 0;
  if (!mgr_.performRenameBarcodeOperation(static_cast<unsigned long>(state_.libraryId), state_.media,
                                          static_cast<unsigned long>(operation), renameText.c_str(), errorCode))
    return answer(0, text(errorCode == -1 || errorCode == -2 ? kMsgRenameRefused : kMsgRenameFailed, renameText));
  mm::request::AuditRecord audit(kEntityLibrary, state_.libraryId, kAuditRename, who().user);
  const std::string library = libraryName();
  for (const RenameParameter& p : kRenameParameters) {
    if (p.operation != operation) continue;
    if (operation == 1) {
      audit.param(p.parameter, library);
    } else {
      audit.param(p.parameter, library, renameText);
    }
  }
  // Reads each barcode again after the rename, so the record shows what is now stored rather than
  // what the rename text would suggest.
  for (const auto& [id, old] : before) {
    char now[EvMediaMgr::kMediaBarcodeSize];
    audit.param(kParamRenamed, old, std::string(EvMediaMgr::getMediaBarcode(static_cast<unsigned long>(id), now)));
  }
  audit.write();
  return Step::Next;
}

}  // namespace mm::mediacontrol
