// Partitions marked for recovery (request 0x0d51930b) and engines marked
// for resynchronisation (request 0x0d9c6d79).
//
// Marking a partition: a store or partition id that does not fit 32 bits
// is refused first (0x23000730); a reserved store refuses every operation
// before anything else; then the right on the copy; then, for operation 1 alone,
// the resynchronisation, version and state checks, each read outside the
// transaction that covers the two writes (the store's maintenance cleared,
// the partition's Status set to 1), started, written and committed
// together or rolled back together.  The partition's access path, which the
// audit record names, is read before that transaction: a partition whose
// path cannot be read is refused with nothing changed, so a partition is
// never marked without its audit record.
//
// Marking engines: refused without the right to manage the central
// server's storage (the storage guard, local Domion) before anything is
// marked; the count marked is audited when it is above 0.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/dedup/EvMediaMgr_DedupMaintenance.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/audit/KvEntityType.h"
#include "platform/db/DBtran.h"
#include "platform/mmdb/IDXSIDBStoreDB.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/mmdb/MMResourceDB.h"
#include "platform/msg/MessageClasses.h"

namespace {

constexpr const char* kOperationTag = "EvMediaMgr::onMsgDedupOperationReq";
constexpr const char* kResyncTag = "onMsgResyncActiveDedupeEngines";

// The kMsg values are message ids looked up through responder.text to fill a reply. The exception
// is kMsgResyncMarked, which serves as a parameter id in the audit record of a resync request.
constexpr unsigned long kMsgFrameworkFailed = 0x23000451;
constexpr unsigned long kMsgBadRequest = 0x23000452;
constexpr unsigned long kMsgDatabase = 0x48000011;
constexpr unsigned long kMsgResyncRunning = 0x3e0009e5;
constexpr unsigned long kMsgUpgradeInProgress = 0x3e000a51;
constexpr unsigned long kMsgUninitialisedPartition = 0x3e000973;
constexpr unsigned long kMsgAlreadyMarked = 0x3e000a8d;
constexpr unsigned long kMsgMarked = 0x3e000974;
constexpr unsigned long kMsgResyncMarkFailed = 0x230001e3;
constexpr unsigned long kMsgResyncMarked = 0x3e0009c4;

// Compared with field 8 of the request's operation. Any other value, including the 0 read when the
// operation is absent, changes nothing.
constexpr long long kMarkForRecovery = 1;
constexpr int kLocalDomion = 2;
// Tested as one bit in the flags of both the partition and the store, so both rows must use the
// same layout for the comparison between them to hold.
constexpr int kFlagInMemoryDb = 0x2000;
// Both the value written to mark a partition and the value that tells it is already marked. The
// two uses must stay the same, or a second mark would no longer be refused.
constexpr int kStatusMarkedForRecovery = 1;

constexpr int kAuditMarkedForRecovery = 0x5400000e;
constexpr int kParamStoragePolicy = 0x5500001a;
constexpr int kParamCopy = 0x5500001b;
constexpr int kParamAccessPath = 0x550003ba;
constexpr int kAuditResync = 0x54000190;

const char* yesNo(bool value) { return value ? "true" : "false"; }

// The reply of a partition operation: its error record, and whether the
// request counts as failed.
class OperationReply {
 public:
  // Overwrites the code and text in object 1 of the reply. A code other than 0 is what makes
  // failed() true, so refusals pass -1 and the successful mark passes 0.
  void set(long long code, const std::string& text) {
    VLMessageBase* error = reply_.object(1);
    error->setInt(1, code);
    error->setText(2, EvMediaMgr::MyLocalText(text));
  }
  // Derived from the reply itself rather than kept as a separate flag. A reply with no error
  // record counts as successful, just like one whose code is 0.
  bool failed() const {
    const VLMessageBase* error = reply_.findObject(1);
    return error != nullptr && error->getInt(1) != 0;
  }
  // Evaluates failed() at the moment of the call, so set() has to come first. Answering before
  // set() would send the reply as a success.
  void answer(mm::request::Responder& responder, std::string& text) {
    responder.answerSerialized(reply_, text, failed(), "Error [%d] return from EVGui::GenericResp::serialize.");
  }

 private:
  EVGui::IdxSIDBSubStoreOpResp reply_;
};

}  // namespace

// Handles one partition operation. The text holds the request on entry and receives the reply, so
// it must be parsed before anything answers. The checks run from cheap to specific, and each
// refusal returns at once, so the writes are reached only when all have passed. The return value
// is separate from the reply's code: some refusals return true although the reply carries -1.
bool EvMediaMgr::onMsgDedupOperationReq(MessageInfo* info, std::string& text) {
  mm::request::Responder responder(*this, kOperationTag);
  const mm::request::Identity& who = responder.identity();
  OperationReply reply;
  // Sends the reason with code -1 and hands back the result chosen by the caller. The ids that do
  // not fit, the failed reservation lookup and the reserved store use true; the other refusals use
  // false.
  auto refuse = [&](bool result, const std::string& why) {
    reply.set(-1, why);
    reply.answer(responder, text);
    return result;
  };

  EVGui::IdxSIDBSubStoreOpReq request;
  if (const int rc = VLMessageBase::Initialize()) {
    responder.log().error("Error [%d] return form VLMessageBase::Initialize.", rc);
    return refuse(false, responder.text(kMsgFrameworkFailed));
  }
  if (const int rc = request.unserialize(text)) {
    responder.log().debug("Error [%d] returned from Unserialization of IdxSIDBSubStoreOpReq.", rc);
    return refuse(false, responder.text(kMsgBadRequest));
  }
  // Null when the request carries no operation. The reads below then fall back to 0 instead of
  // dereferencing it.
  const VLMessageBase* operation = request.findObject(1);
  // The store and partition ids are 32-bit ids carried as 64-bit fields:
  // one that does not fit is refused, never cut to another store or
  // partition.
  std::optional<int> ids[2] = {0, 0};
  // Field 1 fills ids[0], the store, and field 2 fills ids[1], the partition. For example
  // 4294967301 (2^32 + 5) is refused here, where a plain cast would have turned it into id 5 and
  // acted on another store.
  for (int field : {1, 2}) {
    const int64_t value = operation ? operation->getInt(field) : 0;
    ids[field - 1] = mm::request::toId32(value);
    if (!ids[field - 1])
      return refuse(true, responder.loggedText(mm::request::kMsgIdDoesNotFit, static_cast<unsigned long>(value)));
  }
  // Both entries hold a value here, because the loop returns on the first one that does not fit.
  const int storeId = *ids[0];
  const int partitionId = *ids[1];
  // Kept at 64 bits on purpose of the comparison below: cut to 32 bits, 4294967297 would become 1
  // and pass for a request to mark the partition.
  const long long code = operation ? operation->getInt(8) : 0;

  MMDebug debug;
  bool reserved = false;
  // A nonzero result means the reservation is unknown, so the request is refused rather than
  // treated as unreserved. The database object lives only for this if statement.
  if (MMResourceDB resources(debug); resources.isStoreReserved(storeId, reserved, nullptr) != 0) {
    responder.log().error("Could not find out if there are any reservations for SIDBStoreId %d", storeId);
    return refuse(true, responder.text(kMsgDatabase));
  }
  if (reserved) {
    const std::string why = "Mark for recovery operation is not allowed while the store is in use.";
    responder.log().error("%s", why.c_str());
    return refuse(true, why);
  }

  MMMiscDB misc(debug);
  ArchGroupCopy_t copy{};
  // The copy is derived from the store id and not taken from the request, so the right is checked
  // against the copy that the store really belongs to. Its name is reused in the audit record and
  // in the final reply.
  if (misc.getCopyInfoForStore(storeId, copy, nullptr) != 0) {
    responder.log().error("Error occurred while getting the copy Info for store[%d] due to error[%d, %s]", storeId,
                          misc.getErrorCode(), mm::request::codeErrorText(misc).c_str());
    return refuse(false, responder.text(kMsgDatabase));
  }
  ArchGroup_t policy{};
  // The policy is needed only for its name in the audit record, yet a failed read refuses the
  // request here, before the operation code is looked at.
  if (misc.getSPInfo(copy.archGroupId, policy, nullptr) != 0) {
    responder.log().error(
        "Error occurred while getting the archGroup Info for supplied archGroupId[%d] and store[%d] copy[%d] due to "
        "error[%d, %s]",
        copy.archGroupId, storeId, copy.id, misc.getErrorCode(), mm::request::codeErrorText(misc).c_str());
    return refuse(false, responder.text(kMsgDatabase));
  }
  // Needs copy.id and so cannot move above the copy lookup. It stands before the test of the
  // operation code, so a user without the right is refused for other operations too.
  if (const mm::request::Refusal refused =
          mm::dedupmaintenance::copyRecoveryRefusal(responder, copy.id, copy.name, "Mark SubStore For Recovery"))
    return refuse(false, refused.text());

  // Reached only by a request that passed the reservation and rights checks. It answers with a
  // fresh response instead of the shared reply, and reports it as not failed.
  if (code != kMarkForRecovery) {
    // Nothing to do for another operation: the reply carries no field.
    EVGui::IdxSIDBSubStoreOpResp empty;
    responder.answerSerialized(empty, text, false, "Error [%d] return from EVGui::GenericResp::serialize.");
    return true;
  }

  IDXSIDBStoreDB stores(debug);
  bool resync = false;
  // Asked for the store as a whole: a resync on another of its partitions blocks the mark as well.
  // A failed lookup refuses instead of counting as no resync.
  if (stores.IsResyncInProgress(storeId, resync, nullptr) != 0) {
    responder.log().error("Unable to get resync status for store [%d]. Error [%d] [%s].", storeId,
                          stores.getErrorCode(), mm::request::codeErrorText(stores).c_str());
    return refuse(false, responder.text(kMsgDatabase));
  }
  if (resync) {
    responder.log().error("Resync is currently in progress on one or more partitions of store [%d].", storeId);
    responder.log().error("Cannot mark the store for recovery. Try after sometime.");
    return refuse(false, responder.text(kMsgResyncRunning));
  }
  IDXSIDBSubStoreDB partitions(debug);
  IdxSIDBSubStore_t partition{};
  // The partition is looked up by store and partition id together, and the row supplies the
  // version, flags, first backup time and status tested below.
  if (partitions.getInfo(storeId, partitionId, kLocalDomion, partition, nullptr) != 0) {
    responder.log().error("Error occurred while getting the store[%d] substore[%d] info due to error[%d, %s]", storeId,
                          partitionId, partitions.getErrorCode(), mm::request::codeErrorText(partitions).c_str());
    return refuse(false, responder.text(kMsgDatabase));
  }
  IdxSIDBStore_t store{};
  if (stores.getInfo(storeId, store, nullptr) != 0) {
    responder.log().error("Error occurred while getting the store[%d] info due to error[%d, %s]", storeId,
                          stores.getErrorCode(), mm::request::codeErrorText(stores).c_str());
    return refuse(false, responder.text(kMsgDatabase));
  }
  const bool partitionInMemory = (partition.flags & kFlagInMemoryDb) != 0;
  const bool storeInMemory = (store.flags & kFlagInMemoryDb) != 0;
  // A partition may not be ahead of its store. With the store at version 9 and the partition at 11
  // the mark is refused; with 11 and 9 it goes on. At equal versions it is still refused when the
  // partition has the in-memory flag and the store lacks it, while the reverse is accepted.
  if (store.Version < partition.Version || (partitionInMemory && !storeInMemory)) {
    responder.log().debug(
        "The substore is at version [%d] MemDB Enabled [%s] while the store is at version [%d] MemDB Enabled [%s]. "
        "Cannot mark for recovery.",
        partition.Version, yesNo(partitionInMemory), store.Version, yesNo(storeInMemory));
    return refuse(false, responder.text(kMsgUpgradeInProgress));
  }
  // Only a negative time means uninitialised; 0 passes this check.
  if (partition.FirstBackupTime < 0) {
    responder.log().debug("The substore is still uninitialized. No need to mark the substore for recovery");
    return refuse(false, responder.text(kMsgUninitialisedPartition));
  }
  // Only status 1 is refused here; any other status goes on and is overwritten by the mark.
  // Repeating a request therefore adds neither a second write nor a second audit record.
  if (partition.Status == kStatusMarkedForRecovery) {
    responder.log().error("Unable to mark store [%d] substore [%d] as corrupt as it is already marked for recovery.",
                          storeId, partitionId);
    return refuse(false, responder.text(kMsgAlreadyMarked));
  }
  std::string accessPath;
  if (partitions.getAccessPathForSubStore(partitionId, accessPath, nullptr) != 0) {
    responder.log().error("Error occurred while getting the substore[%d] path due to error[%d, %s]", partitionId,
                          partitions.getErrorCode(), mm::request::codeErrorText(partitions).c_str());
    return refuse(false, responder.text(kMsgDatabase));
  }

  {
    DBtran tran(false);
    // A failed start returns without a rollback, since no transaction is open yet. The error text
    // comes from the transaction object, not from the store or partition object.
    if (const int rc = tran.startTran()) {
      responder.log().error("Unable to start a transaction to mark store [%d] substore [%d] as corrupt. Error [%d] [%s]",
                            storeId, partitionId, rc, tran.getErrorStr(rc));
      return refuse(false, responder.text(kMsgDatabase));
    }
    // Passing the transaction joins this write to the one below; the reads above pass a null
    // pointer instead. If this call dropped it, a later rollback would leave the maintenance
    // status cleared without the partition being marked.
    if (stores.SetMaintenanceStatus(storeId, false, false, 0, &tran, nullptr) != 0) {
      responder.log().error("Unable to reset maintenance status for store [%d]. Error [%d] [%s].", storeId,
                            stores.getErrorCode(), mm::request::codeErrorText(stores).c_str());
      tran.rollbackTran();
      return refuse(false, responder.text(kMsgDatabase));
    }
    // The call takes a list of partitions, and only the requested one is given. On failure the
    // rollback also undoes the maintenance reset made just before.
    if (partitions.updateSubStoreStatus(kStatusMarkedForRecovery, {partitionId}, &tran) != 0) {
      responder.log().error("Error occurred while setting the substore[%d] corruptted due to error[%d, %s]",
                            partitionId, partitions.getErrorCode(), mm::request::codeErrorText(partitions).c_str());
      tran.rollbackTran();
      return refuse(false, responder.text(kMsgDatabase));
    }
    if (const int rc = tran.commitTran(false)) {
      responder.log().error("Unable to commit transaction to mark store [%d] substore [%d] as corrupt. Error [%d] [%s].",
                            storeId, partitionId, rc, tran.getErrorStr(rc));
      tran.rollbackTran();
      return refuse(false, responder.text(kMsgDatabase));
    }
  }
  // The mark is kept only with its audit record.
  if (mm::request::AuditRecord(KvEntities::EntityType{115}, storeId, kAuditMarkedForRecovery, who.user)
          .param(kParamStoragePolicy, std::string(policy.name))
          .param(kParamCopy, std::string(copy.name))
          .param(kParamAccessPath, accessPath)
          .write() != 0) {
    responder.log().error("The audit record of substore [%d] marked for recovery could not be written.", partitionId);
    return refuse(false, responder.text(kMsgDatabase));
  }
  // The user id comes from the responder's identity, while the name comes from the message info,
  // which may be null and is then logged as an empty string.
  responder.log().debugLvl(0, "Successfully set the substore[%d] corrupted by user[%d, %s]", partitionId, who.user,
                           info != nullptr ? info->userName : "");
  reply.set(0, responder.text(kMsgMarked, std::string(copy.name)));
  reply.answer(responder, text);
  return true;
}

// Marks engines for resync and answers with a generic response holding a code and an optional
// text. Control passes through the parse, the caller's own choice, the storage right, the marking
// and the audit, and each exit goes through finish so that the request is answered.
bool EvMediaMgr::onMsgResyncActiveDedupeEngines(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kResyncTag);
  const mm::request::Identity& who = responder.identity();
  EVGui::GenericResp reply;
  reply.setInt(1, 0);
  // Here the return value follows the code: 0 returns true and -1 returns false. An empty reason
  // leaves the text field unset.
  auto finish = [&](long long code, const std::string& why) {
    reply.setInt(1, code);
    if (!why.empty()) reply.setText(2, why);
    responder.answerSerialized(reply, text, code != 0, "Unable to serialize response. iRet [%d].");
    return code == 0;
  };
  EVGui::SyncActiveDeduplicationEnginesReq request;
  if (const int rc = VLMessageBase::Initialize()) {
    responder.log().debugLvl(1, "Failed to initialize XML framework. iRet [%d].", rc);
    return finish(-1, responder.text(kMsgFrameworkFailed));
  }
  if (const int rc = request.unserialize(text)) {
    responder.log().debugLvl(1, "Failed to unserialize XML string. iRet [%d].", rc);
    return finish(-1, responder.text(kMsgBadRequest));
  }
  // A 0, also read when the field is absent, means no resync is wanted. This is answered as a
  // success before the right is checked, so a user without it can still decline.
  if (request.getInt(1) == 0) {
    responder.log().debugLvl(3, "User selection is to not perform resync.");
    return finish(0, "");
  }
  if (const mm::request::Refusal refused = storageRefusal(who, kResyncTag)) return finish(-1, refused.text());
  MMDebug debug;
  IDXSIDBStoreDB stores(debug);
  int count = 0;
  // The count comes back through the pointer and decides below whether an audit record is due. It
  // starts at 0, so a call that marks nothing needs no special case.
  if (const int rc = stores.MarkStoresForResync(&count)) {
    responder.log().debugLvl(1, "Failed to mark stores for resync. iRet [%d].", rc);
    return finish(-1, responder.text(kMsgResyncMarkFailed));
  }
  // The count is tested first, so no record is written when nothing was marked. With 3 marked, one
  // record is written carrying the value 3, under entity id 0 because it covers the whole request
  // and not a single store.
  if (count > 0 && mm::request::AuditRecord(KvEntities::EntityType{}, 0, kAuditResync, who.user)
                           .param(static_cast<int>(kMsgResyncMarked), count)
                           .write() != 0) {
    responder.log().debugLvl(1, "The audit record of the stores marked for resync could not be written.");
    return finish(-1, responder.text(kMsgResyncMarkFailed));
  }
  // Also reached when the count is 0: finding nothing to mark is a success.
  return finish(0, "");
}
