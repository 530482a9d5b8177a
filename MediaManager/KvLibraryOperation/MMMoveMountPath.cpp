// MMMoveMountPath: both checks are one-row reads whose where clauses hold
// the whole question, tab runs and T-SQL forms included, so the formatted
// text matches what the central database is asked.
#include "MediaManager/KvLibraryOperation/MMMoveMountPath.h"

#include "Db/Tbl/JMAdminJobInfoTable.h"
#include "Db/Tbl/MMMountPath.h"
#include "platform/db/DbResult.h"

namespace {

constexpr int kNoBackupDataBit = 512;
constexpr int kSpaceReclamationLevel = 32;
constexpr int kSpaceReclamationOperation = 31;

}  // namespace

MMMoveMountPath::MMMoveMountPath(MMDebug& debug, long long jobId) : MMMoveJob(debug, jobId, kOperationType) {}

// The query asks the opposite question: it returns the mount path's row when some volume holds
// backup data, so finding no row means empty. An id without a row in the table gives the same
// answer.
int MMMoveMountPath::checkIfMountPathIsEmpty(int mountPathId, bool& empty) {
  MMMountPath mountPath(nullptr);
  // The tab runs are also the blanks between the joined literals; without them the id and the next
  // AND would run together. The bit is passed twice, as mask and as compared value: attributes
  // 1024 pass the test (1024 & 512 is 0), 1536 do not.
  int code = mountPath.setWhere(
      "MMMountPath.MountPathId = %d"
      "\t\t\t\t\t"
      "AND EXISTS ("
      "\t\t\t\t\t\t"
      "SELECT MMMountPath.Mountpathid"
      "\t\t\t\t\t\t"
      "FROM MMMediaSide MS"
      "\t\t\t\t\t\t\t"
      "INNER JOIN MMVolume V ON V.MediaSideId = MS.MediaSideId"
      "\t\t\t\t\t\t"
      "WHERE MS.LastBackupTime < > 0"
      "\t\t\t\t\t\t\t"
      "AND V.Attributes & %d < > %d"
      "\t\t\t\t\t\t\t"
      "AND(MS.MediaSideId = MMMountPath.MediaSideId OR V.VolumeId IN(SELECT volumeId FROM MMCloudVolCacheMountPath "
      "WHERE cacheMountPathId = MMMountPath.MountpathId))"
      "\t\t\t\t\t\t"
      ")",
      mountPathId, kNoBackupDataBit, kNoBackupDataBit);
  if (code == mm::db::kOk) code = getOneRow(&mountPath, false, -1, 0);
  if (code != mm::db::kOk && code != mm::db::kNoData) {
    m_debug.DebugMM(-1, 0, "checkIfMountPathIsEmpty", m_jobId, -1, "Unable to check if mount-path[%d] is empty or not",
                    mountPathId);
    return kDbFailure;
  }
  // Written only after a successful read; on 261 the caller's variable keeps its old value.
  empty = code == mm::db::kNoData;
  return kOk;
}

int MMMoveMountPath::checkIfSpaceReclamationJobIsRunning(int mountPathId) {
  static const char kTag[] = "checkIfSpaceReclamationJobIsRunning";
  JMAdminJobInfoTable jobs(nullptr);
  // In T-SQL the & binds before the >, so a level of 48 passes (48 & 32 is 32). READUNCOMMITTED
  // reads the volumes without waiting for writers' locks and may see changes not yet committed.
  int code = jobs.setWhere(
      "ER_BkpLevel & %d > 0 AND optype = %d AND EXISTS(SELECT * FROM MMVolume V(READUNCOMMITTED) WHERE V.SIDBStoreId = "
      "CloudId AND V.Currmountpathid = %d)",
      kSpaceReclamationLevel, kSpaceReclamationOperation, mountPathId);
  if (code == mm::db::kOk) code = getOneRow(&jobs, false, -1, 0);
  if (code == mm::db::kNoData) return kOk;
  // One matching row is enough to refuse the move, so further jobs are not looked for.
  if (code == mm::db::kOk) {
    m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Space Reclamation job[%lld] is running on mount-path[%d]. Fail the job",
                    static_cast<long long>(jobs.getDataPtr()->jobId), mountPathId);
    return kSpaceReclamationRunning;
  }
  m_debug.DebugMM(-1, 0, kTag, m_jobId, -1, "Unable to check if space reclamation is running on mount-path[%d] or not",
                  mountPathId);
  return kDbFailure;
}
