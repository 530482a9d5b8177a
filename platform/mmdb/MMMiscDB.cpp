// MMMiscDB: client, storage policy and copy rows through their table
// bindings; the owner copy of a store through its query binding.
#include "platform/mmdb/MMMiscDB.h"

#include <string>

#include "Db/Cursor/MMGetArchGroupAndCopyIdForStoreId.h"
#include "platform/db/SqlExec.h"
#include "platform/hostinfo/KVPlatformInfo.h"
#include "platform/jobs/EvTask.h"
#include "platform/mmdb/RowList.h"

using mm::mmdb::readOneRow;

// Answers single-row questions about clients, storage policies, copies, stores, mount paths and RP
// stores. Row structs are filled through bindings opened on TRAN, while the flag and property
// questions run as SQL through execSql, apart from one registry switch. The store lookups build on
// each other: getArchGroupAndCopyFromStoreId calls getCopyInfoForStore, which finds a copy id and
// hands it to getSPCopyInfo. Database outcomes are recorded with keep or setDBError.
int MMMiscDB::getClientInfo(int clientId, APP_Client_t& row, DBtran* tran) {
  APP_Client table(tran);
  std::string error;
  const int code = readOneRow(table, "id = %d", clientId, row, error);
  return keep("MMMiscDB::getClientInfo", code, error, "no such client", "client [" + std::to_string(clientId) + "]");
}

int MMMiscDB::getInfoByClientName(const char* name, APP_Client_t& row, DBtran* tran) {
  const std::string text = name ? name : "";
  APP_Client table(tran);
  std::string error;
  int code = table.setWhere("name = N'%s'", text.c_str());
  if (code == mm::db::kOk) code = mm::mmdb::getOneRowInto(table, row);
  // kNoData is an expected answer with its own message in keep, so the binding is asked for error
  // text only on a real failure.
  if (code != mm::db::kOk && code != mm::db::kNoData) error = table.getErrorStr(code);
  return keep("MMMiscDB::getInfoByClientName", code, error, "no such client", "client [" + text + "]");
}

int MMMiscDB::getSPInfo(int archGroupId, ArchGroup_t& row, DBtran* tran) {
  ArchGroup table(tran);
  std::string error;
  const int code = readOneRow(table, "id = %d", archGroupId, row, error);
  return keep("MMMiscDB::getSPInfo", code, error, "no such storage policy",
              "storage policy [" + std::to_string(archGroupId) + "]");
}

int MMMiscDB::getSPCopyInfo(int copyId, ArchGroupCopy_t& row, DBtran* tran) {
  ArchGroupCopy table(tran);
  std::string error;
  const int code = readOneRow(table, "id = %d", copyId, row, error);
  return keep("MMMiscDB::getSPCopyInfo", code, error, "no such storage policy copy",
              "storage policy copy [" + std::to_string(copyId) + "]");
}

// Works in two steps: the query binding yields the id of the owning copy, then getSPCopyInfo reads
// that row. If the query gives copy 7 for store 12, ROW is filled from copy 7; if copy 7 has no
// row, the result is still kNoData, but from the second step.
int MMMiscDB::getCopyInfoForStore(int storeId, ArchGroupCopy_t& row, DBtran* tran) {
  const std::string what = "deduplication store [" + std::to_string(storeId) + "]";
  MMGetArchGroupAndCopyIdForStoreId owner(tran);
  owner.setValues(storeId);
  const int code = getOneRow(&owner, false, -1, 0);
  if (code != mm::db::kOk) {
    return keep("MMMiscDB::getCopyInfoForStore", code, code == mm::db::kNoData ? "" : owner.getErrorStr(code),
                "no copy uses the store", what);
  }
  // The query always gives a row; copy 0 (or none) is a store no copy owns.
  const int copyId = owner.getDataPtr()->copyId;
  if (copyId == 0) return setDBError(mm::db::kNoData, what + ": no copy uses the store");
  return getSPCopyInfo(copyId, row, tran);
}

// Reads into a local row, so the three outputs are assigned only once the whole lookup has
// succeeded. The nested call has already set the error state, hence the plain return codes.
int MMMiscDB::getArchGroupAndCopyFromStoreId(int storeId, int& flags, int& archGroupId, int& copyId, DBtran* tran) {
  ArchGroupCopy_t copy{};
  if (const int code = getCopyInfoForStore(storeId, copy, tran); code != mm::db::kOk) return code;
  flags = copy.dedupeFlags;
  archGroupId = copy.archGroupId;
  copyId = copy.id;
  return mm::db::kOk;
}

int MMMiscDB::isReconstructionRunningForStore(int storeId, bool& running) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT EXISTS (SELECT 1 FROM JMJobInfo j JOIN TM_JobOptions o ON o.jobId = j.jobId"
                                 " WHERE o.optionId = ?2 AND o.value = ?1 AND j.domionId = 2 AND j.opType = ?3"
                                 " AND j.state NOT IN (2, 5))",
                                 {int64_t{storeId}, int64_t{EvTask::kOptionStore},
                                  int64_t{EvTask::kJobTypeDedupReconstruction}});
  if (r.code != mm::db::kOk) {
    return keep("MMMiscDB::isReconstructionRunningForStore", r.code, r.error, "",
                "deduplication store [" + std::to_string(storeId) + "]");
  }
  // SELECT EXISTS yields one row whether or not a job matches, so the first cell can be read
  // without a test for an empty result. RUNNING stays as it was on the error path above.
  running = mm::db::asInt(r.rows[0][0]) != 0;
  return setDBError(mm::db::kOk);
}

int MMMiscDB::isReconstructionRunningForStoreAndSubStore(int storeId, int /*partitionId*/, bool& running) {
  return isReconstructionRunningForStore(storeId, running);
}

int MMMiscDB::isPowerManagementFeatureEnabled() {
  KVPlatformInfo registry;
  unsigned long value = 0;
  // The conditional applies to the whole && expression: a missing number gives 0, a stored 0 gives
  // 0 and a stored 5 gives 1.
  return registry.getNumber("MediaManager", "bCloudPowerManagement", &value) && value != 0 ? 1 : 0;
}

bool MMMiscDB::isHostApplicableForPowerManagement(int clientId) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT 1 FROM App_VMorPMAssociation WHERE virtualClientId = ?1 LIMIT 1",
                                 {int64_t{clientId}});
  // Having no association row is an ordinary "no", so kNoData is passed to keep as kOk; the return
  // below tests the original code and still answers false.
  keep("MMMiscDB::isHostApplicableForPowerManagement", r.code == mm::db::kNoData ? mm::db::kOk : r.code, r.error, "",
       "client [" + std::to_string(clientId) + "]");
  return r.code == mm::db::kOk;
}

int MMMiscDB::isMPHasSubclientLogCacheDump(int mountPathId, bool& hasDump) {
  hasDump = false;
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT UsedForLogCaching FROM MMMountPathStateView WHERE MountPathId = ?1",
                                 {int64_t{mountPathId}});
  // An empty result becomes kNoData, so the early return below covers it and the later read of the
  // first cell has a row to read.
  const int code = r.ok() && r.rows.empty() ? mm::db::kNoData : r.code;
  if (keep("MMMiscDB::isMPHasSubclientLogCacheDump", code, r.error, "no such mount path",
           "mount path [" + std::to_string(mountPathId) + "]") != mm::db::kOk)
    return -1;
  hasDump = mm::db::asInt(r.rows[0][0]) != 0;
  return 0;
}

// Runs on the thread's open transaction when there is one, whatever TRAN.
int MMMiscDB::getRPStoreProp(int rpStoreId, const char* name, std::string& value, DBtran*) {
  const std::string property = name != nullptr ? name : "";
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT PropertyValue FROM MMRPStoreProp WHERE RPStoreId = ?1 AND PropertyName = ?2",
                                 {int64_t{rpStoreId}, property});
  const std::string what = "RP store [" + std::to_string(rpStoreId) + "] property [" + property + "]";
  if (!r.ok()) {
    keep("MMMiscDB::getRPStoreProp", r.code, r.error, "", what);
    // keep has logged the error by now; this call passes the code a second time as the third
    // argument, so that getErrorCode and getDBError both give it.
    return setDBError(r.code, r.error, r.code);
  }
  if (keep("MMMiscDB::getRPStoreProp", r.code, r.error, "no such property", what) != mm::db::kOk) return r.code;
  value = mm::db::asText(r.rows[0][0]);
  return 0;
}
