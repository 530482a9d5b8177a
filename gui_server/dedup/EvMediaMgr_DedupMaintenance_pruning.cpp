// Validate-and-prune (host call onMsgValidateAndPruneAgedData) and the
// on-demand pruning request (host call onMsgInitiatePruningReq).
//
// Validate-and-prune refuses, before anything is written, a store or
// Domion id that does not fit 32 bits (0x23000730), a Domion other than
// this central server's (0x23000731), and a user without
// the right to manage the central server's storage in the store's own
// Domion (read from the store's row, never from the request), then checks
// the store and each partition and puts the store under maintenance with
// reason 9.  Every call shares one transaction object that is never
// started: with no transaction open, each write stands on its own (the
// maintenance reason is the one write, and stays).  A failure answers a
// MediaManager::QErrorMsg whose field 1 is the failure's message id.
//
// The pruning request is refused without that right on the local Domion
// before anything is sent; it succeeds only when it was sent and the media
// manager accepted it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/frame/RequestAudit.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/db/DBtran.h"
#include "platform/mm/KVMMmountPath.h"
#include "platform/mmdb/IDXSIDBStoreDB.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/mmdb/EngineBase.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityMessages.h"

namespace {

constexpr const char* kValidateTag = "EvMediaMgr::onMsgValidateAndPruneAgedData";
constexpr const char* kPruningTag = "EvMediaMgr::onMsgInitiatePruningReq";

constexpr unsigned long kMsgBadState = 0x23000d50;
constexpr unsigned long kMsgFlagged = 0x23000d51;
constexpr unsigned long kMsgSealedOrFull = 0x23000d52;
constexpr unsigned long kMsgNotSet = 0x23000d53;
constexpr unsigned long kMsgUnderMaintenance = 0x23000d54;
constexpr unsigned long kMsgResyncRunning = 0x23000d55;
constexpr unsigned long kMsgBadVersion = 0x23000d56;
constexpr unsigned long kMsgNoRight = 0x4200000c;

constexpr int kMaintenanceValidateAndPrune = 9;
constexpr int kAuditStoreChanged = 0x540001bc;
constexpr int kParamValidateAndPrune = 0x5500062b;

// The store values that refuse validate-and-prune, in the order they are
// checked; the first that matches gives the message.
struct StoreRule {
  bool (*refuses)(const IdxSIDBStore_t&);
  unsigned long message;
};
const StoreRule kStoreRules[] = {
    {[](const IdxSIDBStore_t& s) { return s.Version == -1; }, kMsgBadVersion},
    {[](const IdxSIDBStore_t& s) { return s.Status != 0; }, kMsgBadState},
    {[](const IdxSIDBStore_t& s) { return (s.flags & 0x100) != 0; }, kMsgFlagged},
    {[](const IdxSIDBStore_t& s) { return (s.flags & (0x4000000 | 0x10000000)) != 0; }, kMsgSealedOrFull},
};

}  // namespace

long EvMediaMgr::onMsgValidateAndPruneAgedData(std::string& text) {
  mm::request::Responder responder(*this, kValidateTag);
  const mm::request::Identity& who = responder.identity();
  // The failure reply: the message id and its text (locale 0: no locale is
  // set for this request).
  auto failure = [&](unsigned long id, const std::string& why) {
    MediaManager::QErrorMsg reply;
    reply.setInt(1, static_cast<long long>(id));
    reply.setText(2, why);
    responder.log().debug("Error: [%s]", why.c_str());
    responder.answerSerialized(reply, text, true);
    return -1L;
  };
  auto fail = [&](unsigned long id) { return failure(id, mm::request::locText(id, 0)); };

  MediaManager::ValidateAndPruneAgedDataReq request;
  if (request.unserialize(text) != 0) return fail(kMsgNotSet);
  // Both fields are 64-bit values of 32-bit ids: one that does not fit is
  // refused, never cut to another store or Domion.
  const std::optional<int> storeId = mm::request::toId32(request.getInt(1));
  const std::optional<int> domionId = mm::request::toId32(request.getInt(2));
  for (const auto& [id, field] : {std::pair{storeId, 1}, std::pair{domionId, 2}}) {
    if (id) continue;
    const auto named = static_cast<unsigned long>(request.getInt(field));
    responder.log().error("Field %d [%lu] of the request does not fit an id", field, named);
    return failure(mm::request::kMsgIdDoesNotFit, mm::request::locText(mm::request::kMsgIdDoesNotFit, 0, named));
  }
  // Every store kept here is this central server's: a request naming
  // another domain is refused before anything is read or changed.
  if (const std::optional<std::string> refused = responder.foreignDomainRefusal(*domionId))
    return failure(mm::security::kMsgForeignDomain, *refused);

  DBtran tran(false);  // never started: each call below stands on its own
  MMDebug debug;
  IDXSIDBStoreDB stores(debug);
  IdxSIDBStore_t store{};
  if (stores.getInfo(*storeId, store, &tran) != 0) return fail(kMsgNotSet);
  if (const mm::request::Refusal refused = storageRefusal(who, kValidateTag, store.DomionId))
    return refused.failed() ? fail(kMsgNotSet) : failure(kMsgNoRight, refused.answerText(kMsgNoRight, 0));

  bool underMaintenance = false;
  int reason = 0;
  std::string reasonText;
  bool resync = false;
  if (stores.GetMaintenanceStatus(*storeId, underMaintenance, reason, reasonText, &tran) != 0 ||
      stores.IsResyncInProgress(*storeId, resync, &tran) != 0)
    return fail(kMsgNotSet);
  if (underMaintenance) return fail(kMsgUnderMaintenance);
  if (resync) return fail(kMsgResyncRunning);
  for (const StoreRule& rule : kStoreRules)
    if (rule.refuses(store)) return fail(rule.message);

  IDXSIDBSubStoreDB partitions(debug);
  IdxSIDBSubStore_t* list = nullptr;
  int count = 0;
  const int read = partitions.getListBySIDBStoreId(*storeId, *domionId, list, count, &tran);
  unsigned long refusal = 0;
  if (read != 0 || list == nullptr) {
    refusal = kMsgNotSet;
  } else {
    for (int i = 0; i < count && refusal == 0; ++i)
      if (list[i].Status != 0) refusal = kMsgBadState;
  }
  IDXSIDBSubStoreDB::DeleteList(list);
  if (refusal != 0) return fail(refusal);

  std::vector<MMDDBSetMaintenanceStatus_t> changed;
  if (stores.SetMaintenanceStatus(*storeId, false, true, kMaintenanceValidateAndPrune, &tran, &changed) != 0 ||
      changed.empty())
    return fail(kMsgNotSet);
  if (mm::request::AuditRecord(KvEntities::EntityType{}, 0, kAuditStoreChanged, who.user)
          .param(kParamValidateAndPrune, mm::mmdb::arrayText(store.SIDBStoreName))
          .write() != 0) {
    responder.log().error("The audit record of store [%d] set for validation and pruning could not be written.",
                          *storeId);
    return fail(kMsgNotSet);
  }
  responder.log().debug("Successfully set DDB Store [%d] for validation and pruning for next DDB Resync", *storeId);
  return 0;
}

bool EvMediaMgr::onMsgInitiatePruningReq(MessageInfo* /*info*/, std::string& text) {
  mm::request::Responder responder(*this, kPruningTag);
  if (const int rc = VLMessageBase::Initialize())
    return responder.failLogged("Error [%d] return from VLMessageBase::Initialize.", rc);
  MediaManager::InitiatePruningReq request;
  if (const int rc = request.unserialize(text))
    return responder.failLogged("Error [%d] return from MediaManager::InitiatePruningReq::unserialize.", rc);
  if (const mm::request::Refusal refused = storageRefusal(responder.identity(), kPruningTag))
    return responder.failLogged("The pruning request is refused: %s", refused.text().c_str());
  KVMMmountPath mountPath(1);
  int error = 0;
  MediaManager::InitiatePruningReq* sentRequest = &request;
  const int sent = mountPath.sendInitiatePruningReq(sentRequest, error);
  if (sent == -1) return responder.failLogged("Failed to submit pruning request to MediaManager.");
  if (error != 0) return responder.failLogged("Failed to MediaManager::InitiatePruningReq Err[%d]", error);
  responder.log().debug("Successfully submitted OnDemandPruning Request to MediaManager");
  return true;
}
