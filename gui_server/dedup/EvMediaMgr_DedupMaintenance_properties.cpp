// The pruning property of a deduplication store (host call
// onMsgSetDedupDatabasePropertiesReq): the pruning bit 0x20000000 of the
// store's flags set or cleared in a transaction of its own
// (updateDedupDatabaseProperties), the delayed re-enabling recorded, the
// change audited, then the store's engine asked to start or stop pruning.
//
// Order: the request's ids and values that do not fit 32 bits refused
// (0x23000730, 0x23000744), a Domion other than this central server's
// refused (0x23000731), rights, then the "Add Record" check of a reconstruction when
// pruning is being enabled, then the store's flags, the enable time and the
// audit record, all in the request transaction, then the engine request,
// whose call commits them.  A failure before the call undoes them all,
// a read that failed before it included.  The engine's calls only inform
// (platform/effects/CallRoles.h): an engine that did not take them is
// logged and the reply is not changed; an engine that does not run, or
// that runs on a media agent below release 16, is not asked: logged only.
// The switch is read again before each engine call (DedupPruning.h): one
// another console turned meanwhile stops the request there, the change and
// its record committed by the first call staying.
//
// The record and the texts name the store by its name as stored, read in
// the turn that writes the change, whatever name the request gives.
#include <cstdint>
#include <optional>
#include <string>

#include "Db/Tbl/IdxSIDBStore.h"
#include "gui_server/dedup/DedupPruning.h"
#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/dedup/EvMediaMgr_DedupMaintenance.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DBtran.h"
#include "platform/db/RequestGrants.h"
#include "platform/mmdb/EngineBase.h"
#include "platform/mmdb/IDXSIDBStoreDB.h"
#include "platform/mmdb/MMEntityActionDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/msg/MessageClasses.h"

namespace {

constexpr const char* kTag = "onMsgSetDedupDatabasePropertiesReq";
constexpr const char* kUpdateTag = "updateDedupDatabaseProperties";

constexpr unsigned long kMsgFrameworkFailed = 0x23000451;
constexpr unsigned long kMsgBadRequest = 0x23000452;
constexpr unsigned long kMsgDatabaseRead = 0x3e000040;
constexpr unsigned long kMsgNotChanged = 0x42000060;
constexpr unsigned long kMsgAddRecordRunning = 0x42000086;
constexpr unsigned long kMsgSwitchStays = 0x230007cc;  // the store's name

constexpr int kPruningEnabled = 0x20000000;
constexpr int kEntityActionDelayedEnable = 3;

// DDBDetails fields read (field numbers; the console's positions 1, 2, 31
// and 55).
constexpr int kFieldDomion = 1;
constexpr int kFieldStore = 2;
constexpr int kFieldStoreName = 3;
constexpr int kFieldStoreFlags = 22;
constexpr int kFieldEnableAfterDelay = 40;

constexpr int kAuditStoreChanged = 0x540001bc;
constexpr int kParamPruningEnabled = 0x55000496;
constexpr int kParamPruningDisabled = 0x55000497;
constexpr int kParamEnableTime = 0x550003ed;
constexpr int kParamEnableTimeZone = 0x550003f2;
constexpr int kEntityStore = 115;

}  // namespace

bool EvMediaMgr::updateDedupDatabaseProperties(long long enable, int storeId) {
  EvDebug log(kUpdateTag);
  DBtran tran(false);
  if (const int rc = tran.startTran()) {
    log.error("Error starting transaction in IDXSidbtore: %s", tran.getErrorStr(rc));
    return false;
  }
  IdxSIDBStore table(&tran);
  int rc = table.setWhere("SIDBStoreId = %d ", storeId);
  if (rc == 0) rc = enable != 0 ? table.rowUpdate("flags = flags | %d", kPruningEnabled)
                                : table.rowUpdate("flags = flags & ~ %d", kPruningEnabled);
  if (rc == 0) rc = tran.commitTran(false);
  if (rc != 0) {
    log.error("Error changing Flags [%ld]: %s", static_cast<long>(enable), table.getErrorStr(rc));
    tran.rollbackTran();
    return false;
  }
  return true;
}

bool EvMediaMgr::onMsgSetDedupDatabasePropertiesReq(MessageInfo* info, std::string& text) {
  mm::request::Responder responder(*this, kTag);
  const mm::request::Identity& who = responder.identity();
  EVGui::SetDedupDatabasePropertiesResp reply;
  long long requestedFlags = -1;
  int storeId = -1;
  bool sent = false;
  auto finish = [&]() {
    if (!sent) {
      responder.log().error(
          "Pruning Control - Failed to send enable or disable[Flag = %lld] pruning request to SIDB engine[ID = %d].",
          requestedFlags, storeId);
    }
    const VLMessageBase* error = reply.findObject(2);
    responder.answerSerialized(reply, text, error != nullptr && error->getInt(1) != 0);
    return true;
  };
  auto refuse = [&](const std::string& why) {
    VLMessageBase* error = reply.object(2);
    error->setInt(1, 1);
    error->setText(2, why);
    return finish();
  };

  EVGui::SetDedupDatabasePropertiesReq request;
  if (const int rc = VLMessageBase::Initialize()) {
    responder.log().error("Error [%d] return form VLMessageBase::Initialize.", rc);
    return refuse(responder.text(kMsgFrameworkFailed));
  }
  if (const int rc = request.unserialize(text)) {
    responder.log().error("Error [%d] returned from Unserialization of SetDedupDatabasePropertiesReq.", rc);
    return refuse(responder.text(kMsgBadRequest));
  }
  const VLMessageBase* details = request.findObject(1);
  // Each of these fields is a 64-bit value of a 32-bit id or value: one
  // that does not fit is refused before anything is read or changed, never
  // cut to another store, Domion, flag set or time.
  const VLMessageBase* delay = details != nullptr ? details->findObject(kFieldEnableAfterDelay) : nullptr;
  std::string notFitting;
  auto narrowed = [&](const VLMessageBase* message, int number, bool id) {
    const int64_t value = message != nullptr ? message->getInt(number) : 0;
    const std::optional<int> fits = mm::request::toId32(value);
    if (!fits && notFitting.empty()) {
      notFitting = id ? responder.text(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(value))
                      : responder.text(mm::request::kMsgFieldDoesNotFit, number, static_cast<long long>(value));
    }
    return fits.value_or(0);
  };
  const int domionId = narrowed(details, kFieldDomion, true);
  storeId = narrowed(details, kFieldStore, true);
  const int flags = narrowed(details, kFieldStoreFlags, false);
  const int timeZone = narrowed(delay, 1, false);
  const int time = narrowed(delay, 2, false);
  if (!notFitting.empty()) {
    responder.log().error("%s", notFitting.c_str());
    return refuse(notFitting);
  }
  // Every store kept here is this central server's: a request naming
  // another domain is refused before anything is read or changed.
  if (const std::optional<std::string> refused = responder.foreignDomainRefusal(domionId)) return refuse(*refused);
  requestedFlags = flags;
  const bool enable = (flags & kPruningEnabled) != 0;

  MMDebug debug;
  MMMiscDB misc(debug);
  int copyFlags = 0;
  int policyId = 0;
  int copyId = 0;
  if (const int rc = misc.getArchGroupAndCopyFromStoreId(storeId, copyFlags, policyId, copyId, nullptr)) {
    responder.log().error("Failed to get storage policy information from centor database for StoreId[%d]. ErrorCode[%d].",
                          storeId, rc);
    return refuse(responder.text(kMsgDatabaseRead));
  }

  // The media agent right is asked in the store's Domion as the request
  // names it.
  if (const mm::request::Refusal refused = mm::dedupmaintenance::copyOperationsRefusal(
          *this, who, copyId, static_cast<unsigned long>(domionId), policyId)) {
    responder.log().error("Dedupelication property operations for the storage policy [%d] denied for this user[%s]. %s.",
                          policyId, info != nullptr ? info->userName : "", refused.text().c_str());
    return refuse(refused.text());
  }
  // The right on the store was found through its copy: asked again on the
  // store's copy as it is whenever the request takes the turn back.
  mm::dedupmaintenance::rememberStoreCopy(who, storeId, static_cast<unsigned long>(domionId));

  // The store as stored: its name for the texts and the record (the one
  // the request gives may be another's), its Domion for the engine request.
  IdxSIDBStore_t store{};
  if (IDXSIDBStoreDB(debug).getInfo(storeId, store, nullptr) != 0) {
    responder.log().error("Pruning Control - Failed to get information from DB for storeId [%d].", storeId);
    return refuse(responder.text(kMsgDatabaseRead));
  }
  const std::string storeName = mm::mmdb::arrayText(store.SIDBStoreName);
  if (const std::string given = details != nullptr ? details->getText(kFieldStoreName) : ""; given != storeName)
    responder.log().debug("The request names store [%d] [%s]; its stored name [%s] is recorded.", storeId,
                          given.c_str(), storeName.c_str());

  if (enable) {
    long long jobId = 0;
    std::string error;
    const int rc = mm::dedup::findAddRecordJob(storeId, jobId, error);
    if (rc == 0) {
      responder.log().error(
          "Failed to update Deduplication Store Properties for Store : [%s] because \"Add Record\" phase of "
          "Deduplication Database Reconstruction job [%lld] is running.",
          storeName.c_str(), jobId);
      return refuse(responder.text(kMsgAddRecordRunning, storeName, jobId));
    }
    if (rc != 100) {
      responder.log().error(
          "Failed to get Reconsturction deduplication job information from centor database for StoreId[%d]. "
          "ErrorCode[%d]:[%s].",
          storeId, rc, error.c_str());
      return refuse(responder.text(kMsgDatabaseRead));
    }
  }

  if (!updateDedupDatabaseProperties(enable ? 1 : 0, storeId)) return refuse(responder.text(kMsgNotChanged, storeName));
  reply.object(2)->setInt(1, 0);

  mm::request::AuditRecord audit(KvEntities::EntityType{}, 0, kAuditStoreChanged, who.user);
  audit.param(enable ? kParamPruningEnabled : kParamPruningDisabled, storeName);
  const bool delayComplete = delay != nullptr && delay->isSet(2) && delay->isSet(1);
  if (delayComplete) {
    if (!enable || time <= 0) {
      MMEntityActionDB actions(debug);
      std::string timeBefore, zoneBefore, timeAfter, zoneAfter;
      if (actions.setOrUpdateEnableTime(storeId, kEntityActionDelayedEnable, kPruningEnabled, timeZone, time,
                                        timeBefore, zoneBefore, timeAfter, zoneAfter, nullptr) != 0) {
        responder.log().error("The time at which pruning of store [%d] is enabled could not be written.", storeId);
        return refuse(responder.text(kMsgNotChanged, storeName));
      }
      if (timeBefore != timeAfter) audit.paramChange(kParamEnableTime, timeBefore, timeAfter, std::string("Data Pruning"));
      if (zoneBefore != zoneAfter)
        audit.paramChange(kParamEnableTimeZone, zoneBefore, zoneAfter, std::string("Data Pruning"));
    }
  }
  if (audit.entity(KvEntities::EntityType{kEntityStore}, storeId).write() != 0) {
    responder.log().error("The audit record of the pruning property of store [%d] could not be written.", storeId);
    return refuse(responder.text(kMsgNotChanged, storeName));
  }

  const mm::dedup::PruningRequest asked = mm::dedup::requestPruning(responder.log(), storeId, store.DomionId, enable);
  sent = asked == mm::dedup::PruningRequest::kSent;
  if (asked == mm::dedup::PruningRequest::kFailed) return refuse(responder.text(kMsgNotChanged, storeName));
  // Failed or stopped after an engine call: the change and its record,
  // committed by the call, stay, and the reply says so.
  if (asked == mm::dedup::PruningRequest::kUnread) return refuse(responder.text(kMsgSwitchStays, storeName));
  if (asked == mm::dedup::PruningRequest::kStopped) return refuse(responder.failureWording(mm::db::rightsWithdrawn()));
  return finish();
}
