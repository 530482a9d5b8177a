// IDXSIDBStoreDB: store rows through the IdxSIDBStore binding, the whole-row
// update and the maintenance state as bound SQL.
#include "platform/mmdb/IDXSIDBStoreDB.h"

#include "platform/db/SqlExec.h"
#include "platform/log/ErrorTrans.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/RowList.h"

namespace {

using mm::db::SqlValue;

// The catalogue message of a store under maintenance.
constexpr int kUnderMaintenanceError = 2479;

std::string storeWhat(int storeId) { return "deduplication store [" + std::to_string(storeId) + "]"; }

// Taking the field as a reference to an array lets N be its declared width, so each text is cut to
// its own field without a size passed by hand. A plain char pointer does not match this template.
template <size_t N>
SqlValue text(const char (&field)[N]) {
  return mm::mmdb::fieldText(field, N);
}

// Every column but the key, with ROW's value, in table order.
std::vector<std::pair<const char*, SqlValue>> storeColumns(const IdxSIDBStore_t& r) {
  // The names become SQL text in updateSIDBStoreRow, which numbers its parameters by the order of
  // this list, so name and value must stay paired. A column left out here is silently not written
  // by the whole-row update. SIDBStoreId is absent because it is the key in the WHERE clause.
  return {
      {"SIDBStoreName", text(r.SIDBStoreName)},
      {"SIDBStoreAliasName", text(r.SIDBStoreAliasName)},
      {"DomionId", int64_t{r.DomionId}},
      {"IdxCacheId", int64_t{r.IdxCacheId}},
      {"IdxAccessPathId", int64_t{r.IdxAccessPathId}},
      {"ClientId", int64_t{r.ClientId}},
      {"FirstBackupTime", int64_t{r.FirstBackupTime}},
      {"MinObjSizeKB", int64_t{r.MinObjSizeKB}},
      {"oldestEligibleObjArchiveTime", int64_t{r.oldestEligibleObjArchiveTime}},
      {"SignatureType", int64_t{r.SignatureType}},
      {"flags", int64_t{r.flags}},
      {"TotalDataSizeBytes", int64_t{r.TotalDataSizeBytes}},
      {"InstancedDataSizeBytes", int64_t{r.InstancedDataSizeBytes}},
      {"Status", int64_t{r.Status}},
      {"LastAccessTime", int64_t{r.LastAccessTime}},
      {"CreatedTime", int64_t{r.CreatedTime}},
      {"SealedTime", int64_t{r.SealedTime}},
      {"origYDSIDBStoreId", int64_t{r.origYDSIDBStoreId}},
      {"Version", int64_t{r.Version}},
      {"SIDBSnapPath", text(r.SIDBSnapPath)},
      {"LastSnapTime", int64_t{r.LastSnapTime}},
      {"LastRecoveryTime", int64_t{r.LastRecoveryTime}},
      {"SealedReason", int64_t{r.SealedReason}},
      {"SIDBSiloedTime", int64_t{r.SIDBSiloedTime}},
      {"SIDBSiloStatus", int64_t{r.SIDBSiloStatus}},
      {"SIDBSiloJobId", int64_t{r.SIDBSiloJobId}},
      {"SubStoreCount", int64_t{r.SubStoreCount}},
      {"MaxAllowedConnections", int64_t{r.MaxAllowedConnections}},
      {"MaxNumOfAFsInSecFile", int64_t{r.MaxNumOfAFsInSecFile}},
      {"LastDDBVerificationTime", int64_t{r.LastDDBVerificationTime}},
      {"LastDataVerificationTime", int64_t{r.LastDataVerificationTime}},
      {"DedupFactor", int64_t{r.DedupFactor}},
      {"AppTypeGroupId", int64_t{r.AppTypeGroupId}},
      {"ExtendedFlags", int64_t{r.ExtendedFlags}},
      {"FullReason", int64_t{r.FullReason}},
      {"FullTime", int64_t{r.FullTime}},
      {"SIDBGroupId", int64_t{r.SIDBGroupId}},
      {"LastQuickDDBVerificationTime", int64_t{r.LastQuickDDBVerificationTime}},
  };
}

}  // namespace

int IDXSIDBStoreDB::getInfo(int storeId, IdxSIDBStore_t& row, DBtran* tran) {
  // Unlike the bound statements in this class, this read goes through the table binding, which
  // gets TRAN itself and fills the whole record, so no column list has to be kept here.
  IdxSIDBStore table(tran);
  std::string error;
  const int code = mm::mmdb::readOneRow(table, "SIDBStoreId = %d", storeId, row, error);
  return keep("IDXSIDBStoreDB::getInfo", code, error, "no such deduplication store", storeWhat(storeId));
}

int IDXSIDBStoreDB::getActiveSIDBStoreInfoForCopy(int copyId, IdxSIDBStore_t& row, DBtran* tran) {
  const std::string what = "active deduplication store of copy [" + std::to_string(copyId) + "]";
  // This first step finds just the id; the row itself is read by getInfo below. If a copy is
  // linked to stores 4, 7 and 9 and 4 is sealed, the descending order with LIMIT 1 picks 9.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT s.SIDBStoreId FROM IdxSIDBStore s"
                                 " JOIN archCopySIDBStore l ON l.SIDBStoreId = s.SIDBStoreId"
                                 " WHERE l.CopyId = ?1 AND s.SealedTime = 0 ORDER BY s.SIDBStoreId DESC LIMIT 1",
                                 {int64_t{copyId}});
  // Without an unsealed store the query gives no row and rows[0] must not be read, so the method
  // leaves here with ROW untouched and a message that names the copy, not a store.
  if (r.code != mm::db::kOk) {
    return keep("IDXSIDBStoreDB::getActiveSIDBStoreInfoForCopy", r.code, r.error, "no unsealed store", what);
  }
  // From here the result and the kept error are those of getInfo, so a link to an id without a
  // store row ends as "no such deduplication store".
  return getInfo(static_cast<int>(mm::db::asInt(r.rows[0][0])), row, tran);
}

// FLAGS replaces the old value, so bits the caller does not pass are cleared. To change one bit, a
// caller has to start from the current flags.
int IDXSIDBStoreDB::setFlagsForSIDBStore(int storeId, int flags, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "UPDATE IdxSIDBStore SET flags = ?2 WHERE SIDBStoreId = ?1",
                                 {int64_t{storeId}, int64_t{flags}});
  return keep("IDXSIDBStoreDB::setFlagsForSIDBStore", r.code, r.error, "no such deduplication store",
              storeWhat(storeId));
}

int IDXSIDBStoreDB::updateSIDBStoreRow(const IdxSIDBStore_t& row, DBtran* /*tran*/) {
  std::string sets;
  // The key goes in first and so is ?1, the number the WHERE clause uses; the columns follow from
  // ?2.
  std::vector<SqlValue> params{int64_t{row.SIDBStoreId}};
  // The value is pushed before the text is built, so params.size() is already its parameter
  // number: the first pass gives "SIDBStoreName = ?2", the second adds ", SIDBStoreAliasName =
  // ?3". Moving the values out is fine because the list is a temporary that lives just for this
  // loop.
  for (auto& [column, value] : storeColumns(row)) {
    params.push_back(std::move(value));
    sets += std::string(sets.empty() ? "" : ", ") + column + " = ?" + std::to_string(params.size());
  }
  const auto r =
      mm::db::execSql(mm::db::DbFile::Main, "UPDATE IdxSIDBStore SET " + sets + " WHERE SIDBStoreId = ?1", params);
  return keep("IDXSIDBStoreDB::updateSIDBStoreRow", r.code, r.error, "no such deduplication store",
              storeWhat(row.SIDBStoreId));
}

int IDXSIDBStoreDB::GetMaintenanceStatus(int storeId, bool& underMaintenance, int& reason, std::string& text,
                                         DBtran* /*tran*/) {
  // The LEFT JOIN starts from the store, so a store without a state row still gives one row, with
  // its nulls turned into 0. An inner join would report such a store as missing. No row at all
  // therefore means that the store itself does not exist.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT COALESCE(m.UnderMaintenance, 0), COALESCE(m.MaintenanceReason, 0)"
                                 " FROM IdxSIDBStore s LEFT JOIN IdxSIDBStoreState m ON m.SIDBStoreId = s.SIDBStoreId"
                                 " WHERE s.SIDBStoreId = ?1",
                                 {int64_t{storeId}});
  if (r.code != mm::db::kOk) {
    return keep("IDXSIDBStoreDB::GetMaintenanceStatus", r.code, r.error, "no such deduplication store",
                storeWhat(storeId));
  }
  underMaintenance = mm::db::asInt(r.rows[0][0]) != 0;
  // A reason counts only while the store is under maintenance; one left in a row with
  // UnderMaintenance 0 is reported as 0. SetMaintenanceStatus compares against this value, not
  // against the raw column.
  reason = underMaintenance ? static_cast<int>(mm::db::asInt(r.rows[0][1])) : 0;
  text = underMaintenance
             ? mm::log::locText(ErrorTrans::kErrorMessageBase | kUnderMaintenanceError, 0, mm::log::EventArguments{})
             : "";
  return setDBError(mm::db::kOk);
}

int IDXSIDBStoreDB::SetMaintenanceStatus(int storeId, bool on, bool byReason, int reason, DBtran* tran,
                                         std::vector<MMDDBSetMaintenanceStatus_t>* changed) {
  const char* tag = "IDXSIDBStoreDB::SetMaintenanceStatus";
  bool wasUnder = false;
  int oldReason = 0;
  std::string text;
  // The state is read first for two reasons: an unknown store id is refused here, before the
  // insert below could make a state row for it, and the old state is needed to tell whether
  // anything changes. The error is already kept by the read, so its code is passed on as it is.
  const int read = GetMaintenanceStatus(storeId, wasUnder, oldReason, text, tran);
  if (read != mm::db::kOk) return read;

  // BYREASON wins over ON, and REASON is ignored without it. With on false, byReason true and
  // reason 9 the new state is under maintenance with 9; with on true, byReason false and reason 9
  // it is under maintenance with 0.
  const bool under = byReason || on;
  const int newReason = byReason ? reason : 0;
  // Both parts must match: going from reason 0 to reason 9 is a change although the store stays
  // under maintenance. Taking a store without a state row out of maintenance stops here, so no row
  // is made for it.
  if (under == wasUnder && newReason == oldReason) return setDBError(mm::db::kOk);
  // One statement covers a store with and without a state row. The update branch names the two
  // maintenance columns and leaves ResyncMarked alone, so a pending resynchronisation mark
  // survives a change of maintenance.
  const auto w = mm::db::execSql(mm::db::DbFile::Main,
                                 "INSERT INTO IdxSIDBStoreState (SIDBStoreId, UnderMaintenance, MaintenanceReason)"
                                 " VALUES (?1, ?2, ?3) ON CONFLICT (SIDBStoreId) DO UPDATE"
                                 " SET UnderMaintenance = ?2, MaintenanceReason = ?3",
                                 {int64_t{storeId}, int64_t{under ? 1 : 0}, int64_t{newReason}});
  if (w.code != mm::db::kOk) return keep(tag, w.code, w.error, "", storeWhat(storeId));
  // The record is appended after the write has succeeded, but inside an open transaction that is
  // still before its commit; a caller that rolls back has to drop the record too.
  if (changed != nullptr) changed->push_back({storeId, under ? 1 : 0, newReason});
  return setDBError(mm::db::kOk);
}

int IDXSIDBStoreDB::HasStateRow(int storeId, bool& present, DBtran* /*tran*/) {
  return ask("IDXSIDBStoreDB::HasStateRow", "SELECT EXISTS (SELECT 1 FROM IdxSIDBStoreState WHERE SIDBStoreId = ?1)",
             storeId, present, storeWhat(storeId));
}

// The idle test is part of the DELETE, not a separate read before it, so a row that has come to
// record something by the time the statement runs is kept.
int IDXSIDBStoreDB::RemoveIdleStateRow(int storeId, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "DELETE FROM IdxSIDBStoreState WHERE SIDBStoreId = ?1 AND UnderMaintenance = 0"
                                 " AND MaintenanceReason = 0 AND ResyncMarked = 0",
                                 {int64_t{storeId}});
  // kNoData covers both a store without a state row and a row that is in use, and both count as
  // success. A caller that must tell them apart can ask HasStateRow afterwards.
  const int code = r.code == mm::db::kNoData ? mm::db::kOk : r.code;
  if (code != mm::db::kOk) return keep("IDXSIDBStoreDB::RemoveIdleStateRow", code, r.error, "", storeWhat(storeId));
  return setDBError(mm::db::kOk);
}

// SQL must take one id as ?1 and return one row with one value. The callers use SELECT EXISTS,
// which gives a row holding 0 or 1 even when nothing matches, so rows[0][0] is there on kOk. It
// follows that an unknown id answers false with result 0, not 100. ANSWER is left alone on an
// error.
int IDXSIDBStoreDB::ask(const char* tag, const char* sql, int id, bool& answer, const std::string& what) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, sql, {int64_t{id}});
  if (r.code != mm::db::kOk) return keep(tag, r.code, r.error, "", what);
  answer = mm::db::asInt(r.rows[0][0]) != 0;
  return setDBError(mm::db::kOk);
}

int IDXSIDBStoreDB::isDDBMoveJobRunningOnStore(int storeId, bool& running, DBtran* /*tran*/) {
  return ask("IDXSIDBStoreDB::isDDBMoveJobRunningOnStore",
             "SELECT EXISTS (SELECT 1 FROM MMSIDBSubStoreToTransferStream WHERE SIDBStoreID = ?1 AND ddbJobStatus = 0)",
             storeId, running, storeWhat(storeId));
}

// ID is a copy here, reached through the link table: if copy 2 is linked to stores 3 and 5 and a
// transfer row of store 5 has ddbJobStatus 0, the answer is true for the copy, whatever store 3
// does.
int IDXSIDBStoreDB::isDDBMoveJobRunningOnCopy(int copyId, bool& running, DBtran* /*tran*/) {
  return ask("IDXSIDBStoreDB::isDDBMoveJobRunningOnCopy",
             "SELECT EXISTS (SELECT 1 FROM MMSIDBSubStoreToTransferStream t"
             " JOIN archCopySIDBStore l ON l.SIDBStoreId = t.SIDBStoreID"
             " WHERE l.CopyId = ?1 AND t.ddbJobStatus = 0)",
             copyId, running, "copy [" + std::to_string(copyId) + "]");
}

int IDXSIDBStoreDB::IsResyncInProgress(int storeId, bool& inProgress, DBtran* /*tran*/) {
  return ask("IDXSIDBStoreDB::IsResyncInProgress",
             "SELECT EXISTS (SELECT 1 FROM IdxSIDBStoreState WHERE SIDBStoreId = ?1 AND ResyncMarked <> 0)", storeId,
             inProgress, storeWhat(storeId));
}

// The SELECT picks the stores to mark, and the insert then handles both kinds: a store without a
// state row gets one, and a store with an unmarked row takes the conflict branch, which changes
// ResyncMarked and keeps its maintenance state. With unsealed stores 1 (Version 1), 2 (no state
// row), 3 (row not marked) and 4 (already marked), the last three of another Version, stores 2 and
// 3 are marked and the count is 2.
int IDXSIDBStoreDB::MarkStoresForResync(int* count) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "INSERT INTO IdxSIDBStoreState (SIDBStoreId, ResyncMarked)"
                                 " SELECT s.SIDBStoreId, 1 FROM IdxSIDBStore s"
                                 " LEFT JOIN IdxSIDBStoreState m ON m.SIDBStoreId = s.SIDBStoreId"
                                 " WHERE s.SealedTime = 0 AND s.Version NOT IN (1, 2) AND COALESCE(m.ResyncMarked, 0) = 0"
                                 " ORDER BY s.SIDBStoreId"
                                 " ON CONFLICT (SIDBStoreId) DO UPDATE SET ResyncMarked = 1",
                                 {});
  // Finding nothing left to mark is success, so a second call right after the first is harmless.
  // On a real error the method leaves before COUNT is written.
  if (r.code != mm::db::kOk && r.code != mm::db::kNoData)
    return keep("IDXSIDBStoreDB::MarkStoresForResync", r.code, r.error, "", "the active deduplication engines");
  if (count != nullptr) *count = static_cast<int>(r.changes);
  return setDBError(mm::db::kOk);
}

// This question needs two ids, while ask binds one, so it runs its own statement with the same
// rules: an unknown store or copy gives LINKED false and result 0, and an error leaves LINKED as
// it was.
int IDXSIDBStoreDB::isStoreOfCopy(int storeId, int copyId, bool& linked, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT EXISTS (SELECT 1 FROM archCopySIDBStore WHERE SIDBStoreId = ?1 AND CopyId = ?2)",
                                 {int64_t{storeId}, int64_t{copyId}});
  if (r.code != mm::db::kOk) return keep("IDXSIDBStoreDB::isStoreOfCopy", r.code, r.error, "", storeWhat(storeId));
  linked = mm::db::asInt(r.rows[0][0]) != 0;
  return setDBError(mm::db::kOk);
}
