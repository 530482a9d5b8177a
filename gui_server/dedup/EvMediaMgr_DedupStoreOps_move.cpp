// The access path move of the deduplication configuration request
// (operation codes 4 and 9): each partition the request names moves to
// another media agent, or to another folder on its own; its configuration
// changes first, the directory move tool (MoveDir) then updates the
// partition's ICL on the media agent, and, when the request asks for it,
// the partition's data is copied by one of five workers.  A copy that fails
// puts its partition back.  The first failure ends the request and is its
// reply; partitions handled before it keep their new place.
//
// Mode (request field 6): 0 refuses a partition whose data would have to
// move, 1 copies the data, any other value moves the configuration only.
//
// Checks before any change: the user manages every media agent the
// request moves a partition to (the entry asked the right on the copy
// only) and, as each partition is read, the media agents it lies on as
// stored (its host and its access path's host), the store is the copy's (handed to the frame, which asks the
// right on the store's copy as it is whenever the request takes the turn
// back), it is not reserved, every path fits its 1,024-byte column, and a
// copying request names at most kSlots partitions.
// Each partition's access path must be the one its row names.  The entry
// refused a request whose ids, mode or disk performance value do not fit 32
// bits (a mode of 2^32 + 1 is never run as mode 1).
//
// Credentials: a move writes the access path's new path with its user name
// and password null (empty); the folder's credentials are those of the
// earlier path, whose put-back restores them with it.  An access path that
// holds none (both empty or null) keeps its credential columns untouched by
// the move and by its put-back, so that a put-back leaves the row exactly as
// it stood before the request (a null stays null).
//
// Put-backs restore only what the move wrote: the path (with the user name
// and sealed password it had before the move, while they are still null as
// the move wrote them) and, when the media agent changed, each host go back
// while they still hold what the move wrote; a value another writer
// committed since (at a tool run) is that writer's and stays.  What the
// move decides on after the index cache look-up (a tool run) is read again
// after it.
//
// Transactions: the handler's writes are the request's.  The two host
// writes of a partition whose media agent changes go together (a savepoint
// of their own).  Each tool run, an outside call, commits what was written
// before it: a partition whose ICL update succeeded keeps its new place.
// A partition handed to a copy worker is committed (a named commit point)
// before the worker starts: the workers write on connections of their own.
// A failure undoes what was written since the last of these.  The request
// holds no write turn while it waits for its workers (their put-backs need
// it), a failed request undoing its writes first; it reads the store again
// after.  It waits only while a worker may still run: once they have all
// ended (or when none was handed a copy) it keeps its transaction as it is.
//
// Put-backs: a partition's move is kept by the ICL update's call, which
// tells the media agent; right before it the request hands the frame the
// partition's put-back (frame/RequestPutBacks.h).  A move that needs no
// copy stands once its ICL update succeeded (released); a copying move's
// stands once its worker copied it (released), or was put back by its
// worker (released as put back).  Whatever else ends the request (its ICL
// update failed, its hand-over failed or was stopped, its worker could not
// put it back, a later partition failed) leaves it held, and the frame puts
// it back, in a write turn of its own, tried twice: the partition ends
// untouched, moved, moved and copied, or put back, never half-way, and the
// reply names what was put back and what stays.
//
// The store's copy flag (0x200) marks a store whose partitions are being
// copied, or whose copy did not end well: move checks refuse its moves
// while it is set.  It is set when the first copy of the request is about
// to be handed to a worker, its clearing held as a put-back until a worker
// takes a copy.  A served move clears it at its end (also when it handed
// no copy at all).  Once a copy was handed it stays set when a copy failed,
// and when the request ended early (a refusal or failure of a later
// partition after a tool call included), and the failure reply says so: a
// later access path move of the store that ends well clears it.  A worker
// whose tool call throws has failed its copy.
//
// Stops: a request stopped because a right it was granted was withdrawn
// (platform/db/RequestGrants.h) hands no more copies to its workers: a
// partition it moved and kept without its data is put back by the frame,
// as a failed copy is.  A worker's tool call is refused once the request
// was stopped, its rights asked again first (its copy then failed: the
// worker puts its partition back).  A tool call the stop kept from being
// made raises no event (platform/audit, EvEvent).
//
// Events: a failed tool run, write or hand-over of a copy raises
// information event 0x4100004c for the partition's current host, with the
// new path and the failure text (the refusals and failed reads before them
// raise none); a failed write of the partition's host before the tool runs
// raises it for the target media agent with the failure text alone.  A
// worker's put-back raises it for the copy's source, naming the path the
// access path holds after it (another writer's, where one stored a path
// since); what the frame could not put back is said by its record and the
// reply.
//
// Secrets: the access path's password reaches the tool only on its
// standard input, and is masked in every recorded row and log line.
#include <cstring>
#include <exception>
#include <string>

#include "gui_server/frame/EvMediaMgr.h"
#include "gui_server/dedup/EvMediaMgr_DedupConfig.h"
#include "gui_server/dedup/EvMediaMgr_DedupMaintenance.h"
#include "gui_server/mediaagents/EvMediaMgr_MediaAgentControl.h"
#include "gui_server/frame/RequestCommitPoint.h"
#include "gui_server/frame/RequestPutBacks.h"
#include "gui_server/frame/RequestResponder.h"
#include "platform/clients/KVClient.h"
#include "platform/clients/KVSimSystemOS.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/RequestTran.h"
#include "platform/effects/Command.h"
#include "platform/external/EvExternal.h"
#include "platform/hostinfo/KVPI_Focus.h"
#include "platform/log/EvEvent.h"
#include "platform/mm/KVMMIdxInfo.h"
#include "platform/mmdb/IDXAccessPathDB.h"
#include "platform/mmdb/IDXSIDBStoreDB.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/mmdb/MMMiscDB.h"
#include "platform/mmdb/MMResourceDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/EvSecurityCheck.h"
#include "platform/sys/KvThreadPool.h"

using mm::request::lastErrorText;

namespace {

constexpr const char* kTag = "EvMediaMgr::onMsgAccesspathOperation";

constexpr unsigned long kMsgReservationUnknown = 0x48000011;
constexpr unsigned long kMsgPoolNotStarted = 0x48000012;
constexpr unsigned long kMsgStoreInUse = 0x3e0006d6;
constexpr unsigned long kMsgIncorrectParameter = 0x3e0004e9;
constexpr unsigned long kMsgClientUnreadable = 0x42000027;
constexpr unsigned long kMsgOsNotFound = 0x42000024;
constexpr unsigned long kMsgDataMustMove = 0x23000462;
constexpr unsigned long kMsgIclNotUpdated = 0x2300077c;
constexpr unsigned long kMsgNoLabelAtPath = 0x2300077d;
constexpr unsigned long kMsgCacheIdNotRead = 0x2300023f;
constexpr unsigned long kMsgOtherIndexCache = 0x230004fa;
// The put-backs' words (own texts): a partition's access path (its id), the
// state it is put back to or stays in (its path, and the media agent's name
// when the move changed it), the store's copy mark (the store's id) and its
// two states, and the mark kept once a copy was handed.
constexpr unsigned long kMsgPartitionAccessPath = 0x230007e3;
constexpr unsigned long kMsgBackAt = 0x230007e4;
constexpr unsigned long kMsgBackAtOn = 0x230007e5;
constexpr unsigned long kMsgStaysAt = 0x230007e6;
constexpr unsigned long kMsgStaysAtOn = 0x230007e7;
constexpr unsigned long kMsgStoreCopyMark = 0x230007e8;
constexpr unsigned long kMsgCleared = 0x230007ea;
constexpr unsigned long kMsgStaysSet = 0x230007eb;
constexpr unsigned long kMsgCopyMarkStays = 0x230007fa;
constexpr int kEventMoveFailed = 0x4100004c;
constexpr int kEntityStore = 115;

// Tool results: -1 not run; from kFirstMessageId up (or negative) the id
// of the tool's failure; else success (getcacheid: the index cache id).
constexpr int kNotRun = -1;
constexpr unsigned int kFirstMessageId = 0x23000000;
constexpr int kNoLabelYet = 0x23000180;
constexpr int kNoIndexCache = 0x23000236;
constexpr const char* kIndexCacheType = "2";  // every "-ict"

constexpr int kModeNoData = 0;
constexpr int kModeCopy = 1;
constexpr int kStoreCopying = 0x200;
constexpr int kSlots = 16;
constexpr size_t kPathSize = 1024;

bool toolFailed(int result) { return result < 0 || static_cast<unsigned int>(result) >= kFirstMessageId; }

// PATH without one trailing "/".
std::string withoutTrailingSlash(std::string path) {
  if (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// One partition whose data a worker copies.  Filled by the request thread
// before it is handed over; the worker writes only RESULT.
struct SIDBCopyJob {
  char sourcePath[kPathSize];
  char destinationPath[kPathSize];  // empty when the media agent stays
  // The path the move wrote to the access path: the put-back restores the
  // source path only while the access path still holds it.
  char movedPath[kPathSize];
  // The access path's credentials before the move (the password in its
  // sealed form, never logged), which the put-back restores with the
  // source path.
  char userName[sizeof MMIndexAccessInfo::userName];
  char password[sizeof MMIndexAccessInfo::password];
  int accessPathId;
  int sourceClientId;       // the tool runs there
  int destinationClientId;  // 0 when the media agent stays
  int osType;
  int result;  // 0 until the worker ends; then 0 or -1
  int storeId;
  int partitionId;
  // After a failed copy: true once the worker put the partition back
  // (nothing the move wrote of it is left to put back, or another writer
  // moved it on).
  bool putBack;
};

std::string clientName(int clientId) {
  std::string name;
  EvExternal(0).getClientName(clientId, name, nullptr, nullptr);
  return name;
}

// Information event 0x4100004c about media agent CLIENTID with TEXTS as its
// arguments.  It reports the move's failure, so it is written at once: it
// stays when the request's writes are undone.
void raiseMoveEvent(int clientId, std::initializer_list<std::string> texts) {
  EvEvent event("EvMediaMgr::onMsgAccesspathOperation");
  event.raiseAtOnce();
  event.setMAClientId(clientId);
  for (const std::string& text : texts) event << text.c_str();
  event.InfoEvent(kEventMoveFailed, 0, 0);
}

// The copy of one partition by a worker (EvSubmitSIDBCopy).
void copyOnWorker(SIDBCopyJob& job);

struct Move;
// Waits for every copy handed to M's workers, holding no write turn
// meanwhile (their put-backs need it); nothing when none may still run, so
// the request's transaction is left as it is.  FINALWAIT: the request's
// wait for all its copies, else a wait for a free worker (the pool's first
// flag).
void awaitWorkers(Move& m, bool finalWait);

// The working state of one request.
struct Move {
  // The request's ids, mode and disk performance value fit 32 bits: the
  // entry (onMsgParallelDedupControl) refused the request otherwise.
  Move(EvMediaMgr& m, EVGui::ParallelDedupConfigReq& r)
      : responder(m, kTag),
        request(r),
        copyId(static_cast<int>(r.getInt(3))),
        requestDomion(static_cast<int>(r.getInt(2))),
        mode(static_cast<int>(r.getInt(6))),
        diskPerformance(static_cast<int>(r.getInt(7))) {
    const VLMessageBase* store = r.findObject(8);
    storeId = store != nullptr ? static_cast<int>(store->getInt(1)) : 0;
    storeDomion = store != nullptr ? static_cast<int>(store->getInt(10)) : 0;
  }

  mm::request::Responder responder;
  EVGui::ParallelDedupConfigReq& request;
  EVGui::ParallelDedupConfigResp reply;
  const int copyId;
  const int requestDomion;
  const int mode;
  const int diskPerformance;
  int storeId = 0;
  int storeDomion = 0;
  // The copies handed to workers, each with its partition's put-back; the
  // pool, declared after them, is torn down (waiting for every worker)
  // before they go away.
  SIDBCopyJob jobs[kSlots] = {};
  mm::request::PutBack copied[kSlots];
  int handed = 0;
  // True from a hand-over to a worker until the request has waited for
  // every worker (awaitWorkers).
  bool workersMayRun = false;
  // The clearing of the store's copy flag this request set, held until a
  // worker takes a copy.
  mm::request::PutBack flagBack;
  KvThreadPool pool;

  EvDebug& log() { return responder.log(); }
  std::string text(unsigned long id) const { return responder.text(id); }
  template <class... A>
  std::string text(unsigned long id, const A&... args) const {
    return responder.text(id, args...);
  }
  bool fail(const std::string& reason) {
    mm::dedupconfig::setError(reply, 0, reason);
    return false;
  }
};

// The partition being moved.
struct Partition {
  int id = 0;
  int accessPathId = 0;
  int targetClientId = 0;
  std::string newPath;
  IdxSIDBSubStore_t row{};
  MMIndexAccessInfo current;  // the access path as stored
  int osType = 0;
  std::string writtenPath;  // the path the move wrote to the access path
};

// The operating system type of CLIENT for the tool; false (after M.fail)
// when the client cannot be read.
bool osTypeOf(Move& m, KVClient& client, int clientId, int& osType) {
  int osId = 0;
  if (client.getOperatingSystemId(osId, nullptr) != 0) {
    const std::string reason = m.text(kMsgClientUnreadable);
    m.log().error("%s by Client Id [%d].", reason.c_str(), clientId);
    return m.fail(reason);
  }
  KVSimSystemOS system;
  system.setFocus(KVPI_Focus::getFocus());
  if (system.lookupSystemOS(static_cast<unsigned long>(osId))) {
    osType = system.getOSId();
    return true;
  }
  // An inventory that could not be read would run the tool as if the
  // client had no operating system: the move stops instead.
  if (system.readFailed()) {
    m.log().error("%s by Client Id [%d] and os Id [%d]: the inventory could not be read.",
                  m.text(kMsgOsNotFound).c_str(), clientId, osId);
    return m.fail(m.text(kMsgOsNotFound));
  }
  // No row for the id: the move goes on with the type the look-up gives
  // (none), logged when the client names no operating system at all.
  if (osId == 0)
    m.log().error("%s by Client Id [%d] and os Id [%d].", m.text(kMsgOsNotFound).c_str(), clientId, osId);
  osType = system.getOSId();
  return true;
}

int runTool(int osType, const mm::effects::Command& command, int clientId) {
  return EvExternal(0).ExecMoveDir(osType, command, false, clientId, nullptr);
}

// "-op updateicl" for the access path's folder SOURCE, run on CLIENTID;
// with the access path's credentials when WITHCREDENTIALS.
int updateIcl(Move& m, const Partition& p, const std::string& source, int clientId, int osType, bool withCredentials) {
  const std::string id = std::to_string(p.accessPathId);
  mm::effects::Command command("MoveDir");
  command.option("-op").option("updateicl").option("-ict").option(kIndexCacheType);
  command.optionWithArgument("-src").path(source).option("-srcapid").value(id).option("-apathid").value(id);
  if (m.diskPerformance != 0) command.option("-diskPerf").value(std::to_string(m.diskPerformance));
  if (withCredentials)
    mm::mediaagentcontrol::addCredentials(command, "-srcusr", "-srcpwd", p.current.userName, p.current.password);
  return runTool(osType, command, clientId);
}

// The text of a failed ICL update whose result is the message id RESULT.
std::string iclFailureText(Move& m, const Partition& p, int result) {
  if (result != kNoLabelYet) return m.text(static_cast<unsigned int>(result));
  MMDebug debug;
  IDXAccessPathDB paths(debug);
  IdxAccessPath_t row{};
  if (paths.getInfo(p.accessPathId, row) != 0) return lastErrorText(paths);
  return m.text(kMsgNoLabelAtPath, std::string(row.Path));
}

// Writes PATH to the access path with its user name and password null
// (left as stored when it holds none); false (after M.fail and the event)
// when it cannot be written.
bool writePath(Move& m, Partition& p, const char* path) {
  MMDebug debug;
  IDXAccessPathDB paths(debug);
  const bool clearsCredentials = p.current.userName[0] != '\0' || p.current.password[0] != '\0';
  const int rc = clearsCredentials ? paths.updateAccessPathAndCredentials(p.accessPathId, path, nullptr, nullptr)
                                   : paths.updateAccessPath(p.accessPathId, path);
  if (rc == 0) {
    p.writtenPath = path;
    return true;
  }
  const std::string reason = lastErrorText(paths);
  m.log().error("Update Index Access Path [%d] Path and User Info failed. Error:[%s].", p.accessPathId, reason.c_str());
  raiseMoveEvent(p.current.clientId, {p.newPath, reason});
  return m.fail(reason);
}

// Sets the hosts of the access path (to PATHHOST) and of the partition (to
// PARTITIONHOST) in one transaction.  With ONLYFROM non-zero (a put-back),
// each host is written only while it is ONLYFROM, the host the move wrote:
// one another writer changed since stays.  On a failure REASON holds the
// text and WHICH the host write that failed (0 the access path, 1 the
// partition, 2 the commit).
bool setHosts(int storeId, int partitionId, int accessPathId, int pathHost, int partitionHost, int onlyFrom,
              std::string& reason, int& which) {
  MMDebug debug;
  DBtran tran(false);
  if (const int rc = tran.startTran()) {
    reason = tran.getErrorStr(rc);
    which = 2;
    return false;
  }
  IDXAccessPathDB paths(debug);
  bool pathHostOurs = true;
  if (onlyFrom != 0) {
    IdxAccessPath_t row{};
    if (paths.getInfo(accessPathId, row, &tran) != 0) {
      reason = lastErrorText(paths);
      which = 0;
      tran.rollbackTran();
      return false;
    }
    pathHostOurs = row.ClientId == onlyFrom;
  }
  if (pathHostOurs && paths.updateAccessPathHostId(accessPathId, pathHost, &tran) != 0) {
    reason = lastErrorText(paths);
    which = 0;
    tran.rollbackTran();
    return false;
  }
  IDXSIDBSubStoreDB partitions(debug);
  bool partitionHostOurs = true;
  if (onlyFrom != 0) {
    IdxSIDBSubStore_t row{};
    if (partitions.getInfo(storeId, partitionId, 0, row, &tran) != 0) {
      reason = lastErrorText(partitions);
      which = 1;
      tran.rollbackTran();
      return false;
    }
    partitionHostOurs = row.ClientId == onlyFrom;
  }
  if (partitionHostOurs && partitions.setHostClientId(storeId, partitionId, partitionHost, &tran) != 0) {
    reason = lastErrorText(partitions);
    which = 1;
    tran.rollbackTran();
    return false;
  }
  if (const int rc = tran.commitTran(false)) {
    reason = tran.getErrorStr(rc);
    which = 2;
    return false;
  }
  return true;
}

// Puts SOURCE back as the access path's path while it still holds MOVED,
// the path the move wrote, with USERNAME and PASSWORD (sealed), the
// credentials it had before the move, while they are still null as the
// move wrote them; a path or credentials another writer committed since
// stay.  Without credentials before the move (both empty) only the path
// goes back: the move left the credential columns as they were.  0, or the
// error code with REASON.  STANDING, when given, gets the path the access
// path holds once it succeeded: SOURCE, or the path another writer stored.
int putPathBack(int accessPathId, const char* moved, const char* source, const char* userName, const char* password,
                std::string& reason, std::string* standing = nullptr) {
  MMDebug debug;
  DBtran tran(false);
  if (const int rc = tran.startTran()) {
    reason = tran.getErrorStr(rc);
    return rc;
  }
  IDXAccessPathDB paths(debug);
  IdxAccessPath_t row{};
  int rc = paths.getInfo(accessPathId, row, &tran);
  const bool ours = rc == 0 && std::string(row.Path) == moved;
  if (ours) {
    const bool hadCredentials = userName[0] != '\0' || password[0] != '\0';
    const bool credentialsAsMoved = row.Username[0] == '\0' && row.Password[0] == '\0';
    rc = hadCredentials && credentialsAsMoved
             ? paths.updateAccessPathAndCredentials(accessPathId, source, userName, password, &tran)
             : paths.updateAccessPath(accessPathId, source, &tran);
  }
  if (rc != 0) {
    reason = lastErrorText(paths);
    tran.rollbackTran();
    return rc;
  }
  if (const int commit = tran.commitTran(false)) {
    reason = tran.getErrorStr(commit);
    return commit;
  }
  if (standing != nullptr) *standing = ours ? source : row.Path;
  return 0;
}

// Where a partition's put-back writes it back to: the access path's path
// (with its credentials) and, when the move changed its media agent, the
// hosts, each only while it still holds what the move wrote.
struct PartitionBack {
  int storeId = 0;
  int partitionId = 0;
  int accessPathId = 0;
  std::string moved;   // the path the move wrote
  std::string source;  // the path before the move
  std::string userName;
  std::string password;  // sealed, as stored
  int pathHost = 0;       // the hosts before the move
  int partitionHost = 0;
  int target = 0;  // the media agent the move wrote; 0 when it stayed

  int write(std::string& error) const {
    if (const int rc =
            putPathBack(accessPathId, moved.c_str(), source.c_str(), userName.c_str(), password.c_str(), error))
      return rc;
    int which = 0;
    if (target != 0 && !setHosts(storeId, partitionId, accessPathId, pathHost, partitionHost, target, error, which))
      return -1;
    return 0;
  }
};

// Hands the frame the put-back of partition P, whose move (the path it
// wrote, the hosts when its media agent changes) the ICL update's call is
// about to keep: the frame puts it back unless the move stands as done.
mm::request::PutBack holdPartitionPutBack(Move& m, const Partition& p) {
  const bool agentChanges = p.row.ClientId != p.targetClientId;
  PartitionBack back;
  back.storeId = m.storeId;
  back.partitionId = p.id;
  back.accessPathId = p.accessPathId;
  back.moved = p.writtenPath;
  back.source = p.current.path;
  back.userName = p.current.userName;
  back.password = p.current.password;
  back.pathHost = p.current.clientId;
  back.partitionHost = p.row.ClientId;
  back.target = agentChanges ? p.targetClientId : 0;
  const std::string before =
      agentChanges ? m.text(kMsgBackAtOn, std::string(p.current.path), clientName(p.current.clientId))
                   : m.text(kMsgBackAt, std::string(p.current.path));
  const std::string stays = agentChanges ? m.text(kMsgStaysAtOn, p.writtenPath, clientName(p.targetClientId))
                                         : m.text(kMsgStaysAt, p.writtenPath);
  return mm::request::holdPutBack(m.responder.identity(),
                                  {kEntityStore, m.storeId, m.text(kMsgPartitionAccessPath, p.id)}, before, stays,
                                  [back](std::string& error) { return back.write(error); });
}

// A failed ICL update of P (the tool's RESULT on CLIENTID): logged,
// reported to the partition's current host, and the move failed with its
// text (false).  The partition's put-back stays held: the frame puts it
// back.
bool iclFailed(Move& m, const Partition& p, int result, int clientId) {
  std::string failure;
  if (result == kNotRun) {
    m.log().error("Execution of MoveDir to update the ICL failed");
    failure = m.text(kMsgIclNotUpdated, clientName(clientId));
  } else {
    failure = iclFailureText(m, p, result);
    m.log().error("Execution of MoveDir returned the following error: %s", failure.c_str());
  }
  raiseMoveEvent(p.current.clientId, {p.newPath, failure});
  return m.fail(failure);
}

bool handOver(Move& m, const Partition& p, const std::string& destination, int destinationClient,
              mm::request::PutBack back);

// Step 7: the partition moves to another media agent.
bool moveToAgent(Move& m, Partition& p) {
  if (m.mode == kModeNoData) return m.fail(m.text(kMsgDataMustMove, std::string(p.current.path), p.newPath));
  if (!writePath(m, p, p.newPath.c_str())) return false;
  std::string reason;
  int which = 0;
  if (!setHosts(m.storeId, p.id, p.accessPathId, p.targetClientId, p.targetClientId, 0, reason, which)) {
    // The path written above goes back with the request's failure: no
    // outside call came between.
    if (which == 1) {
      m.log().error("Update substore [%d] with hostClientId [%d] Info failed. Error:[%s].", p.id, p.targetClientId,
                    reason.c_str());
      raiseMoveEvent(p.targetClientId, {reason});
    } else {
      m.log().error("Update Index Access Path [%d] Path and User Info failed. Error:[%s].", p.accessPathId,
                    reason.c_str());
      raiseMoveEvent(p.current.clientId, {p.newPath, reason});
    }
    return m.fail(reason);
  }
  const std::string source = withoutTrailingSlash(p.current.path);
  mm::request::PutBack back = holdPartitionPutBack(m, p);
  const int result = updateIcl(m, p, source, p.targetClientId, p.osType, false);
  if (toolFailed(result)) return iclFailed(m, p, result, p.targetClientId);
  if (m.mode != kModeCopy) {
    back.release();
    return true;
  }
  return handOver(m, p, p.newPath, p.targetClientId, back);
}

// The access path again after the index cache look-up (a tool run, which
// committed the request's writes): what is written and put back rests on
// its state now.  An access path whose host or index cache changed since
// the tool was asked no longer fits its answer: refused.  False after
// M.fail.
bool readAgainAfterLookUp(Move& m, Partition& p) {
  MMIndexAccessInfo now;
  KVMMIdxInfo index;
  if (index.getIndexAccessPathInfo(p.accessPathId, now) != 0) {
    const std::string reason = lastErrorText(index);
    m.log().error("Lookup information for Index Access Path [%d] failed. Error: [%s]", p.accessPathId, reason.c_str());
    return m.fail(reason);
  }
  if (now.clientId != p.current.clientId || now.cacheId != p.current.cacheId) {
    m.log().error("Access path [%d] changed host or index cache while its destination was looked at; refused.",
                  p.accessPathId);
    return m.fail(m.text(kMsgIncorrectParameter));
  }
  p.current = now;
  return true;
}

// Step 8: the partition stays on its media agent and moves to another
// folder.
bool moveInPlace(Move& m, Partition& p) {
  if (p.newPath == p.current.path) return true;
  KVClient host(p.current.clientId);
  if (!osTypeOf(m, host, p.current.clientId, p.osType)) return false;
  const std::string destination = withoutTrailingSlash(p.newPath);
  mm::effects::Command ask("MoveDir");
  ask.option("-op").option("getcacheid").optionWithArgument("-dst").path(destination);
  ask.option("-icid").value(std::to_string(p.current.cacheId));
  const int found = runTool(p.osType, ask, p.current.clientId);
  if (!readAgainAfterLookUp(m, p)) return false;
  if (p.newPath == p.current.path) return true;
  const std::string source = withoutTrailingSlash(p.current.path);
  if (found == kNoIndexCache || found == kNoLabelYet) {
    if (m.mode == kModeNoData) return m.fail(m.text(kMsgDataMustMove, std::string(p.current.path), p.newPath));
    if (!writePath(m, p, destination.c_str())) return false;
    mm::request::PutBack back = holdPartitionPutBack(m, p);
    const int result = updateIcl(m, p, source, p.current.clientId, p.osType, false);
    if (toolFailed(result)) return iclFailed(m, p, result, p.current.clientId);
    if (m.mode != kModeCopy) {
      back.release();
      return true;
    }
    return handOver(m, p, "", 0, back);
  }
  if (found == kNotRun) {
    const std::string failure = m.text(kMsgCacheIdNotRead);
    m.log().error("Execution of MoveDir to get Index Cache ID in specified location failed. Error: [%s]",
                  failure.c_str());
    raiseMoveEvent(p.current.clientId, {p.newPath, failure});
    return m.fail(failure);
  }
  if (toolFailed(found)) {
    const std::string failure = m.text(static_cast<unsigned int>(found));
    m.log().error("MoveDir returned the following error: [%s]", failure.c_str());
    raiseMoveEvent(p.current.clientId, {p.newPath, failure});
    return m.fail(failure);
  }
  if (found != p.current.cacheId) {
    const std::string failure = m.text(kMsgOtherIndexCache, p.newPath);
    m.log().error("%s", failure.c_str());
    raiseMoveEvent(p.current.clientId, {p.newPath, failure});
    return m.fail(failure);
  }
  // The destination already holds this partition's index cache.
  if (!writePath(m, p, destination.c_str())) return false;
  mm::request::PutBack back = holdPartitionPutBack(m, p);
  const int result = updateIcl(m, p, source, p.current.clientId, p.osType, true);
  if (toolFailed(result)) return iclFailed(m, p, result, p.current.clientId);
  back.release();
  m.log().error("Access path [%d] has changed path from [%s] to [%s] without moving data.", p.accessPathId,
                p.current.path, destination.c_str());
  return true;
}

// Steps 6 to 9 for one partition of the media agent TARGETCLIENT.
// The media agents partition P lies on as stored (its own host and its
// access path's) are changed and acted on by its move, as much as the
// target: the user must manage each, asked where the request names none of
// them.  False after M.fail.
bool sourceAgentsAllowed(Move& m, const Partition& p) {
  EvSecurityCheck check(m.responder.identity().sequence);
  const long domain = static_cast<long>(check.getLocalDomionId());
  for (const int agent : {p.row.ClientId, p.current.clientId}) {
    if (agent == 0 || agent == p.targetClientId) continue;
    if (const mm::request::Refusal refused =
            EvMediaMgr::mediaAgentManageRefusal(check, m.responder.identity(), domain, agent)) {
      m.log().error("%s", refused.text().c_str());
      return m.fail(refused.text());
    }
  }
  return true;
}

bool movePartition(Move& m, int targetClient, const VLMessageBase& record) {
  Partition p;
  p.id = static_cast<int>(record.getInt(1));
  p.targetClientId = targetClient;
  const VLMessageBase* path = record.findObject(2);
  p.accessPathId = path != nullptr ? static_cast<int>(path->getInt(1)) : 0;
  p.newPath = path != nullptr ? path->getText(8) : "";
  MMDebug debug;
  IDXSIDBSubStoreDB partitions(debug);
  if (partitions.getInfo(m.storeId, p.id, m.storeDomion, p.row, nullptr) != 0) {
    m.log().error("Operation [OPERATION_UPDATE_ACCESS_PATH] parameter error. No substore Info.");
    return m.fail(m.text(kMsgIncorrectParameter));
  }
  if (p.row.IdxAccessPathId != p.accessPathId) {
    // Another access path than the partition's would be rewritten.
    m.log().error("Access path [%d] is not the one of substore [%d] of store [%d]; refused.", p.accessPathId, p.id,
                  m.storeId);
    return m.fail(m.text(kMsgIncorrectParameter));
  }
  if (p.newPath.empty()) {
    m.log().error("Operation [OPERATION_UPDATE_ACCESS_PATH] parameter error. No access path Info.");
    return m.fail(m.text(kMsgIncorrectParameter));
  }
  // The target's client is read whether or not the partition changes media
  // agent; one that stays is then asked of the access path's host (step 8).
  KVClient target(m.requestDomion, targetClient);
  if (!osTypeOf(m, target, targetClient, p.osType)) return false;
  const bool agentChanges = p.row.ClientId != targetClient;
  KVMMIdxInfo index;
  if (index.getIndexAccessPathInfo(p.accessPathId, p.current) != 0) {
    const std::string reason = lastErrorText(index);
    m.log().error("Lookup information for Index Access Path [%d] failed. Error: [%s]", p.accessPathId, reason.c_str());
    return m.fail(reason);
  }
  if (!sourceAgentsAllowed(m, p)) return false;
  return agentChanges ? moveToAgent(m, p) : moveInPlace(m, p);
}

// The copy JOB of a request that was stopped before it could hand it to a
// worker (a stopped request hands its workers no more work: KvThreadPool):
// its partition, whose new place was kept without its data, is put back by
// the frame (its put-back stays held).  False after M.fail.
bool keptFromWorker(Move& m, const SIDBCopyJob& job) {
  m.log().error("The copy of substore [%d] was not handed to a worker: the request was stopped.", job.partitionId);
  return m.fail(m.text(kMsgIclNotUpdated, clientName(job.sourceClientId)));
}

// The clearing of the copy flag of store STOREID that this request set,
// the store read again (its other flags stay as they are then): 0, or the
// error code with ERROR.
int clearCopyFlag(int storeId, std::string& error) {
  MMDebug debug;
  IDXSIDBStoreDB stores(debug);
  IdxSIDBStore_t store{};
  if (const int rc = stores.getInfo(storeId, store, nullptr)) {
    error = lastErrorText(stores);
    return rc;
  }
  if ((store.flags & kStoreCopying) == 0) return 0;
  if (const int rc = stores.setFlagsForSIDBStore(storeId, store.flags & ~kStoreCopying)) {
    error = lastErrorText(stores);
    return rc;
  }
  return 0;
}

// Steps 1 to 3 of handing a copy to a worker; BACK is the partition's
// put-back, held by the request until the worker copied it or put it back
// itself (settleCopies).  A hand-over that fails leaves it held.
bool handOver(Move& m, const Partition& p, const std::string& destination, int destinationClient,
              mm::request::PutBack back) {
  SIDBCopyJob& job = m.jobs[m.handed];
  job = SIDBCopyJob{};
  std::strncpy(job.sourcePath, withoutTrailingSlash(p.current.path).c_str(), kPathSize - 1);
  std::strncpy(job.destinationPath, destination.c_str(), kPathSize - 1);
  std::strncpy(job.movedPath, p.writtenPath.c_str(), kPathSize - 1);
  std::memcpy(job.userName, p.current.userName, sizeof job.userName);
  std::memcpy(job.password, p.current.password, sizeof job.password);
  job.accessPathId = p.accessPathId;
  job.sourceClientId = p.current.clientId;
  job.destinationClientId = destinationClient;
  job.osType = p.osType;
  job.storeId = m.storeId;
  job.partitionId = p.id;
  MMDebug debug;
  IDXSIDBStoreDB stores(debug);
  IdxSIDBStore_t store{};
  if (stores.getInfo(m.storeId, store, nullptr) != 0) {
    const std::string reason = lastErrorText(stores);
    m.log().error("Failed to get info for Store [%d] . Error:[%s].", m.storeId, reason.c_str());
    raiseMoveEvent(p.current.clientId, {p.newPath, reason});
    return m.fail(reason);
  }
  // The read above took the request's turn back after its tool call, asking
  // its rights again: a request stopped there sets no flag and hands nothing.
  if (!mm::db::rightsWithdrawn().empty()) return keptFromWorker(m, job);
  const bool setsFlag = (store.flags & kStoreCopying) == 0;
  if (setsFlag && stores.setFlagsForSIDBStore(m.storeId, store.flags | kStoreCopying) != 0) {
    const std::string reason = lastErrorText(stores);
    m.log().error("Failed to set flags for store [%d]. Error:[%s].", m.storeId, reason.c_str());
    raiseMoveEvent(p.current.clientId, {p.newPath, reason});
    return m.fail(reason);
  }
  // A worker writes on a connection of its own (a failed copy puts its
  // partition back): the store's copy flag and the partition's move are
  // committed before it starts, so that its writes neither wait for the
  // request's transaction nor depend on rows it has not committed.
  if (mm::request::commitPoint(m.log(), "a copy worker puts its partition back on a connection of its own") != 0) {
    const std::string reason = m.text(kMsgIclNotUpdated, clientName(job.sourceClientId));
    raiseMoveEvent(p.current.clientId, {p.newPath, reason});
    return m.fail(reason);
  }
  // The flag set for this copy is cleared by a failure before a worker takes one.
  if (setsFlag) {
    const int storeId = m.storeId;
    m.flagBack = mm::request::holdPutBack(
        m.responder.identity(), {kEntityStore, storeId, m.text(kMsgStoreCopyMark, storeId), mm::request::PutBackUnit::Kind::Mark},
        m.text(kMsgCleared), m.text(kMsgStaysSet), [storeId](std::string& error) { return clearCopyFlag(storeId, error); });
  }
  // The hand-over asks the request's rights again (the commit point let
  // others in): a request stopped there hands nothing.
  int thread = m.pool.doWork(&EvMediaMgr::EvSubmitSIDBCopy, &job);
  if (thread == -1 && mm::db::rightsWithdrawn().empty()) {
    m.log().error("Waiting to start threads for DDB Copy operation.");
    awaitWorkers(m, false);
    thread = m.pool.doWork(&EvMediaMgr::EvSubmitSIDBCopy, &job);
  }
  if (thread == -1 && !mm::db::rightsWithdrawn().empty()) return keptFromWorker(m, job);
  if (thread == -1) {
    // Never run: the partition goes back to where its data is (the frame
    // puts it back), and the request answers the failure.
    const std::string reason = m.text(kMsgIclNotUpdated, clientName(job.sourceClientId));
    m.log().error("The copy of substore [%d] could not be handed to a worker.", p.id);
    raiseMoveEvent(p.current.clientId, {p.newPath, reason});
    return m.fail(reason);
  }
  m.copied[m.handed] = back;
  ++m.handed;
  m.workersMayRun = true;
  // Once a copy was handed the flag stays set, whatever follows: a flag this
  // request set is named by every later failure reply.
  if (m.flagBack.held())
    mm::request::sayWhatStaysOnFailure("store copy mark", m.text(kMsgCopyMarkStays, m.storeId));
  m.flagBack.release();
  m.log().debugLvl(0, "ThreadId is [%d]", thread);
  return true;
}

// The checks made before anything changes; false after M.fail.
bool checkRequest(Move& m) {
  if (const mm::request::Refusal refused =
          mm::dedupconfig::mediaAgentsRefusal(m.responder.identity(), m.request, false, m.log()))
    return m.fail(refused.text());
  MMDebug debug;
  IDXSIDBStoreDB stores(debug);
  bool linked = false;
  if (stores.isStoreOfCopy(m.storeId, m.copyId, linked, nullptr) != 0 || !linked) {
    m.log().error("Store [%d] is not a store of copy [%d]; refused.", m.storeId, m.copyId);
    return m.fail(m.text(kMsgIncorrectParameter));
  }
  // The right on the store was found through its copy: the frame asks it
  // again on the copy the store is a store of when the request takes the
  // turn back after a tool run.
  mm::dedupmaintenance::rememberStoreCopy(m.responder.identity(), m.storeId,
                                          static_cast<unsigned long>(m.requestDomion));
  MMResourceDB resources(debug);
  bool reserved = false;
  if (resources.isStoreReserved(m.storeId, reserved, nullptr) != 0) {
    m.log().error("Could not find out if there are any reservations for SIDBStoreId %d", m.storeId);
    return m.fail(m.text(kMsgReservationUnknown));
  }
  if (reserved) {
    m.log().error("Operation [OPERATION_UPDATE_ACCESS_PATH] is not allowed while the store is in use.");
    return m.fail(m.text(kMsgStoreInUse));
  }
  const VLMessageBase* config = m.request.findObject(9);
  const MessageList* agents = config != nullptr ? config->findList(2) : nullptr;
  if (agents == nullptr || agents->empty()) {
    m.log().error("Operation [OPERATION_UPDATE_ACCESS_PATH] parameter error. No MA Info list.");
    return m.fail(m.text(kMsgIncorrectParameter));
  }
  int partitionCount = 0;
  for (const VLMessageBase& agent : *agents) {
    const MessageList* partitions = agent.findList(6);
    if (partitions == nullptr) continue;
    for (const VLMessageBase& partition : *partitions) {
      ++partitionCount;
      const VLMessageBase* path = partition.findObject(2);
      if (path != nullptr && path->getText(8).size() >= kPathSize) {
        m.log().error("The new path of substore [%lld] is longer than %zu bytes; refused.",
                      static_cast<long long>(partition.getInt(1)), kPathSize - 1);
        return m.fail(m.text(kMsgIncorrectParameter));
      }
    }
  }
  if (m.mode == kModeCopy && partitionCount > kSlots) {
    m.log().error("A copying move takes at most %d substores, not %d; refused.", kSlots, partitionCount);
    return m.fail(m.text(kMsgIncorrectParameter));
  }
  return true;
}

// Once M's workers have all ended: the put-back of each partition handed
// to a worker is released as done when its copy succeeded, and as put back
// when its worker put it back itself; the others stay held (the frame puts
// them back).
void settleCopies(Move& m) {
  for (int i = 0; i < m.handed; ++i) {
    if (m.jobs[i].result == 0) {
      m.copied[i].release();
    } else if (m.jobs[i].putBack) {
      m.copied[i].releaseAsPutBack();
    }
  }
}

// Steps 4 and 5, and the completion.
bool move(Move& m) {
  if (!checkRequest(m)) return false;
  if (!m.pool.initThreadPool("DedupCopyData", 0xFFFFFFFF, 5, 5, 1)) {
    m.log().error("Failed to initialize the thread pool");
    return m.fail(m.text(kMsgPoolNotStarted));
  }
  for (const VLMessageBase& agent : *m.request.findObject(9)->findList(2)) {
    const VLMessageBase* who = agent.findObject(1);
    const int target = who != nullptr ? static_cast<int>(who->getInt(1)) : 0;
    const MessageList* partitions = agent.findList(6);
    if (partitions == nullptr || partitions->empty()) {
      m.log().error("Operation [OPERATION_UPDATE_ACCESS_PATH] parameter error. No SubStore list.");
      return m.fail(m.text(kMsgIncorrectParameter));
    }
    for (const VLMessageBase& partition : *partitions)
      if (!movePartition(m, target, partition)) return false;
  }
  // The store's flags are read again after the wait.
  awaitWorkers(m, true);
  settleCopies(m);
  for (int i = 0; i < m.handed; ++i) {
    const SIDBCopyJob& job = m.jobs[i];
    if (job.result == 0) continue;
    m.log().error("Could not perform copy operation for DDBs.ClientId[%d] AccessPathId[%d] Path[%s]",
                  job.sourceClientId, job.accessPathId, job.sourcePath);
    return m.fail(m.text(kMsgIclNotUpdated, clientName(job.sourceClientId)));
  }
  MMDebug debug;
  IDXSIDBStoreDB stores(debug);
  IdxSIDBStore_t store{};
  if (stores.getInfo(m.storeId, store, nullptr) != 0) {
    const std::string reason = lastErrorText(stores);
    m.log().error("Failed to get info for Store [%d] . Error:[%s].", m.storeId, reason.c_str());
    return m.fail(reason);
  }
  if (stores.setFlagsForSIDBStore(m.storeId, store.flags & ~kStoreCopying) != 0) {
    m.log().error("Failed to set flags for store [%d]. Error:[%s].", m.storeId, lastErrorText(stores).c_str());
    return m.fail("");
  }
  return true;
}

}  // namespace

long EvMediaMgr::onMsgAccesspathOperation(MessageInfo* /*info*/, EVGui::ParallelDedupConfigReq& request,
                                          std::string& text) {
  Move m(*this, request);
  mm::dedupconfig::setError(m.reply, 1, "");
  // A failed move is answered as failed: what it wrote since its last
  // commit point is undone before it waits for the workers still copying,
  // which need the write turn to put a partition back.  Every worker has
  // ended before the reply is written (a served move waited for them), and
  // before the frame puts back what they left: the failure's wording runs
  // the put-backs the request holds, and names what was put back and what
  // stays.
  const bool served = move(m);
  if (!served && m.workersMayRun)
    mm::request::undoToCommitPoint(m.log(), "a failed move waits for its copy workers");
  awaitWorkers(m, true);
  settleCopies(m);
  mm::dedupconfig::wordStop(m.responder, m.reply);
  const bool succeeded = mm::dedupconfig::errorCode(m.reply) != 0;
  if (!m.responder.answerSerialized(m.reply, text, !succeeded) && text.empty())
    m.log().error("Error [%d] return from EVGui::ParallelDedupControlResp::serialize.", -1);
  return succeeded ? 1 : 0;
}

namespace {

void awaitWorkers(Move& m, bool finalWait) {
  if (!m.workersMayRun) return;
  {
    const mm::db::OwnWorkersAwaited waiting;
    m.pool.waitForAllThreads(finalWait, true, true, -1);
  }
  m.workersMayRun = false;
}

}  // namespace

void* EvMediaMgr::EvSubmitSIDBCopy(void* record) {
  auto& job = *static_cast<SIDBCopyJob*>(record);
  // A worker that throws has not copied the data: its copy failed, and the
  // request puts back what the worker could not (job.putBack).
  try {
    copyOnWorker(job);
  } catch (const std::exception& e) {
    EvDebug("EvSubmitSIDBCopy")
        .error("The copy of substore [%d] ended with an exception: %s", job.partitionId, e.what());
    job.result = -1;
  } catch (...) {
    EvDebug("EvSubmitSIDBCopy").error("The copy of substore [%d] ended with an exception.", job.partitionId);
    job.result = -1;
  }
  // Nothing of the worker holds the database once its item has ended.
  mm::db::closeThreadConnections();
  return nullptr;
}

namespace {

void copyOnWorker(SIDBCopyJob& job) {
  EvDebug log("EvSubmitSIDBCopy");
  log.debugLvl(0, "entering thread to copy the DDB from src[%d, %s] to dest[%d, %s]", job.sourceClientId,
               job.sourcePath, job.destinationClientId, job.destinationPath);
  const std::string id = std::to_string(job.accessPathId);
  mm::effects::Command command("MoveDir");
  if (job.destinationClientId < 1) {
    command.option("-op").option("safecopy").option("-ict").option(kIndexCacheType);
    command.optionWithArgument("-src").path(job.sourcePath).option("-srcapid").value(id).option("-apathid").value(id);
  } else {
    std::string host;
    KVClient destination(job.destinationClientId);
    if (destination.getNetworkHostnameMangled(host, nullptr) != 0) {
      log.error("Error getting mangled hostName for clientId[%d]", job.destinationClientId);
      EvMediaMgr::rollbackChanges(&job);
      job.result = -1;
      return;
    }
    MMDebug debug;
    MMMiscDB clients(debug);
    APP_Client_t row{};
    if (clients.getClientInfo(job.destinationClientId, row, nullptr) != 0) {
      log.error(":%s:%d: Failed to get APP_Client HostInfo for host %d :%d:%s", __FILE__, __LINE__,
                job.destinationClientId, clients.getErrorCode(), lastErrorText(clients).c_str());
      EvMediaMgr::rollbackChanges(&job);
      job.result = -1;
      return;
    }
    command.option("-op").option("copydirma").option("-clid").value(std::to_string(job.sourceClientId));
    command.option("-dstMA").value(host).optionWithArgument("-path").path(job.destinationPath);
    command.optionWithArgument("-src").path(job.sourcePath).option("-ict").option(kIndexCacheType);
  }
  // A call that throws has not copied the data: it fails the copy as a
  // tool that did not run does.
  int result = kNotRun;
  try {
    result = runTool(job.osType, command, job.sourceClientId);
  } catch (const std::exception& e) {
    log.error("The directory move tool's call threw: %s", e.what());
  } catch (...) {
    log.error("The directory move tool's call threw.");
  }
  if (result == 0) {
    job.result = 0;
    return;
  }
  if (result == kNotRun) {
    log.error("Execution of MoveDir to perform a directory move failed.");
  } else {
    log.error("Execution of MoveDir returned the following error: [%d]", result);
  }
  EvMediaMgr::rollbackChanges(&job);
  job.result = -1;
}

}  // namespace

bool EvMediaMgr::rollbackChanges(void* record) {
  auto& job = *static_cast<SIDBCopyJob*>(record);
  EvDebug log("rollbackChanges");
  // The put-back restores only what the move wrote; a failed path write
  // is left to the request, which puts back what its workers could not.
  // The event names the path the access path holds after the put-back.
  std::string reason;
  std::string standing = job.sourcePath;
  const bool pathBack =
      putPathBack(job.accessPathId, job.movedPath, job.sourcePath, job.userName, job.password, reason, &standing) == 0;
  if (!pathBack)
    log.error("Rollback Index Access Path [%d] Path and User Info failed. Error:[%s].", job.accessPathId,
              reason.c_str());
  raiseMoveEvent(job.sourceClientId, {standing});
  if (job.destinationClientId < 1) {
    job.putBack = pathBack;
    return true;
  }
  int which = 0;
  if (setHosts(job.storeId, job.partitionId, job.accessPathId, job.sourceClientId, job.sourceClientId,
               job.destinationClientId, reason, which)) {
    job.putBack = pathBack;
    return true;
  }
  if (which == 1) {
    log.error("Update substore [%d] with hostClientId [%d] Info failed. Error:[%s].", job.partitionId,
              job.sourceClientId, reason.c_str());
    raiseMoveEvent(job.sourceClientId, {reason});
  } else {
    log.error("Update Index Access Path [%d] Path and User Info failed. Error:[%s].", job.accessPathId, reason.c_str());
    raiseMoveEvent(job.sourceClientId, {job.sourcePath, reason});
  }
  return false;
}
