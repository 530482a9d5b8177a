// IDXSIDBSubStoreDB: partition rows through the IdxSIDBSubStore binding, the
// masked update as bound SQL, the offline count through the store procedure
// MMGetSIDBStoreAndSubStoreInfo, so that it and the store views agree.
#include "platform/mmdb/IDXSIDBSubStoreDB.h"

#include <string>
#include <vector>

#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "platform/db/SqlExec.h"
#include "platform/mmdb/RowList.h"

namespace {

std::string partitionWhat(int storeId, int partitionId) {
  return "partition [" + std::to_string(partitionId) + "] of deduplication store [" + std::to_string(storeId) + "]";
}

}  // namespace

// A partition is looked up by store and partition id together; the unnamed domionId parameter
// plays no part in the search.
int IDXSIDBSubStoreDB::getInfo(int storeId, int partitionId, int /*domionId*/, IdxSIDBSubStore_t& row,
                               DBtran* tran) {
  IdxSIDBSubStore table(tran);
  // The read runs only if the condition was accepted, so CODE holds the first failure of the two
  // steps, and the error text below is fetched from the same table object that failed.
  int code = table.setWhere("SIDBStoreId = %d AND SubStoreId = %d", storeId, partitionId);
  if (code == mm::db::kOk) code = mm::mmdb::getOneRowInto(table, row);
  return keep("IDXSIDBSubStoreDB::getInfo", code, code == mm::db::kOk ? "" : table.getErrorStr(code),
              "no such partition", partitionWhat(storeId, partitionId));
}

// The order is set on the binding before the read, since readRowList is what runs the query. LIST
// and COUNT are handed straight to it, and the caller frees the list with DeleteList.
int IDXSIDBSubStoreDB::getListBySIDBStoreId(int storeId, int /*domionId*/, IdxSIDBSubStore_t*& list, int& count,
                                            DBtran* tran) {
  IdxSIDBSubStore table(tran);
  table.setOrderBy("SubStoreId");
  std::string error;
  const int code = mm::mmdb::readRowList(table, "SIDBStoreId = %d", storeId, list, count, error);
  return keep("IDXSIDBSubStoreDB::getListBySIDBStoreId", code, error, "",
              "partitions of deduplication store [" + std::to_string(storeId) + "]");
}

// The condition names no store, so the list can mix partitions of several stores; they come in
// SubStoreId order, not grouped by store, and SIDBStoreId in each row tells them apart.
int IDXSIDBSubStoreDB::getListByHostClientId(int clientId, IdxSIDBSubStore_t*& list, int& count, DBtran* tran) {
  IdxSIDBSubStore table(tran);
  table.setOrderBy("SubStoreId");
  std::string error;
  const int code = mm::mmdb::readRowList(table, "ClientId = %d", clientId, list, count, error);
  return keep("IDXSIDBSubStoreDB::getListByHostClientId", code, error, "",
              "partitions hosted by client [" + std::to_string(clientId) + "]");
}

// Works as the other two lists do, with the access path as the condition, so partitions of
// different stores that use one path come back together.
int IDXSIDBSubStoreDB::getListByIdxAccessPathId(int accessPathId, IdxSIDBSubStore_t*& list, int& count,
                                                DBtran* tran) {
  IdxSIDBSubStore table(tran);
  table.setOrderBy("SubStoreId");
  std::string error;
  const int code = mm::mmdb::readRowList(table, "IdxAccessPathId = %d", accessPathId, list, count, error);
  return keep("IDXSIDBSubStoreDB::getListByIdxAccessPathId", code, error, "",
              "partitions of access path [" + std::to_string(accessPathId) + "]");
}

void IDXSIDBSubStoreDB::DeleteList(IdxSIDBSubStore_t*& list) { mm::mmdb::deleteList(list); }

int IDXSIDBSubStoreDB::updateSIDBSubStore(const IdxSIDBSubStore_t& row, int mask, DBtran* /*tran*/) {
  const char* tag = "IDXSIDBSubStoreDB::updateSIDBSubStore";
  const std::string what = partitionWhat(row.SIDBStoreId, row.SubStoreId);
  // Mask 0 would leave the SET list empty and the statement malformed. A mask with one unknown bit
  // is refused whole, even if its other bits are known, so a caller never gets a partial update
  // reported as success. Nothing has been sent to the database at this point.
  if (mask == 0 || (mask & ~kUpdateAll) != 0) {
    return keep(tag, mm::db::kErrRefused, "update mask " + std::to_string(mask) + " selects no known columns", "",
                what);
  }
  std::string sets;
  // The two key values take ?1 and ?2, so the first selected column is ?3.
  std::vector<mm::db::SqlValue> params{int64_t{row.SIDBStoreId}, int64_t{row.SubStoreId}};
  // Adds one column to the SET list; the value is pushed first so that the new size is its
  // parameter number. With kUpdateClientId and kUpdateFlags in the mask the result is "ClientId =
  // ?3, flags = ?4", whatever columns were skipped between them.
  auto set = [&](const char* column, int64_t value) {
    params.emplace_back(value);
    sets += std::string(sets.empty() ? "" : ", ") + column + " = ?" + std::to_string(params.size());
  };
  if (mask & kUpdateClientId) set("ClientId", row.ClientId);
  if (mask & kUpdateIdxAccessPathId) set("IdxAccessPathId", row.IdxAccessPathId);
  if (mask & kUpdateIdxCacheId) set("IdxCacheId", row.IdxCacheId);
  if (mask & kUpdateFlags) set("flags", row.flags);
  // One bit stands for two columns, so the level and its timestamp are written together; a caller
  // that sets this bit must have both filled in ROW.
  if (mask & kUpdateReconLevelAndMemDbTimeStamp) {
    set("ReconLevel", row.ReconLevel);
    set("MemDbTimeStamp", row.MemDbTimeStamp);
  }
  if (mask & kUpdateExtendedFlags) set("ExtendedFlags", row.ExtendedFlags);
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE IdxSIDBSubStore SET " + sets + " WHERE SIDBStoreId = ?1 AND SubStoreId = ?2",
                                 params);
  return keep(tag, r.code, r.error, "no such partition", what);
}

// Counts in a local and hands the number over at the end, so COUNT is untouched if the procedure
// fails halfway through its rows.
int IDXSIDBSubStoreDB::getOfflineSubStoreCount(int storeId, int& count, DBtran* tran) {
  MMGetSIDBStoreAndSubStoreInfo info(tran);
  info.setValues(storeId, 0, 0);
  int offline = 0;
  int code = mm::db::kOk;
  // STATE starts at 0 and is passed by address, so it has to outlive the single calls and is
  // declared for the whole loop. The loop ends on the first code other than kOk, which may be the
  // end of the rows or an error; CODE is declared outside so that it can be judged afterwards.
  for (int state = 0; (code = getNextRow(&info, &state, -1, 0)) == mm::db::kOk;) {
    const MMGetSIDBStoreAndSubStoreInfo_t& p = *info.getDataPtr();
    // Online needs all six values to be exactly 1. A partition whose cache and client are fine but
    // whose o_PathSoftState is 0 is offline, and one with several values off still counts once.
    const bool online = p.o_CacheEnabled == 1 && p.o_CacheSoftState == 1 && p.o_PathEnabled == 1 &&
                        p.o_PathSoftState == 1 && p.o_ClientEnabled == 1 && p.o_ClientSoftState == 1;
    if (!online) ++offline;
  }
  // kNoData is the normal end of the rows. Any other code means that rows may be missing, so the
  // number reached so far is dropped. A store for which the procedure returns no rows gives 0.
  if (code != mm::db::kNoData) {
    return keep("IDXSIDBSubStoreDB::getOfflineSubStoreCount", code, info.getErrorStr(code), "",
                "partitions of deduplication store [" + std::to_string(storeId) + "]");
  }
  count = offline;
  return setDBError(mm::db::kOk);
}

// Counts the partitions that still carry kExtFlagNotCompacted and answers true when there are
// none: one such partition out of four gives false. A store without partitions, or an unknown id,
// also gives true, so a caller that cares must check the store itself.
int IDXSIDBSubStoreDB::isAllPartitionsCompacted(int storeId, bool& allCompacted, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT COUNT(*) FROM IdxSIDBSubStore"
                                 " WHERE SIDBStoreId = ?1 AND (ExtendedFlags & ?2) != 0",
                                 {int64_t{storeId}, int64_t{kExtFlagNotCompacted}});
  // COUNT(*) returns a row even when nothing matches, so rows[0][0] exists on kOk; on an error
  // allCompacted keeps its old value.
  if (r.code == mm::db::kOk) allCompacted = mm::db::asInt(r.rows[0][0]) == 0;
  return keep("IDXSIDBSubStoreDB::isAllPartitionsCompacted", r.code, r.error, "",
              "partitions of deduplication store [" + std::to_string(storeId) + "]");
}

// ?2 is used both to find the suspended partitions and to clear that bit, and ?3 leaves out those
// being moved: a partition with both flags keeps both. The other bits of flags are not changed.
int IDXSIDBSubStoreDB::clearSuspendedFlagFromPartitionsNotBeingMoved(int storeId, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE IdxSIDBSubStore SET flags = flags & ~?2"
                                 " WHERE SIDBStoreId = ?1 AND (flags & ?2) != 0 AND (flags & ?3) = 0",
                                 {int64_t{storeId}, int64_t{kFlagSuspended}, int64_t{kFlagBeingMoved}});
  // Any outcome that r.ok() accepts is returned as plain 0, and no text for a missing partition is
  // given, because this call works on a set of partitions and not on a named one.
  return keep("IDXSIDBSubStoreDB::clearSuspendedFlagFromPartitionsNotBeingMoved", r.ok() ? mm::db::kOk : r.code,
              r.error, "", "partitions of deduplication store [" + std::to_string(storeId) + "]");
}

// The bit is added inside the statement, with no read before it, so other bits changed meanwhile
// by another request are not overwritten: flags 5 with flag 2 becomes 7.
int IDXSIDBSubStoreDB::setSubStoreFlag(int storeId, int partitionId, int flag, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE IdxSIDBSubStore SET flags = flags | ?3 WHERE SIDBStoreId = ?1 AND SubStoreId = ?2",
                                 {int64_t{storeId}, int64_t{partitionId}, int64_t{flag}});
  return keep("IDXSIDBSubStoreDB::setSubStoreFlag", r.code, r.error, "no such partition",
              partitionWhat(storeId, partitionId));
}

// The counterpart of setSubStoreFlag: flags 7 with flag 2 becomes 5, and a bit that is not set
// leaves the value as it is. FLAG may hold several bits, which are then cleared together.
int IDXSIDBSubStoreDB::unsetSubStoreFlag(int storeId, int partitionId, int flag, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE IdxSIDBSubStore SET flags = flags & ~?3 WHERE SIDBStoreId = ?1 AND SubStoreId = ?2",
                                 {int64_t{storeId}, int64_t{partitionId}, int64_t{flag}});
  return keep("IDXSIDBSubStoreDB::unsetSubStoreFlag", r.code, r.error, "no such partition",
              partitionWhat(storeId, partitionId));
}

// Changes the host client and nothing else; the access path and cache ids of the partition stay as
// they were. To change them in the same statement, use updateSIDBSubStore with the matching mask
// bits.
int IDXSIDBSubStoreDB::setHostClientId(int storeId, int partitionId, int clientId, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE IdxSIDBSubStore SET ClientId = ?3 WHERE SIDBStoreId = ?1 AND SubStoreId = ?2",
                                 {int64_t{storeId}, int64_t{partitionId}, int64_t{clientId}});
  return keep("IDXSIDBSubStoreDB::setHostClientId", r.code, r.error, "no such partition",
              partitionWhat(storeId, partitionId));
}

// Overwrites the whole value, unlike the two methods that set or clear single bits: flags 5 given
// 2 becomes 2, not 7.
int IDXSIDBSubStoreDB::setFlagsForSIDBSubStore(int storeId, int partitionId, int flags, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE IdxSIDBSubStore SET flags = ?3 WHERE SIDBStoreId = ?1 AND SubStoreId = ?2",
                                 {int64_t{storeId}, int64_t{partitionId}, int64_t{flags}});
  return keep("IDXSIDBSubStoreDB::setFlagsForSIDBSubStore", r.code, r.error, "no such partition",
              partitionWhat(storeId, partitionId));
}

// Runs one statement for each id and stops at the first that fails. For ids 3, 8 and 9 with 8
// missing, 3 is already changed and 9 is not tried; without an open transaction that the caller
// can roll back, the change to 3 stays. An empty list is a success that runs no statement.
int IDXSIDBSubStoreDB::updateSubStoreStatus(int status, const std::vector<int>& partitionIds, DBtran* /*tran*/) {
  for (const int partitionId : partitionIds) {
    const auto r = mm::db::execSql(mm::db::DbFile::Main, "UPDATE IdxSIDBSubStore SET Status = ?2 WHERE SubStoreId = ?1",
                                   {int64_t{partitionId}, int64_t{status}});
    if (r.code != mm::db::kOk) {
      return keep("IDXSIDBSubStoreDB::updateSubStoreStatus", r.code, r.error, "no such partition",
                  "partition [" + std::to_string(partitionId) + "]");
    }
  }
  return setDBError(mm::db::kOk);
}

// The path comes from the access path row that the partition points to. Because of the inner join,
// a missing partition and a partition whose access path id has no row end the same way, with "no
// access path", and PATH is not changed.
int IDXSIDBSubStoreDB::getAccessPathForSubStore(int partitionId, std::string& path, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT a.Path FROM IdxSIDBSubStore p JOIN IdxAccessPath a"
                                 " ON a.IdxAccessPathId = p.IdxAccessPathId WHERE p.SubStoreId = ?1",
                                 {int64_t{partitionId}});
  if (r.code != mm::db::kOk) {
    return keep("IDXSIDBSubStoreDB::getAccessPathForSubStore", r.code, r.error, "no access path",
                "partition [" + std::to_string(partitionId) + "]");
  }
  path = mm::db::asText(r.rows[0][0]);
  return setDBError(mm::db::kOk);
}
