// The "Add Record" job look-up and the engine's pruning request of
// DedupPruning.h.  A media agent below release 16 cannot take a pruning
// request: one such partition host stops the request before the engine is
// reached.
#include "gui_server/dedup/DedupPruning.h"

#include "Db/Tbl/JMJobInfo.h"
#include "platform/db/DBtable.h"
#include "platform/jobs/EvTask.h"
#include "platform/log/EvDebug.h"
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
constexpr int kLowestPruningControlRelease = 16;
constexpr int kEngineTimeoutSeconds = 3600;

}  // namespace

int findAddRecordJob(int storeId, int& jobId, std::string& error) {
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
  // code it would have returned in notTaken().
  CSIDBClientApi engine(nullptr);
  engine.IgnoreUnconnectableGroups(true);
  engine.SetResiliencyMode(false);
  const auto engineId = static_cast<unsigned int>(storeId);
  engine.InitializeByEngineId(engineId);
  if (const int rc = engine.notTaken()) {
    log.error("Pruning Control - Failed to initialize SIDB client for engine [%d], iRet[%d].", storeId, rc);
    return PruningRequest::kNotTaken;
  }
  engine.ConnectByEngineId(engineId, kEngineTimeoutSeconds);
  if (const int rc = engine.notTaken()) {
    log.error("Pruning Control - Failed to connect to SIDB Engine [%d], iRet[%d].", storeId, rc);
    return PruningRequest::kNotTaken;
  }
  engine.ControlPruningAndDVStat(enable ? 1 : 2, 0, kEngineTimeoutSeconds);
  if (const int rc = engine.notTaken()) {
    log.error(enable ? "Pruning Control - Failed to start active pruning for SIDB engine [%d], iRet[%d]."
                     : "Pruning Control - Failed to stop active pruning for SIDB engine [%d], iRet[%d].",
              storeId, rc);
    return PruningRequest::kNotTaken;
  }
  log.debugLvl(0,
               enable ? "Pruning Control - Pruning enable request sent to SIDB engine [%d]."
                      : "Pruning Control - Pruning disable request sent to SIDB engine [%d].",
               storeId);
  return PruningRequest::kSent;
}

}  // namespace mm::dedup
