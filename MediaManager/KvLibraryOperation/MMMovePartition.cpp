// MMMovePartition: the partition move checks over the substore, access path
// and transfer stream tables and the media agent packages.
#include "MediaManager/KvLibraryOperation/MMMovePartition.h"

#include "Db/Proc/MM_DDBMoveCheckISBackupOrAuxCopyRunning.h"
#include "Db/Tbl/IdxAccessPath.h"
#include "Db/Tbl/MMSIDBSubStoreToTransferStream.h"
#include "Db/Tbl/SimInstalledPackages.h"
#include "platform/db/DbResult.h"
#include "platform/mmdb/IDXSIDBSubStoreDB.h"
#include "platform/mmdb/MMConfigsDB.h"
#include "platform/mmdb/MMHostDB.h"

namespace {

// The package queries accept either id, so a media agent with one or the other installed is found.
constexpr int kMediaAgentPackage = 51;
constexpr int kMediaAgentPackageNew = 1301;
constexpr int kRelease11 = 16;
constexpr int kInMemoryStoreFlag = 0x2000;

// True when release RELEASE at service pack SP is past release 16 at
// service pack LIMIT.
bool pastServicePack(int release, int sp, int limit) { return release > kRelease11 || (release == kRelease11 && sp > limit); }

}  // namespace

MMMovePartition::MMMovePartition(MMDebug& debug, long long jobId) : MMMoveJob(debug, jobId, kOperationType) {}

// The ids are added to what the caller's set already holds, and an id returned twice is kept once.
// If a read fails partway, the ids inserted before it stay in the set although the result is 261.
int MMMovePartition::getRunningJobsByStoreId(int storeId, std::set<long long>& jobs) {
  MM_DDBMoveCheckISBackupOrAuxCopyRunning running(nullptr);
  running.setIsolationType(4);
  running.setValues(storeId, 1, 1);
  int code = mm::db::kOk;
  for (int state = 0; (code = getNextRow(&running, &state, -1, 0)) == mm::db::kOk;) {
    jobs.insert(running.getDataPtr()->JobId);
  }
  // kNoData is the normal end of the rows, also when there were none.
  if (code == mm::db::kNoData) return kOk;
  m_debug.DebugMM(-1, 0, "getRunningJobsByStoreId", m_jobId, -1,
                  "Failed to check if backup or auxcopy running for store[%d]", storeId);
  return kDbFailure;
}

// The check runs in three steps: replace virtual media agents by their active physical machines,
// read the service pack of each, then apply the rules from the narrow in-memory one to the general
// limits. The order matters, as the packages are looked up under the physical ids and the first
// rule that matches decides the code.
int MMMovePartition::checkForMACompatibilityForMovePartitionJob(int sourceClientId, int targetClientId,
                                                                bool configOnly, int sourceReleaseId,
                                                                int targetReleaseId, int storeVersion,
                                                                int storeFlags) {
  static const char kTag[] = "checkForMACompatibilityForMovePartitionJob";
  MMHostDB hosts(m_debug);
  // The pointers lead to the by-value parameters, so replacing a virtual id here changes the id
  // used by the queries and messages below, but not the caller's variable.
  for (int* client : {&sourceClientId, &targetClientId}) {
    const int isVirtual = hosts.isVirtualMA(*client);
    if (isVirtual == -1) {
      m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Unable to check the Client [%d] is virtual or physical machine.",
                      *client);
      return kDbFailure;
    }
    if (isVirtual == 1) {
      MMHost_t host;
      if (hosts.getActivePhysicalMAForVirtualMA(*client, host) != mm::db::kOk) {
        m_debug.DebugMM(-1, 0, kTag, m_jobId, -1,
                        "Unable to get active physical machine for the virtual Client [%d].", *client);
        return kDbFailure;
      }
      *client = host.ClientId;
    }
  }

  // The target is read before the source because its package is required even for a
  // configuration-only move; in the other order a missing source package could return success
  // before the target was looked at.
  SimInstalledPackages packages(nullptr);
  int code = packages.setWhere("ClientId = %d AND simPackageID IN (%d,%d)", targetClientId, kMediaAgentPackage,
                               kMediaAgentPackageNew);
  if (code == mm::db::kOk) code = getOneRow(&packages, false, -1, 0);
  if (code != mm::db::kOk) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1,
                    "Unable to obtain SimInstalledPackages info for ClientId [%d], simPackageId [%d or %d].",
                    targetClientId, kMediaAgentPackage, kMediaAgentPackageNew);
    return kDbFailure;
  }
  // Copied out now, since the same table object is used again for the source's row.
  const int targetSP = packages.getDataPtr()->HighestSP;

  // Drops the target's clause before the object is given the one for the source.
  packages.resetClauses();
  code = packages.setWhere("ClientId = %d AND simPackageID IN (%d,%d)", sourceClientId, kMediaAgentPackage,
                           kMediaAgentPackageNew);
  if (code == mm::db::kOk) code = getOneRow(&packages, false, -1, 0);
  if (code != mm::db::kOk) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1,
                    "Unable to obtain SimInstalledPackages info for ClientId [%d], simPackageId [%d or %d].",
                    sourceClientId, kMediaAgentPackage, kMediaAgentPackageNew);
    // A configuration-only move ends here with success and skips the service pack rules below,
    // which need the source's value.
    return configOnly ? kOk : kDbFailure;
  }
  const int sourceSP = packages.getDataPtr()->HighestSP;

  // Applies between two release 16 agents, for a version 4 store whose in-memory bit is clear:
  // source service pack 2 to target 1 gives 66106. It stands before the general limits, so a move
  // from 14 to 1, which breaks both rules, reports this code.
  if (storeVersion == 4 && (storeFlags & kInMemoryStoreFlag) == 0 && targetReleaseId == kRelease11 &&
      targetSP <= 1 && sourceReleaseId == kRelease11 && sourceSP > 1) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1,
                    "Move Partition is not allowed from this higher service pack MediaAgent [releaseId - %d, SP - "
                    "%d, MAId - %d] to a lower service pack MediaAgent [releaseId - %d, SP - %d, MAId - %d] when "
                    "'In-memory deduplication database' option is disabled.",
                    sourceReleaseId, sourceSP, sourceClientId, targetReleaseId, targetSP, targetClientId);
    return kInMemoryOptionOff;
  }
  // Each limit is a border that a move may not cross downwards. Within release 16, 14 to 13 fails
  // at limit 13, and 16 to 14 passes limit 13 but fails at 15. Moves from 15 to 14 and from 13 to
  // 5 cross no border and are allowed. A release above 16 is past both limits whatever its service
  // pack.
  for (const int limit : {13, 15}) {
    if (pastServicePack(sourceReleaseId, sourceSP, limit) && !pastServicePack(targetReleaseId, targetSP, limit)) {
      m_debug.DebugMM(-1, 0, kTag, m_jobId, -1,
                      "DDB move partition is not allowed from this higher service pack MediaAgent [releaseId - %d, "
                      "SP - %d, MAId - %d] to lower service pack MediaAgent [releaseId - %d, SP - %d, MAId - %d]",
                      sourceReleaseId, sourceSP, sourceClientId, targetReleaseId, targetSP, targetClientId);
      return kLowerServicePack;
    }
  }
  return kOk;
}

int MMMovePartition::getSubStoresAtTargetPath(int clientId, std::string folder,
                                              std::vector<IdxSIDBSubStore_t>& partitions, bool windows) {
  static const char kTag[] = "getSubStoresAtTargetPath";
  IDXSIDBSubStoreDB substores(m_debug);
  // Filled by the look-up below and handed back through DeleteList, so each path after a
  // successful look-up has to reach that call.
  IdxSIDBSubStore_t* list = nullptr;
  int count = 0;
  if (substores.getListByHostClientId(clientId, list, count) != mm::db::kOk) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Error while fetching row for clientID  [%d] from IdxSIDBSubStore table.",
                    clientId);
    return kDbFailure;
  }
  // A failure inside the loop is kept here and leaves by break instead of return, so that the list
  // is still released.
  int result = kOk;
  for (int i = 0; i < count; ++i) {
    const IdxSIDBSubStore_t& substore = list[i];
    IdxAccessPath path(nullptr);
    int code = path.setWhere("IdxAccessPathId = %d", substore.IdxAccessPathId);
    if (code == mm::db::kOk) code = getOneRow(&path, false, -1, 0);
    // A partition whose access path row is missing cannot match the folder and is passed over; a
    // read that fails ends the search instead, as the result would be incomplete.
    if (code == mm::db::kNoData) {
      m_debug.DebugMM(1, 0, kTag, m_jobId, -1, "Soft Error: IdxAcessPath [%d] does not found for substore [%d]",
                      substore.IdxAccessPathId, substore.SubStoreId);
      continue;
    }
    if (code != mm::db::kOk) {
      m_debug.DebugMM(-1, 0, kTag, m_jobId, -1,
                      "Error while fetching row for idxaccessPathID  [%d] from IdxAcessPath table for substore [%d].",
                      substore.IdxAccessPathId, substore.SubStoreId);
      result = kDbFailure;
      break;
    }
    // Only the same folder counts: a path inside or around it gives 2 or 3 and is ignored. The
    // element is copied into the vector and so does not depend on the list released below.
    if (pathCompare(path.getDataPtr()->Path, folder, windows) == 1) partitions.push_back(substore);
  }
  IDXSIDBSubStoreDB::DeleteList(list);
  return result;
}

int MMMovePartition::checkIfMaxPartitionLimitIsExceedingOnTargetMA(int sourceClientId, int targetClientId) {
  static const char kTag[] = "checkIfMaxPartitionLimitIsExceedingOnTargetMA";
  // A move within one media agent adds no partition to it, so the limit is not even read.
  if (sourceClientId == targetClientId) return kOk;
  // The default stands if the configuration read succeeds without setting a value.
  int limit = kDefaultPartitionLimit;
  MMConfigsDB configs(m_debug);
  if (configs.getMaxNumberofPartitionsCanBeHostedOnaMA(limit) != mm::db::kOk) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Failed to fetch MMConfig [MMCONFIG_VASTO_STORE_MAX_PATITIONS_ON_MA]");
    return kDbFailure;
  }
  IDXSIDBSubStoreDB substores(m_debug);
  IdxSIDBSubStore_t* list = nullptr;
  int hosted = 0;
  if (substores.getListByHostClientId(targetClientId, list, hosted) != mm::db::kOk) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Error while fetching row for clientID  [%d] from IdxSIDBSubStore table.",
                    targetClientId);
    return kDbFailure;
  }
  // Only the count is needed, so the list is released before the limit is tested and no return
  // below has to care for it.
  IDXSIDBSubStoreDB::DeleteList(list);
  // A target that is already full is refused without asking for the moves under way.
  if (hosted >= limit) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1,
                    "Target MA[%d], already hosts %d partitions, moving this partition will exceed the max limit[%d] "
                    "per MA",
                    targetClientId, hosted, limit);
    return kPartitionLimit;
  }
  MMSIDBSubStoreToTransferStream streams(nullptr);
  // This job's own rows are left out so that it does not count against itself, as are streams
  // whose source is the target.
  int code = streams.setWhere(
      "ddbJobStatus = 0 AND JobId <> %lld AND TargetMAClientId = %d  AND TransferStreamId IN (SELECT TransferStreamId "
      "FROM MMDataTransferStreams(READUNCOMMITTED) WHERE SourceMAClientId <> %d)",
      m_jobId, targetClientId, targetClientId);
  int moving = 0;
  std::string movingJobs;
  // The moves under way to the target: the end of the rows is "none more",
  // a read that fails is no count at all.
  if (code == mm::db::kOk) {
    int state = 0;
    while ((code = getNextRow(&streams, &state, -1, 0)) == mm::db::kOk) {
      // Counts rows, not distinct jobs: a job with two rows takes two places and appears twice in
      // the message.
      ++moving;
      movingJobs += std::to_string(streams.getDataPtr()->JobId) + ",";
    }
  }
  // Handles a failed setWhere as well as a failed read, since both leave their code here; a
  // partial count could let the target go over its limit.
  if (code != mm::db::kNoData) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1,
                    "Error while fetching the moves to client [%d] from MMSIDBSubStoreToTransferStream: %s",
                    targetClientId, streams.getErrorStr(code));
    return kDbFailure;
  }
  // The comparison includes equality because the partition asked about needs a place too. With a
  // limit of 50 and 48 hosted, one move under way gives 49 and passes, while two give 50 and are
  // refused.
  if (hosted + moving >= limit) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1,
                    "Target MA[%d], already hosts %d partitions, and these job(s)[%s] are also running to same MA, "
                    "moving this partition will exceed max limit[%d]",
                    targetClientId, hosted, movingJobs.c_str(), limit);
    return kPartitionLimit;
  }
  return kOk;
}

int MMMovePartition::isSourceAccessPathUsedForSomethingElse(int accessPathId, bool& used) {
  // Set before anything can fail, so a 261 result comes with false; callers have to look at the
  // code first.
  used = false;
  if (accessPathId == 0) {
    used = true;
    return kOk;
  }
  IDXSIDBSubStoreDB substores(m_debug);
  IdxSIDBSubStore_t* list = nullptr;
  int count = 0;
  if (substores.getListByIdxAccessPathId(accessPathId, list, count) != mm::db::kOk) {
    m_debug.DebugMM(-1, 0, "isSourceAccessPathUsedForSomethingElse", m_jobId, -1,
                    "Failed to get list from IdxSIDBSubstore for access path id [%d].", accessPathId);
    return kDbFailure;
  }
  IDXSIDBSubStoreDB::DeleteList(list);
  // One partition on the path is the expected case and not another use, so counts of 0 and 1 give
  // false and 2 gives true.
  used = count > 1;
  return kOk;
}
