// IDXPoolDB: bound SQL over IdxPool, whose columns follow IdxPool_t.
#include "platform/mmdb/IDXPoolDB.h"

#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/RowList.h"

namespace {

using mm::db::SqlValue;

// toRow reads these columns by position, r[0] to r[4], so a column added, dropped or moved here
// needs the same change there. The text ends before any WHERE because getInfo and
// getListOfSharedPools each append their own condition.
const char kSelect[] = "SELECT IdxPoolId, Description, Flags, isShared, AgeingDays FROM IdxPool";

IdxPool_t toRow(const mm::db::SqlRow& r) {
  IdxPool_t row;
  row.IdxPoolId = static_cast<int>(mm::db::asInt(r[0]));
  mm::log::copyTextCut(mm::db::asText(r[1]), row.Description, sizeof row.Description);
  row.Flags = static_cast<int>(mm::db::asInt(r[2]));
  row.isShared = static_cast<int>(mm::db::asInt(r[3]));
  row.AgeingDays = static_cast<int>(mm::db::asInt(r[4]));
  return row;
}

// NAME as the description field holds it, so a name stored is the name read back.
std::string poolName(const char* name) { return mm::mmdb::fieldText(name, sizeof(IdxPool_t::Description)); }

std::string poolWhat(int poolId) { return "index pool [" + std::to_string(poolId) + "]"; }

}  // namespace

int IDXPoolDB::getInfo(int poolId, IdxPool_t& row, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, std::string(kSelect) + " WHERE IdxPoolId = ?1", {int64_t{poolId}});
  // rows[0] is touched on kOk alone; with any other code the caller's ROW keeps what it held, and
  // keep turns the code into the result and its message.
  if (r.code == mm::db::kOk) row = toRow(r.rows[0]);
  return keep("IDXPoolDB::getInfo", r.code, r.error, "no such index pool", poolWhat(poolId));
}

int IDXPoolDB::addIDXPool(IdxPool_t& row, int& newId, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(
      mm::db::DbFile::Main, "INSERT INTO IdxPool (Description, Flags, isShared, AgeingDays) VALUES (?1, ?2, ?3, ?4)",
      {mm::mmdb::fieldText(row.Description, sizeof row.Description), int64_t{row.Flags}, int64_t{row.isShared}, int64_t{row.AgeingDays}});
  // Both ids are set from lastInsertId after a successful insert; on failure newId and
  // row.IdxPoolId keep their old values, so a caller must look at the result before using either.
  if (r.code == mm::db::kOk) {
    newId = static_cast<int>(r.lastInsertId);
    row.IdxPoolId = newId;
  }
  return keep("IDXPoolDB::addIDXPool", r.code, r.error, "no row added", "new index pool");
}

int IDXPoolDB::removeIDXPool(int poolId, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "DELETE FROM IdxPool WHERE IdxPoolId = ?1", {int64_t{poolId}});
  return keep("IDXPoolDB::removeIDXPool", r.code, r.error, "no such index pool", poolWhat(poolId));
}

int IDXPoolDB::getListOfSharedPools(IdxPool_t*& list, int& count, DBtran* /*tran*/) {
  // The outputs are cleared before the query, so an early return on a database error leaves null
  // and 0 rather than an old pointer the caller might free again.
  list = nullptr;
  count = 0;
  // Any non-zero isShared is shared; callers walk the pools in id order.
  const auto r = mm::db::execSql(mm::db::DbFile::Main, std::string(kSelect) + " WHERE isShared <> 0 ORDER BY IdxPoolId");
  // No shared pool is a normal answer here: kNoData passes this test, the loop below sees no rows
  // and the result is 0. That is also why keep gets an empty text for the no-row case.
  if (r.code != mm::db::kOk && r.code != mm::db::kNoData) {
    return keep("IDXPoolDB::getListOfSharedPools", r.code, r.error, "", "shared index pools");
  }
  std::vector<IdxPool_t> rows;
  for (const auto& row : r.rows) rows.push_back(toRow(row));
  list = mm::mmdb::newList(rows, count);
  return setDBError(mm::db::kOk);
}

void IDXPoolDB::DeleteList(IdxPool_t*& list) { mm::mmdb::deleteList(list); }

// SETLIST is pasted into the statement, so it must be fixed text from the code, as the three
// setters pass it, and must name its value ?2, since ?1 is the pool id. setNumberOfAgeingDays(7,
// 30) runs "SET AgeingDays = ?2 WHERE IdxPoolId = ?1" with 7 and 30 bound.
int IDXPoolDB::update(const char* tag, const char* setList, int poolId, const SqlValue& value) {
  // 100 when no pool has the id: a change that changed nothing is refused.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 std::string("UPDATE IdxPool SET ") + setList + " WHERE IdxPoolId = ?1",
                                 {int64_t{poolId}, value});
  return keep(tag, r.code, r.error, "no such index pool", poolWhat(poolId));
}

int IDXPoolDB::setNumberOfAgeingDays(int poolId, int days, DBtran* /*tran*/) {
  return update("IDXPoolDB::setNumberOfAgeingDays", "AgeingDays = ?2", poolId, int64_t{days});
}

// SHARED is stored as given, not reduced to 0 or 1: a 2 stays 2 in the row, and
// getListOfSharedPools still lists that pool.
int IDXPoolDB::setSharedStatus(int poolId, int shared, DBtran* /*tran*/) {
  return update("IDXPoolDB::setSharedStatus", "isShared = ?2", poolId, int64_t{shared});
}

int IDXPoolDB::setPoolName(int poolId, const char* name, DBtran* /*tran*/) {
  return update("IDXPoolDB::setPoolName", "Description = ?2", poolId, poolName(name));
}
