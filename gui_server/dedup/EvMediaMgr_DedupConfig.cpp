// The deduplication configuration request (request type 0x0dd827c5): one
// XML request whose operation code (field 5) adds a store or partitions,
// updates, looks up or moves a store of a storage policy copy.  This file
// holds the entry: it reads the request, refuses ids that do not fit, checks
// the user's right on the copy, starts the entry's transaction and hands
// the request to the operation's handler (the table of
// EvMediaMgr_DedupConfig.h), which writes its own reply; the entry writes
// the reply only when it refuses the request or does not know the code.
//
// Rights: every operation but the lookup (code 8, a read) needs right 226
// (deduplication operations) on the copy of field 3, asked on its storage
// policy, or, with the media agent rule on ("MMS2_CONFIG_CHECK_USER_MA_RIGHT"),
// the manage right on a media agent of the copy's storage policy.  The add
// and the access path moves also need the manage right on each media agent
// they put a partition or access path on (mediaAgentsRefusal), asked before
// they change anything.  A refusal raises no alert.  The add checks that
// the store it extends is the copy's before it changes anything.
//
// Ids: the copy, Domion, store, media agent, partition, access path, index
// cache and data interface client ids and the disk performance value are
// read as 32-bit numbers; a request holding one that does not fit is
// refused before anything is read or changed, never cut.  A Domion (the
// request's or its store's) other than this central server's is refused
// next (0x23000731), whatever the operation.
//
// Transactions: the handler's writes are the request transaction's, kept
// when the request answers success and undone when it answers a failure;
// an outside call of the handler commits what was written before it.  The
// rights checks only read.
#include <cstdint>
#include <set>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/dedup/EvMediaMgr_DedupConfig.h"
#include "gui_server/dedup/EvMediaMgr_DedupMaintenance.h"
#include "gui_server/frame/EvMediaMgr_xmldispatch_entry.h"
#include "gui_server/frame/RequestIds.h"
#include "gui_server/frame/RequestResponder.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/clients/KVClient.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/security/EvSecurityCheck.h"

MM_XML_DISPATCH_AREA(DedupConfig) {
  MM_XML_HANDLER(table, 0x0dd827c5, onMsgParallelDedupControl, Writes);
}

namespace mm::dedupconfig {
namespace {

constexpr const char* kTag = "EvMediaMgr::onMsgParallelDedupControl";
constexpr unsigned long kMsgBadRequest = 0x23000452;
constexpr unsigned long kMsgCopyUnreadable = 0x48000011;
constexpr unsigned long kMsgNotSupported = 0x2300000e;
constexpr unsigned long kMsgIncorrectParameter = 0x3e0004e9;

long runAdd(EvMediaMgr& mgr, MessageInfo* info, EVGui::ParallelDedupConfigReq& request, std::string& text) {
  bool storeNotCreated = false;
  return mgr.onMsgAddSIDBStore(info, request, text, storeNotCreated);
}

long runUpdate(EvMediaMgr& mgr, MessageInfo* info, EVGui::ParallelDedupConfigReq& request, std::string& text) {
  return mgr.onMsgUpdateSIDBStore(info, request, text);
}

long runMove(EvMediaMgr& mgr, MessageInfo* info, EVGui::ParallelDedupConfigReq& request, std::string& text) {
  return mgr.onMsgAccesspathOperation(info, request, text);
}

long runLookup(EvMediaMgr& mgr, MessageInfo* info, EVGui::ParallelDedupConfigReq& request, std::string& text) {
  return mgr.onMsgLookupSIDBStore(info, request, text);
}

struct OperationRow {
  long long code;
  Operation operation;
};

// Every operation code the request serves.
const OperationRow kOperations[] = {
    {kAddStore, {"OPERATION_ADD_SIDB_STORE", &runAdd}},
    {kAddPartition, {"OPERATION_ADD_SUBSTORE_PARTITION", &runAdd}},
    {kUpdate, {"OPERATION_UPATE_SIDB_STORE", &runUpdate}},
    {kUpdateAlso, {"OPERATION_UPATE_SIDB_STORE", &runUpdate}},
    {kMove, {"OPERATION_UPDATE_ACCESS_PATH", &runMove}},
    {kMoveAlso, {"OPERATION_UPDATE_ACCESS_PATH", &runMove}},
    {kLookup, {"OPERATION_LOOKUP_SIDBSTORE", &runLookup}},
};

void fillOperations(OperationTable& table) {
  for (const OperationRow& row : kOperations) table.add(row.code, row.operation);
}

// The first number of REQUEST that is read as a 32-bit id or value (the
// store record's integers, the access path operation mode) and does not fit
// one, named in WHAT with its VALUE; false when every one fits.  Cut, a
// mode of 2^32 + 1 would copy data as mode 1.
bool idOutOfRange(const EVGui::ParallelDedupConfigReq& request, std::string& what, int64_t& value) {
  auto outOfRange = [&](const VLMessageBase* message, int field, const std::string& name) {
    if (message == nullptr || mm::request::toId32(message->getInt(field))) return false;
    what = name;
    value = message->getInt(field);
    return true;
  };
  if (outOfRange(&request, 2, "Domion id") || outOfRange(&request, 3, "copy id") ||
      outOfRange(&request, 6, "access path operation mode") || outOfRange(&request, 7, "disk performance value"))
    return true;
  const VLMessageBase* store = request.findObject(8);
  if (outOfRange(store, 1, "store id") || outOfRange(store, 10, "store Domion id") ||
      outOfRange(store, 26, "store access path id") || outOfRange(store, 46, "silo restore MediaAgent id") ||
      outOfRange(store, 51, "silo restore client id"))
    return true;
  // The store record's other integers that a handler keeps in 32 bits.
  for (const int field : {34, 36, 39, 40, 41, 44, 56, 57, 68, 69})
    if (outOfRange(store, field, "store record field " + std::to_string(field))) return true;
  const VLMessageBase* delay = store != nullptr ? store->findObject(81) : nullptr;
  if (outOfRange(delay, 1, "pruning delay time zone") || outOfRange(delay, 2, "pruning delay time")) return true;
  const VLMessageBase* config = request.findObject(9);
  if (const MessageList* agents = config ? config->findList(2) : nullptr) {
    for (const VLMessageBase& agent : *agents) {
      if (outOfRange(agent.findObject(1), 1, "MediaAgent id")) return true;
      const MessageList* partitions = agent.findList(6);
      if (partitions == nullptr) continue;
      for (const VLMessageBase& partition : *partitions) {
        const VLMessageBase* path = partition.findObject(2);
        if (outOfRange(&partition, 1, "partition id") || outOfRange(&partition, 3, "partition group number") ||
            outOfRange(&partition, 6, "free space threshold") || outOfRange(&partition, 7, "free space warning") ||
            outOfRange(path, 1, "access path id") || outOfRange(path, 2, "index cache id") ||
            outOfRange(path, 3, "access path client id"))
          return true;
      }
    }
  }
  if (const MessageList* interfaces = request.findList(10)) {
    for (const VLMessageBase& interface : *interfaces)
      if (outOfRange(interface.findObject(6), 0, "data interface client id")) return true;
  }
  return false;
}

// May the user change the copy of REQUEST field 3?  On a refusal the reply
// carries its reason and it is logged; no alert is raised.
bool mayChangeCopy(EvMediaMgr& mgr, mm::request::Responder& responder, const EVGui::ParallelDedupConfigReq& request,
                   EVGui::ParallelDedupConfigResp& reply) {
  const mm::request::Identity& who = responder.identity();
  const int copyId = static_cast<int>(request.getInt(3));
  MMDebug debug;
  MMMiscDB misc(debug);
  ArchGroupCopy_t copy{};
  if (misc.getSPCopyInfo(copyId, copy, nullptr) != 0) {
    responder.log().error("Error while getting archGroupCopy Info for copy [%d] due to error [%d] : %s", copyId,
                          misc.getErrorCode(), mm::request::codeErrorText(misc).c_str());
    setError(reply, 0, responder.text(kMsgCopyUnreadable));
    return false;
  }
  const mm::request::Refusal refused = mm::dedupmaintenance::copyOperationsRefusal(
      mgr, who, copyId, static_cast<unsigned long>(request.getInt(2)), copy.archGroupId);
  if (!refused) return true;
  const std::string refusal = refused.failed() ? refused.text()
                                               : std::string("Dedupe Operations for Storage Policy Copy [") +
                                                     copy.name + "] denied for this user. Reason: " + refused.text();
  responder.log().error("%s", refusal.c_str());
  setError(reply, 0, refusal);
  return false;
}

// Writes REPLY into TEXT (empty when it cannot be written).
void answer(mm::request::Responder& responder, const EVGui::ParallelDedupConfigResp& reply, std::string& text) {
  const bool failed = !reply.findObject(2) || errorCode(reply) != 1;
  if (!responder.answerSerialized(reply, text, failed) && text.empty())
    responder.log().error("Error [%d] return from EVGui::ParallelDedupControlResp::serialize.", -1);
}

}  // namespace

OperationTable& operations() { return mm::handlers::filledOnce<OperationTable, &fillOperations>(); }

mm::request::Refusal mediaAgentsRefusal(const mm::request::Identity& who, const EVGui::ParallelDedupConfigReq& request,
                                        bool byName, EvDebug& log) {
  const VLMessageBase* config = request.findObject(9);
  const MessageList* agents = config != nullptr ? config->findList(2) : nullptr;
  if (agents == nullptr) return {};
  EvSecurityCheck check(who.sequence);
  const long domain = static_cast<long>(check.getLocalDomionId());
  std::set<int> asked;
  for (const VLMessageBase& agent : *agents) {
    const VLMessageBase* idName = agent.findObject(1);
    int id = idName != nullptr ? static_cast<int>(idName->getInt(1)) : 0;
    if (id == 0 && byName && idName != nullptr && !idName->getText(2).empty()) {
      KVClient client(idName->getText(2).c_str(), false, 0);
      client.getClientId(id, nullptr);  // none found: id stays 0
    }
    if (id == 0 || !asked.insert(id).second) continue;
    if (mm::request::Refusal refused = EvMediaMgr::mediaAgentManageRefusal(check, who, domain, id)) {
      log.error("%s", refused.text().c_str());
      return refused;
    }
  }
  return {};
}

void setError(EVGui::ParallelDedupConfigResp& reply, long long code, const std::string& text) {
  VLMessageBase* error = reply.object(2);
  error->setInt(1, code);
  if (text.empty()) {
    error->clearField(2);
  } else {
    error->setText(2, text);
  }
}

void wordStop(const mm::request::Responder& responder, EVGui::ParallelDedupConfigResp& reply) {
  const VLMessageBase* error = reply.findObject(2);
  if (error == nullptr || error->getInt(1) == 1) return;
  const std::string reason = error->getText(2);
  if (const std::string worded = responder.failureWording(reason); worded != reason) reply.object(2)->setText(2, worded);
}

long long errorCode(const EVGui::ParallelDedupConfigResp& reply) {
  const VLMessageBase* error = reply.findObject(2);
  return error ? error->getInt(1) : 0;
}

}  // namespace mm::dedupconfig

long EvMediaMgr::onMsgParallelDedupControl(MessageInfo* info, std::string& text) {
  using namespace mm::dedupconfig;
  mm::request::Responder responder(*this, kTag);
  EVGui::ParallelDedupConfigResp reply;
  EVGui::ParallelDedupConfigReq request;
  if (const int rc = VLMessageBase::Initialize()) {
    responder.log().error("Error [%d] return form VLMessageBase::Initialize.", rc);
    answer(responder, reply, text);
    return 0;
  }
  if (const int rc = request.unserialize(text)) {
    responder.log().debug("Error [%d] returned from Unserialization of ParallelDedupConfigReq.", rc);
    setError(reply, 0, responder.text(kMsgBadRequest));
    answer(responder, reply, text);
    return 0;
  }
  std::string field;
  int64_t value = 0;
  if (idOutOfRange(request, field, value)) {
    responder.log().error("The %s [%lld] of the request does not fit a 32-bit id; refused.", field.c_str(),
                          static_cast<long long>(value));
    setError(reply, 0, responder.text(kMsgIncorrectParameter));
    answer(responder, reply, text);
    return 0;
  }
  // Every store kept here is this central server's: a request naming
  // another domain (its own or its store's) is refused before anything is
  // read or changed.
  const VLMessageBase* store = request.findObject(8);
  for (const int64_t domion : {request.getInt(2), store != nullptr ? store->getInt(10) : int64_t{0}}) {
    if (const std::optional<std::string> refused = responder.foreignDomainRefusal(domion)) {
      setError(reply, 0, *refused);
      answer(responder, reply, text);
      return 0;
    }
  }
  const long long code = request.getInt(5);
  if (code != kLookup && !mayChangeCopy(*this, responder, request, reply)) {
    answer(responder, reply, text);
    return 0;
  }
  setError(reply, 1, "");

  Operation operation;
  if (operations().find(code, &operation)) return operation.call(*this, info, request, text);
  responder.log().error("Not support operation id [%lld].", code);
  setError(reply, 0, responder.text(kMsgNotSupported));
  answer(responder, reply, text);
  return 1;
}
