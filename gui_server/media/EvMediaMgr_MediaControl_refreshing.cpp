// Pick (163) and unpick (164) of media for refreshing, and the refreshing
// audit record.
//
// The procedure picks or unpicks all the listed media at once (a refusal
// changes none) and answers a status row first: a negative reason is a
// failure, 0 is done, a positive reason means that rows of dependent media
// follow, which are streamed to the requester as the dependent-media reply
// (9598) before the operation goes on.  Each medium is checked against the
// libraries whose right passed before the procedure runs.
#include <string>
#include <vector>

#include "Db/Proc/archMediaRefreshingPickUnpickMedia.h"
#include "gui_server/media/EvMediaMgr_MediaControl.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestReplyElements.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestTran.h"

namespace mm::mediacontrol {
namespace {

constexpr unsigned long kMsgOperationFailed = 0x23000179;  // the code
constexpr unsigned long kDependentMediaReply = 9598;
constexpr unsigned long kSourceMedium = 9599;
constexpr unsigned long kRequiredMedium = 9600;
constexpr unsigned long kReason = 9601;
constexpr unsigned int kPickCode = 163;
constexpr int kPick = 1;
constexpr int kUnpick = 2;

}  // namespace

Step Request::pickForRefreshing() {
  const bool pick = state_.operationCode == kPickCode;
  std::string list;
  for (long long id : state_.media) {
    if (!list.empty()) list += ",";
    list += std::to_string(id);
  }
  if (list.empty()) return Step::Next;
  for (long long id : state_.media)
    if (Step step = admitMedium(id); step != Step::Next) return step;

  using namespace mm::request::elements;
  ArchMediaRefreshingPickUnpickMedia procedure(nullptr);
  procedure.setValues(pick ? kPick : kUnpick, list.c_str());
  bool replying = false;
  bool failed = false;
  const unsigned long code = state_.operationCode;
  const int read = mm::request::eachRow(procedure, [&](const ArchMediaRefreshingPickUnpickMedia_t& row) {
    if (row.o_bucketId == 0) {
      if (row.o_reason < 0) {
        responder_.log().error("%s", mm::request::locText(kMsgOperationFailed, 0, code).c_str());
        responder_.log().error("Error [%d] while computing dependent media list", row.o_reason);
        failed = true;
        return false;
      }
      if (row.o_reason == 0) {
        responder_.log().debug("[%s] operation completed successfully on media [%s]", pick ? "PICK" : "UNPICK",
                               list.c_str());
        return false;
      }
      if (!replying) {
        replying = mgr_.begin(kDependentMediaReply, who().sequence, &info_->connection, true);
        if (replying) addInt(mgr_, kOperation, static_cast<int32_t>(code));
      }
      return true;
    }
    responder_.log().debugLvl(2, "[%s]BucketId [%d] SourceMediaId[%d] SourceBarCode[%s] ReqdMediaId [%d] "
                                 "ReqdBarCode[%s] Reason [%d].",
                              pick ? "PICK" : "UNPICK", row.o_bucketId, row.o_srcMediaId, row.o_srcMediaName,
                              row.o_reqdMediaId, row.o_reqdMediaName, row.o_reason);
    if (replying) {
      addIdText(mgr_, kSourceMedium, row.o_srcMediaId, row.o_srcMediaName);
      addIdText(mgr_, kRequiredMedium, row.o_reqdMediaId, row.o_reqdMediaName);
      addInt64(mgr_, kReason, row.o_reason);
    }
    return true;
  });
  if (replying) mgr_.end(0);
  if (failed) return answer(0, text(kMsgOperationFailed, code));
  if (read != mm::db::kOk && read != mm::db::kNoData) {
    const std::string why = procedure.getErrorStr(read);
    responder_.log().error("%s", why.c_str());
    return answer(0, why);
  }
  mgr_.logMediaRefreshingGAT(state_.operationCode, state_.media);
  return Step::Next;
}

}  // namespace mm::mediacontrol

int EvMediaMgr::logMediaRefreshingGAT(unsigned int code, const std::vector<long long>& media) {
  constexpr int kEntityMedia = 46;
  constexpr int kParamBarcodes = 0x55000005;
  constexpr int kFirstOperation = 0x54000123;  // of code 163; 164 to 166 follow
  MMDebug debug;
  MMMediaDB mediaDB(debug);
  std::string barcodes;
  // A list that could not be read would leave the record misnaming the
  // media: the request's writes may not be kept then.
  if (const int read = mediaDB.getStringOfBarcodes(media, barcodes); read != mm::db::kOk && read != mm::db::kNoData)
    mm::db::failWrites("the barcodes of the refreshed media could not be read");
  const int entity = media.empty() ? 0 : static_cast<int>(media.front());
  mm::request::AuditRecord(kEntityMedia, entity, kFirstOperation + static_cast<int>(code) - 163, identity().user)
      .param(kParamBarcodes, barcodes)
      .write();
  return 1;
}
