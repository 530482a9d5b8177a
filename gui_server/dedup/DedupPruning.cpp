// The "Add Record" job look-up and the engine's pruning request of
// DedupPruning.h.  A media agent below release 16 cannot take a pruning
// request: one such partition host stops the request before the engine is
// reached.
//
// Each engine call lets other writers in (its commit ends the request's
// turn), so the store's pruning switch is read again in the turn before
// each of them: the engine is told only what the store says then.  A switch
// another console turned meanwhile (or a store gone) stops the request
// there (mm::db::stopRequest): no later engine call is made, and what the
// request committed before stays.
#include "gui_server/dedup/DedupPruning.h"

#include "Db/Tbl/JMJobInfo.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/db/DBtable.h"
#include "platform/db/DbResult.h"
#include "platform/db/RequestGrants.h"
#include "platform/db/TurnStamp.h"
#include "platform/jobs/EvTask.h"
#include "platform/log/EvDebug.h"
#include "platform/mmdb/IDXSIDBStoreDB.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/mmdb/MMHostDB.h"
#include "platform/policy/CSIDBClientApi.h"

namespace mm::dedup {
namespace {

// Job options and values of the "Add Record" phase of a reconstruction.
constexpr int kOptionAddRecordPhase = 93390483;
constexpr int kAddRecordBit = 1;
constexpr int kReconstructionPhaseAddRecord = 2;
constexpr long kStoreDomion = 2;

constexpr int kFlagEngineRunning = 0x1000;
constexpr int kFlagPruningEnabled = 0x20000000;
constexpr int kLowestPruningControlRelease = 16;
constexpr int kEngineTimeoutSeconds = 3600;
// Why a request stops when the switch it was to send changed meanwhile:
// the store id.
constexpr unsigned long kMsgSwitchChanged = 0x230007cb;

// The store's pruning switch as the engine is to be told it, read again
// in the turn under way whenever a turn ended since the last reading.
class StoredSwitch {
 public:
  StoredSwitch(EvDebug& log, int storeId, bool enable) : log_(log), storeId_(storeId), enable_(enable) {}

  // Whether the engine may be told now: kSent when the switch stored is
  // still ENABLE; kStopped when another writer turned it (or removed the
  // store), the request then stopped here; when it cannot be read, kFailed
  // before the first engine call (the caller's change is still undone with
  // its failure), kUnread after one (what the call committed stays).  A
  // request the frame stopped as this read took the turn back (a right
  // withdrawn meanwhile) is left to the call, which the stop refuses.
  PruningRequest stillHolds() {
    if (read_.current()) return PruningRequest::kSent;
    MMDebug debug;
    IdxSIDBStore_t store{};
    const int rc = IDXSIDBStoreDB(debug).getInfo(storeId_, store, nullptr);
    if (!mm::db::rightsWithdrawn().empty()) return PruningRequest::kSent;
    if (rc != mm::db::kOk && rc != mm::db::kNoData) {
      log_.error("Pruning Control - The pruning switch of store [%d] could not be read: the engine is not asked.",
                 storeId_);
      return readBefore_ ? PruningRequest::kUnread : PruningRequest::kFailed;
    }
    if (rc == mm::db::kNoData || ((store.flags & kFlagPruningEnabled) != 0) != enable_) {
      const std::string why = mm::request::locText(kMsgSwitchChanged, 0, storeId_);
      log_.error("Pruning Control - %s", why.c_str());
      mm::db::stopRequest(why);
      return PruningRequest::kStopped;
    }
    read_.stamp();
    readBefore_ = true;
    return PruningRequest::kSent;
  }

 private:
  EvDebug& log_;
  const int storeId_;
  const bool enable_;
  mm::db::TurnStamp read_;
  bool readBefore_ = false;
};

// What a call the engine did not take ends the request as: kStopped when
// the request was stopped, so that the call was not made; else kNotTaken.
PruningRequest whenNotTaken() {
  return mm::db::rightsWithdrawn().empty() ? PruningRequest::kNotTaken : PruningRequest::kStopped;
}

}  // namespace

int findAddRecordJob(int storeId, long long& jobId, std::string& error) {
  JMJobInfo jobs(nullptr);
  jobs.setIsolationType(4);
  jobs.setTop(1);
  int rc = jobs.setWhere(
      "jobId IN (SELECT S.jobId FROM TM_JobOptions S WITH (NOLOCK), TM_JobOptions F WITH (NOLOCK)  WHERE "
      "S.optionId = %d AND S.value = %d AND S.JobId = F.JobId AND  F.optionId = %d AND (F.value & %d) > 0 ) AND "
      "domionId = %ld AND opType = %d AND state NOT IN (%d,%d) AND currentPhase = %d",
      static_cast<int>(EvTask::kOptionStore), storeId, kOptionAddRecordPhase, kAddRecordBit, kStoreDomion,
      EvTask::kJobTypeDedupReconstruction, 5, 2, kReconstructionPhaseAddRecord);
  if (rc == 0) rc = getOneRow(&jobs, false, -1, 0);
  if (rc == 0) jobId = jobs.getDataPtr()->jobId;
  if (rc != 0 && rc != 100) error = jobs.getErrorStr(rc);
  return rc;
}

PruningRequest requestPruning(EvDebug& log, int storeId, int domionId, bool enable) {
  MMDebug debug;
  IDXSIDBSubStoreDB partitions(debug);
  IdxSIDBSubStore_t* list = nullptr;
  int count = 0;
  if (partitions.getListBySIDBStoreId(storeId, domionId, list, count, nullptr) != 0) {
    log.error("Pruning Control - Failed to get sub store list from DB for storeId [%d].", storeId);
    return PruningRequest::kFailed;
  }
  bool running = false;
  bool supported = true;
  bool read = true;
  MMHostDB hosts(debug);
  for (int i = 0; i < count && supported && read; ++i) {
    MMGetMediaAgentInfo_t agent;
    if (hosts.getMediaAgentInfo(nullptr, list[i].ClientId, agent, nullptr) != 0) {
      log.error("Pruning Control - Failed to get media agent information from DB for clientId [%d].", list[i].ClientId);
      read = false;
    } else if (agent.ReleaseId < kLowestPruningControlRelease) {
      log.debugLvl(0,
                   "Pruning Control - The DDB MediaAgent[%d] version[Release Id - %d] does not support processing "
                   "start or stop ongoing pruning request. DDB MA should at least be at release 11.0[Release Id - %d].",
                   list[i].ClientId, agent.ReleaseId, kLowestPruningControlRelease);
      supported = false;
    } else if ((list[i].flags & kFlagEngineRunning) != 0) {
      running = true;
    }
  }
  IDXSIDBSubStoreDB::DeleteList(list);
  if (!read) return PruningRequest::kFailed;
  if (!supported) return PruningRequest::kNotSupported;
  if (!running) {
    log.error("Pruning Control - SIDB engine [%d] is not running to start or stop active pruning.", storeId);
    return PruningRequest::kNotRunning;
  }
  // Each call only informs: one the engine did not take returns 0 with the
  // code it would have returned in notTaken().  Before each, the switch as
  // stored then.
  StoredSwitch stored(log, storeId, enable);
  CSIDBClientApi engine(nullptr);
  engine.IgnoreUnconnectableGroups(true);
  engine.SetResiliencyMode(false);
  const auto engineId = static_cast<unsigned int>(storeId);
  if (const PruningRequest holds = stored.stillHolds(); holds != PruningRequest::kSent) return holds;
  engine.InitializeByEngineId(engineId);
  if (const int rc = engine.notTaken()) {
    log.error("Pruning Control - Failed to initialize SIDB client for engine [%d], iRet[%d].", storeId, rc);
    return whenNotTaken();
  }
  if (const PruningRequest holds = stored.stillHolds(); holds != PruningRequest::kSent) return holds;
  engine.ConnectByEngineId(engineId, kEngineTimeoutSeconds);
  if (const int rc = engine.notTaken()) {
    log.error("Pruning Control - Failed to connect to SIDB Engine [%d], iRet[%d].", storeId, rc);
    return whenNotTaken();
  }
  if (const PruningRequest holds = stored.stillHolds(); holds != PruningRequest::kSent) return holds;
  engine.ControlPruningAndDVStat(enable ? 1 : 2, 0, kEngineTimeoutSeconds);
  if (const int rc = engine.notTaken()) {
    log.error(enable ? "Pruning Control - Failed to start active pruning for SIDB engine [%d], iRet[%d]."
                     : "Pruning Control - Failed to stop active pruning for SIDB engine [%d], iRet[%d].",
              storeId, rc);
    return whenNotTaken();
  }
  log.debugLvl(0,
               enable ? "Pruning Control - Pruning enable request sent to SIDB engine [%d]."
                      : "Pruning Control - Pruning disable request sent to SIDB engine [%d].",
               storeId);
  return PruningRequest::kSent;
}

}  // namespace mm::dedup
