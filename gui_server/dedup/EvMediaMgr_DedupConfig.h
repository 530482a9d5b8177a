// The deduplication configuration request (EvMediaMgr_DedupConfig*.cpp):
// the table of its operation codes, and the working state of a store or
// partition add, which the add's two halves share.
//
// The entry (onMsgParallelDedupControl) hands each operation code to the
// handler its row names; the handler's writes are the request's (one
// request transaction, committed when the request answers success).  An
// area that builds a handler of the request adds its row to kOperations in
// EvMediaMgr_DedupConfig.cpp:
//
//   {kMove, {"OPERATION_UPDATE_ACCESS_PATH", &runMove}},
//
// where runMove calls the handler with the request (OperationCall).
//
// Thread-safety: the table is filled once and may be read from any thread;
// an AddWork belongs to the request thread that made it.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Db/Tbl/ArchGroup.h"
#include "Db/Tbl/ArchGroupCopy.h"
#include "gui_server/frame/EvMediaMgr_handlertable.h"
#include "gui_server/frame/RequestIdentity.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "gui_server/frame/RequestRefusal.h"
#include "platform/log/EvDebug.h"
#include "platform/msg/MessageClasses.h"

namespace mm::request {
class Responder;
}

class EvMediaMgr;
struct MessageInfo;

namespace mm::dedupconfig {

// Operation codes of request field 5 that this area serves.
inline constexpr long long kAddStore = 1;
inline constexpr long long kAddPartition = 15;
inline constexpr long long kLookup = 8;
inline constexpr long long kUpdate = 3;
inline constexpr long long kUpdateAlso = 14;
inline constexpr long long kMove = 4;
inline constexpr long long kMoveAlso = 9;

// Runs one operation: the handler writes its reply into TEXT and returns
// the entry's result.
using OperationCall = long (*)(EvMediaMgr& mgr, MessageInfo* info, EVGui::ParallelDedupConfigReq& request,
                               std::string& text);

struct Operation {
  const char* name = nullptr;  // the operation's name in log lines
  OperationCall call = nullptr;
};

using OperationTable = mm::handlers::KeyedEntries<long long, Operation>;

// The process's table, filled on first use from kOperations.
OperationTable& operations();

// May WHO put the partitions and access paths of REQUEST on the media
// agents its configuration names (field 9.2; with BYNAME, a media agent of
// id 0 is the client its name names, as a partition add reads it)?  The
// right on the copy says nothing of them: WHO must manage each
// (EvMediaMgr::mediaAgentManageRefusal), as the place where a store of the
// copy is kept and the directory move tool runs.  The first refusal,
// logged under LOG; a media agent that no id or name gives asks nothing
// (the request's own checks refuse it).  No alert.
mm::request::Refusal mediaAgentsRefusal(const mm::request::Identity& who, const EVGui::ParallelDedupConfigReq& request,
                                        bool byName, EvDebug& log);

// May WHO have the data-path media agents of REQUEST (field 10) paired
// with the store's media agents, as a new store's data interface pairs
// make them?  Each data-path media agent that gets a pair is asked as the
// data interface pairs request asks a pair's end: the right to manage the
// central server, else the client right on it (pairEndRefusal), whether it
// is named by id or by its name alone.  The refusal, logged under LOG (the
// central server's refusal and the client's joined by a blank); a
// data-path client that cannot be read answers the database failure.  No
// alert.
mm::request::Refusal dataPathRefusal(const mm::request::Identity& who, const EVGui::ParallelDedupConfigReq& request,
                                     EvDebug& log);

// The error record of a reply: CODE (1 success, 0 failure) and TEXT.
void setError(EVGui::ParallelDedupConfigResp& reply, long long code, const std::string& text);
long long errorCode(const EVGui::ParallelDedupConfigResp& reply);
// Before a failed reply goes: once the request was stopped meanwhile (a
// right it was granted taken away: platform/db/RequestGrants.h), its error
// record tells that stop, whatever step then failed.
void wordStop(const mm::request::Responder& responder, EVGui::ParallelDedupConfigResp& reply);

// One access path of a store add: its id, the client id of the media agent
// that hosts it and its folder (the row's Path, once the labels are written).
struct AccessPathClientPair {
  int accessPathId = 0;
  int clientId = 0;
  std::string path;  // at most kPathSize - 1 bytes
};
inline constexpr size_t kPathSize = 1024;

// The working state of one store or partition add (codes 1 and 15), from
// its checks to the reply.
struct AddWork {
  AddWork(EvMediaMgr& m, MessageInfo* i, EVGui::ParallelDedupConfigReq& r, std::string& t, bool& flag)
      : mgr(m), info(i), request(r), text(t), storeNotCreated(flag), log("EvMediaMgr::onMsgAddSIDBStore") {}
  AddWork(const AddWork&) = delete;
  AddWork& operator=(const AddWork&) = delete;

  EvMediaMgr& mgr;
  MessageInfo* info;
  EVGui::ParallelDedupConfigReq& request;
  std::string& text;      // the request, then the reply
  bool& storeNotCreated;  // set by the failures after which a committed store add is undone
  EVGui::ParallelDedupConfigResp reply;
  EvDebug log;

  long long code = 0;  // kAddStore or kAddPartition
  int user = 0;        // the requesting user: audit records, the dependent policy
  int storeId = 0;     // a partition add's store
  bool inMaintenance = false;
  // The partition add made the store's maintenance state row (the store had
  // none): its undo removes the row again.
  bool stateRowMade = false;
  std::vector<AccessPathClientPair> accessPaths;
  std::set<int> clients;                          // the access paths' media agents
  std::vector<std::pair<int, int>> partitions;    // (store, partition) per configured row
  int releaseId = 0;  // of the last media agent examined
  // The store this add created, once the configuration procedure ran; 0
  // before.  The undo of a failed store add removes this store alone.
  int createdStore = 0;
  // The first folder label was asked for: its call committed the
  // configuration (and the end of the maintenance), which a failed add then
  // undoes.
  bool configurationSent = false;
  // The put-backs of what the add's outside calls committed (the store's
  // maintenance at the engines' stop; the store, or the partitions, at the
  // first label), released once the add stands.
  std::vector<mm::request::PutBack> putBacks;
  ArchGroupCopy_t copy{};
  ArchGroup_t policy{};

  // The operation's name in log lines.
  const char* operationName() const;
  // A step failed: the error record becomes 0 with TEXT; FLAG marks a store
  // add to be undone.  Returns false, the caller's "stop here".
  bool fail(const std::string& text, bool flag);
  // Reads copy COPYID into COPY and its storage policy into POLICY, as
  // stored now: false (logged) when either cannot be read.
  bool readCopyAndPolicy(long long copyId, ArchGroupCopy_t& copy, ArchGroup_t& policy);
};

// The second half of the add: index cache labels, DDB subclients, the
// suspension flags, the dependent storage policy, the audit record and the
// data interface pairs; false (after WORK.fail) at the first step that
// fails.  REQUIRES: no transaction of the request's own open (the labels
// are outside calls).
bool completeAdd(AddWork& work);
// The end of every add: a successful add that committed part of its work
// (through its outside calls) commits the rest at a named commit point, so
// that a commit that fails can still be undone, and then stands (its
// put-backs released); a failed add's put-backs run as its failure is
// worded (the reply names what was put back and what stays); the reply into
// WORK.text.  Returns 1 when the reply carries success, else 0.
long finishAdd(AddWork& work);
// Hands the frame the put-back of a partition add's maintenance (the store
// out of maintenance and its partitions' suspension cleared, and the state
// row the add made removed), right before the engines' stop keeps it.
void holdMaintenancePutBack(AddWork& work);

}  // namespace mm::dedupconfig
