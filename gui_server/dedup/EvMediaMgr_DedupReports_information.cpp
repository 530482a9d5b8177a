// The information page of one deduplication store (XML request 0x0dcf4495):
// the store's details, storage policy, online status with its text and its
// partitions in one document, or the generic response (KVGui, -1) of the
// first step that fails; the storage policy and copy of a store for callers
// outside the library; and the move status of partitions (XML request
// 0x0d4a5886), the procedure's own document answered whole (the failure
// response when it gives none).
//
// Rights: none.  Nothing here writes; the engine procedure decides from
// the requesting user's id whether the store is visible (no row: refused
// as a failed read).
#include <optional>
#include <string>

#include "Db/Proc/MMCheckDDBOnlineStatus.h"
#include "Db/Proc/MMGetDDBEngines.h"
#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "Db/Proc/MM_getDdbMoveStatusOfSubStore.h"
#include "Db/SprocWrapper.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/dedup/EvMediaMgr_DedupReports.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestRows.h"
#include "platform/db/DBtran.h"
#include "platform/db/DbResult.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/mmdb/MMDebug.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/msg/MessageClasses.h"

namespace {

constexpr unsigned long kMsgFrameworkNotStarted = 0x230005b4;
constexpr unsigned long kMsgUnreadable = 0x23000452;
constexpr unsigned long kMsgReadFailed = 0x230001e3;

constexpr unsigned long kMsgOnline = 0x4000038a;
constexpr unsigned long kMsgSomeOnline = 0x4000038b;  // "^1%d of ^2%d  partitions online"
constexpr unsigned long kMsgOffline = 0x4000000c;

// The engine row of one store for the information page.
constexpr int kPropertyLevel = 30;
constexpr int kFlags = 24;
constexpr int kDomion = 2;
// The store's own offline flag (MMCheckDDBOnlineStatus.o_dedupeFlags).
constexpr int kStoreOffline = 0x100000;
// The move status request (its failure response is of its namespace).
constexpr unsigned long long kMoveStatusTypeCode = 0x0d4a5886;

}  // namespace

long EvMediaMgr::onMsgGetDDBInformation(MessageInfo*, std::string& text) {
  mm::request::Responder responder(*this, "EvMediaMgr::onMsgGetDDBInformation");
  EvDebug& log = responder.log();
  const mm::request::Identity& who = responder.identity();
  auto fail = [&](unsigned long why) -> long {
    responder.answerXmlError(text, KVGui::GenericResp::kTypeCode, -1, MyLocalText(responder.text(why)));
    return 0;
  };

  if (const int code = VLMessageBase::Initialize(); code != 0) {
    log.error("Error [%d] return form VLMessageBase::Initialize.", code);
    return fail(kMsgFrameworkNotStarted);
  }
  EVGui::GetDedupDatabaseInformationReq request;
  if (const int code = request.unserialize(text); code != 0) {
    log.debug("Error [%d] returned from Unserialization of EVGui::GetDedupDatabaseInformationReq message", code);
    return fail(kMsgUnreadable);
  }
  const VLMessageBase* named = request.findObject(1);
  const int64_t wideStore = named != nullptr ? named->getInt(2) : 0;
  const std::optional<int> store = mm::request::toId32(wideStore);
  if (!store) {
    responder.answerXmlError(text, KVGui::GenericResp::kTypeCode, -1,
                             responder.text(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(wideStore)));
    return 0;
  }

  MMGetDDBEngines engines(nullptr);
  engines.setValues(who.user, kPropertyLevel, 0, 0, *store, kFlags);
  if (const int code = getOneRow(&engines, false, -1, 0); code != mm::db::kOk) {
    log.error("MMGetDDBEngineDetails for SIDBStoreId [%d] failed with error [%d]: %s", *store, code,
              engines.getErrorStr(code));
    return fail(kMsgReadFailed);
  }
  const MMGetDDBEngines_t& row = *engines.getDataPtr();
  EVGui::DDBInformation information;
  KvEntities::StoragePolicyEntity policy;
  policy.setInt(0, row.o_spId);
  policy.setText(1, row.o_spName);
  information.setObject(3, policy);
  EVGui::DDBDetails details;
  mm::dedup::fillDetails(row, mm::dedup::DetailsFor::InformationPage, details);
  const int copyId = row.o_copyId;
  const int partitions = row.o_NumPartitions;

  MMDebug debug;
  IDXSIDBSubStoreDB subStores(debug);
  int offline = 0;
  if (subStores.getOfflineSubStoreCount(*store, offline, nullptr) != mm::db::kOk) {
    log.error("Failed to get offline substore count for SIDBStoreId [%d].", *store);
    return fail(kMsgReadFailed);
  }
  MMCheckDDBOnlineStatus status(nullptr);
  status.setIsolationType(4);
  status.setValues(*store, copyId, kDomion);
  if (const int code = getOneRow(&status, false, -1, 0); code != mm::db::kOk) {
    log.error("MMCheckDDBOnlineStatus for SIDBStoreId [%d] failed with error [%d]: %s", *store, code,
              status.getErrorStr(code));
    return fail(kMsgReadFailed);
  }
  // A store flagged offline is offline whatever its partitions' state;
  // otherwise the partitions decide.
  const bool storeOffline = (status.getDataPtr()->o_dedupeFlags & kStoreOffline) != 0;
  const unsigned long locale = returnLocaleId(who.sequence);
  int online = 1;
  std::string statusText;
  if (storeOffline) {
    online = 0;
    statusText = mm::request::locText(kMsgOffline, locale);
  } else if (offline > 0) {
    statusText = mm::request::locText(kMsgSomeOnline, locale, partitions - offline, partitions);
  } else {
    statusText = mm::request::locText(kMsgOnline, locale);
  }
  details.setint64(56, 41, online);
  details.setstring(45, 33, statusText);
  information.setObject(1, details);

  MMGetSIDBStoreAndSubStoreInfo rows(nullptr);
  rows.setValues(*store, 0, kDomion);
  MessageList* records = information.list(2);
  int unreadable = 0;
  const int code = mm::request::eachRow(rows, [&](const MMGetSIDBStoreAndSubStoreInfo_t& partition) {
    EVGui::SubStore record;
    unreadable = mm::dedup::fillSubStore(partition, mm::dedup::SubStoreFor::InformationPage,
                                         static_cast<int>(who.locale), record);
    if (unreadable != 0) return false;
    records->append(record);
    return true;
  });
  if (unreadable != 0) {
    log.error("Error [%d] returned from Unserialization of SubStoreStatistics.", unreadable);
    return fail(kMsgUnreadable);
  }
  if (code != mm::db::kNoData) {
    log.error("Error retrieving ddb substores with error [%d] = %s", code, rows.getErrorStr(code));
    return fail(kMsgReadFailed);
  }
  EVGui::GetDedupDatabaseInformationResp response;
  response.setObject(1, information);
  responder.answerSerialized(response, text, false, "Error [%d] return from EVGui::GetStoragePoolDetailsResp::serialize.");
  return 0;
}

void EvMediaMgr::GetStoragePolicyInformationFromSIDBStore(int storeId, int& policyId, std::string& policyName,
                                                          int& copyId) {
  EvDebug log("EvMediaMgr::GetStoragePolicyInformationFromSIDBStore");
  policyId = 0;
  copyId = 0;
  policyName.clear();
  MMDebug debug;
  MMMiscDB misc(debug);
  auto logFailure = [&](int line) {
    log.error(":%s:%d: Failed to get the copy info for SIDBStoreid [%d]. Error [%d: %s]", __FILE__, line, storeId,
              misc.getErrorCode(), mm::request::codeErrorText(misc).c_str());
  };
  ArchGroupCopy_t copy;
  if (misc.getCopyInfoForStore(storeId, copy, nullptr) != mm::db::kOk) return logFailure(__LINE__);
  copyId = copy.id;
  policyId = copy.archGroupId;
  ArchGroup_t policy;
  if (misc.getSPInfo(copy.archGroupId, policy, nullptr) != mm::db::kOk) return logFailure(__LINE__);
  policyName = policy.name;
}

bool EvMediaMgr::onMsgSidbSubStoreMoveStatus(MessageInfo* info, std::string& text) {
  // The tag keeps the spelling the logs have always had.
  const char kTag[] = "EvMediaMgr::onMsgSidbnSubStoreMoveStatus";
  EvDebug log(kTag);
  if (const int code = VLMessageBase::Initialize(); code != 0) {
    log.error("Error [%d] return form VLMessageBase::Initialize.", code);
    return false;
  }
  // Never started: the procedure reads in autocommit.
  DBtran tran;
  SprocWrapper<MM_getDdbMoveStatusOfSubStore, MM_getDdbMoveStatusOfSubStore_t> procedure(kTag, &tran);
  // The request goes to the procedure as it came; the procedure reads it.
  procedure.getCursor()->setValues(text.c_str());
  text.clear();
  if (const int code = procedure.getXMLFromCursor(text, nullptr, false, true); code != 0) {
    log.error("MM_getDdbMoveStatusOfSubStoreProc returned error[%d].", code);
    markAnsweredWithFailure();
  }
  // A procedure that fails or gives no document leaves nothing to send: the
  // request gets the dispatcher's failure response instead of no answer.
  if (text.empty()) {
    markAnsweredWithFailure();
    setXmlFailure(text, kMoveStatusTypeCode, info ? info->header.sequenceNumber : 0);
  }
  return true;
}
