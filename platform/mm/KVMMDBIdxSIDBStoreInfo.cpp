// The offline reason of a deduplication partition, from the state columns
// of its row: the rule is stated beside the declaration.
#include "platform/mm/KVMMDBIdxSIDBStoreInfo.h"

#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "platform/db/SqlExec.h"
#include "platform/jobs/EvTask.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/ReasonTexts.h"

namespace {

// Fallback message, used both for a part whose reason code has no text and for a row in which no
// part is found offline.
constexpr unsigned long kMsgOffline = 0x4000000c;

}  // namespace

int KVMMDBIdxSIDBStoreInfo::getOfflineReasonFromSubStoreInfo(const MMGetSIDBStoreAndSubStoreInfo_t& row,
                                                             std::string& text, int locale) {
  struct Part {
    int enabled;
    int softState;
    mm::log::ReasonSet reasons;
    int reason;
  };
  // The order of this array is the order of the reasons in the text. Each part carries its own
  // reason set because its code is looked up in that set alone.
  const Part parts[] = {
      {row.o_ClientEnabled, row.o_ClientSoftState, mm::log::ReasonSet::MediaAgentOffline, row.o_ClientOfflineReason},
      {row.o_CacheEnabled, row.o_CacheSoftState, mm::log::ReasonSet::IndexCacheOffline, row.o_CacheOfflineReason},
      {row.o_PathEnabled, row.o_PathSoftState, mm::log::ReasonSet::IndexAccessPathOffline, row.o_PathOfflineReason},
  };
  const std::string offline = mm::log::locText(kMsgOffline, static_cast<unsigned long>(locale), {});
  text.clear();
  for (const Part& part : parts) {
    // A part is passed over only when both columns are exactly 1. With the client at 1/1, the
    // cache at 1/0 with the text X, and the path at 0/1 with no text for its code, the result is
    // "X; Offline".
    if (part.enabled == 1 && part.softState == 1) continue;
    int messageId = 0;
    std::string reason = mm::log::reasonText(part.reasons, part.reason, locale, messageId);
    if (reason.empty()) reason = offline;
    if (!text.empty()) text += "; ";
    text += reason;
  }
  if (text.empty()) text = offline;
  return 0;
}

int KVMMDBIdxSIDBStoreInfo::getCorruptedSubStoreListFromTM(long long jobId, std::vector<int>& partitions) {
  // Emptied before the read, so that a failed read does not leave the partitions of an earlier
  // job.
  partitions.clear();
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT value FROM TM_JobOptions WHERE jobId = ?1 AND optionId = ?2 ORDER BY value",
                                 {int64_t{jobId}, int64_t{EvTask::kOptionPartition}});
  if (!r.ok()) return setDBError(r.code, r.error);
  for (const auto& row : r.rows) partitions.push_back(static_cast<int>(mm::db::asInt(row[0])));
  return 0;
}
