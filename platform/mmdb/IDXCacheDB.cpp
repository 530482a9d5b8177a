// IDXCacheDB: bound SQL over IdxCache.  Rows are read by position into
// IdxCache_t, whose fields follow the table's columns one for one.
#include "platform/mmdb/IDXCacheDB.h"

#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/RowList.h"

namespace {

using mm::db::SqlValue;

// The numeric columns after Description, in table and record order.
struct NumberColumn {
  // Goes into the SQL text as it stands, so it must be the exact column name.
  const char* name;
  // A pointer to member, so one loop can read or fill the matching field of any IdxCache_t.
  int IdxCache_t::*field;
};
// The select list, toRow and addIDXCache all walk this array, which keeps columns and fields in
// step. An entry added here extends all three; one that pairs a name with the wrong field would
// misplace data without an error.
const NumberColumn kNumbers[] = {
    {"IsDisabled", &IdxCache_t::IsDisabled},
    {"IsOffline", &IdxCache_t::IsOffline},
    {"OfflineReason", &IdxCache_t::OfflineReason},
    {"LastUpdateTime", &IdxCache_t::LastUpdateTime},
    {"AgeingDiskSpacePercent", &IdxCache_t::AgeingDiskSpacePercent},
    {"FreeDiskSpaceMB", &IdxCache_t::FreeDiskSpaceMB},
    {"TotalCapacityMB", &IdxCache_t::TotalCapacityMB},
    {"Int11", &IdxCache_t::Int11},
    {"Int12", &IdxCache_t::Int12},
    {"Int13", &IdxCache_t::Int13},
    {"Int14", &IdxCache_t::Int14},
    {"MinFreeSpaceMB", &IdxCache_t::MinFreeSpaceMB},
    {"FreeSpaceWarningMB", &IdxCache_t::FreeSpaceWarningMB},
    {"IdxCacheType", &IdxCache_t::IdxCacheType},
    {"Int18", &IdxCache_t::Int18},
    {"Int19", &IdxCache_t::Int19},
    {"CatalogServerClientId", &IdxCache_t::CatalogServerClientId},
    {"Int21", &IdxCache_t::Int21},
    {"Int22", &IdxCache_t::Int22},
};

// Each name carries its own leading comma, so the list can be appended directly after
// "Description" but cannot stand first in a column list.
std::string numberColumns() {
  std::string list;
  for (const NumberColumn& c : kNumbers) list += std::string(", ") + c.name;
  return list;
}

const std::string& selectFrom() {
  // Built at the first call and kept, since the column list does not change while the program
  // runs.
  static const std::string sql = "SELECT IdxCacheId, IdxPoolId, Description" + numberColumns() + " FROM IdxCache";
  return sql;
}

// R must come from selectFrom, because values are taken by position: 0 to 2 are the id, the pool
// and the description, and kNumbers starts at 3. IsDisabled is thus r[3], IdxCacheType r[16] and
// the last, Int22, r[21].
IdxCache_t toRow(const mm::db::SqlRow& r) {
  IdxCache_t row;
  row.IdxCacheId = static_cast<int>(mm::db::asInt(r[0]));
  row.IdxPoolId = static_cast<int>(mm::db::asInt(r[1]));
  // The copy is bounded by the field's size, so a longer description in the table is cut to the
  // record.
  mm::log::copyTextCut(mm::db::asText(r[2]), row.Description, sizeof row.Description);
  size_t i = 3;
  for (const NumberColumn& c : kNumbers) row.*c.field = static_cast<int>(mm::db::asInt(r[i++]));
  return row;
}

// NAME as the description field holds it, so a name stored is the name read back.
std::string cacheName(const char* name) { return mm::mmdb::fieldText(name, sizeof(IdxCache_t::Description)); }

std::string cacheWhat(int cacheId) { return "index cache [" + std::to_string(cacheId) + "]"; }

}  // namespace

// WHERE becomes part of the SQL text, so callers pass fixed conditions with placeholders and hand
// the values over in PARAMS.
int IDXCacheDB::readOne(const char* tag, const std::string& where, const std::vector<SqlValue>& params,
                        IdxCache_t& row, const std::string& what) {
  // The lowest id first, so a name shared by several caches finds one cache.
  const auto r = mm::db::execSql(mm::db::DbFile::Main, selectFrom() + " WHERE " + where + " ORDER BY IdxCacheId LIMIT 1",
                                 params);
  // rows[0] is touched on kOk alone; with no match there is no such row, and ROW keeps its
  // content.
  if (r.code == mm::db::kOk) row = toRow(r.rows[0]);
  return keep(tag, r.code, r.error, "no such index cache", what);
}

// KEY is the one value bound, so WHERE must be a condition on ?1 and nothing more. LIST is set to
// null without being freed, so an earlier list has to be released by its owner first.
int IDXCacheDB::readList(const char* tag, const std::string& where, int key, IdxCache_t*& list, int& count,
                         const std::string& what) {
  list = nullptr;
  count = 0;
  // Callers walk lists in id order; none found is an empty list, not a failure.
  const auto r = mm::db::execSql(mm::db::DbFile::Main, selectFrom() + " WHERE " + where + " ORDER BY IdxCacheId",
                                 {int64_t{key}});
  // kNoData passes this test on purpose: the loop below then runs zero times and the list comes
  // out empty.
  if (r.code != mm::db::kOk && r.code != mm::db::kNoData) return keep(tag, r.code, r.error, "", what);
  std::vector<IdxCache_t> rows;
  for (const auto& row : r.rows) rows.push_back(toRow(row));
  list = mm::mmdb::newList(rows, count);
  return setDBError(mm::db::kOk);
}

// The id always takes ?1, so placeholders in SETLIST start at ?2 and follow the order of VALUES.
// In "IsOffline = ?2, OfflineReason = ?3" the first value is the offline state and the second the
// reason.
int IDXCacheDB::update(const char* tag, const char* setList, int cacheId, const std::vector<SqlValue>& values) {
  std::vector<SqlValue> params{int64_t{cacheId}};
  params.insert(params.end(), values.begin(), values.end());
  // 100 when no cache has the id: a change that changed nothing is refused.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 std::string("UPDATE IdxCache SET ") + setList + " WHERE IdxCacheId = ?1", params);
  return keep(tag, r.code, r.error, "no such index cache", cacheWhat(cacheId));
}

int IDXCacheDB::getInfo(int cacheId, IdxCache_t& row, DBtran* /*tran*/) {
  return readOne("IDXCacheDB::getInfo", "IdxCacheId = ?1", {int64_t{cacheId}}, row, cacheWhat(cacheId));
}

// The name is fitted to the field before the comparison, so a name too long for the record still
// finds the cache that was stored under its shortened form.
int IDXCacheDB::getInfoFromCacheName(const char* name, IdxCache_t& row, DBtran* /*tran*/) {
  return readOne("IDXCacheDB::getInfoFromCacheName", "Description = ?1", {cacheName(name)}, row,
                 "index cache named [" + cacheName(name) + "]");
}

int IDXCacheDB::addIDXCache(IdxCache_t& row, int& newId, DBtran* /*tran*/) {
  std::string columns = "IdxPoolId, Description" + numberColumns();
  std::string values = "?1, ?2";
  std::vector<SqlValue> params{int64_t{row.IdxPoolId}, mm::mmdb::fieldText(row.Description, sizeof row.Description)};
  for (const NumberColumn& c : kNumbers) {
    params.emplace_back(int64_t{row.*c.field});
    // The value is added first, so params.size() is already its placeholder number. Two values
    // precede the loop, so IsDisabled becomes ?3 and the last column, Int22, ?21.
    values += ", ?" + std::to_string(params.size());
  }
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "INSERT INTO IdxCache (" + columns + ") VALUES (" + values + ")",
                                 params);
  if (r.code == mm::db::kOk) {
    newId = static_cast<int>(r.lastInsertId);
    row.IdxCacheId = newId;
  }
  return keep("IDXCacheDB::addIDXCache", r.code, r.error, "no row added",
              "new index cache of pool [" + std::to_string(row.IdxPoolId) + "]");
}

int IDXCacheDB::removeIDXCache(int cacheId, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "DELETE FROM IdxCache WHERE IdxCacheId = ?1", {int64_t{cacheId}});
  return keep("IDXCacheDB::removeIDXCache", r.code, r.error, "no such index cache", cacheWhat(cacheId));
}

// The caches whose catalog server is the client, whatever their type or pool.
int IDXCacheDB::getListOfCatalogServersForCluster(int clientId, IdxCache_t*& list, int& count, DBtran* /*tran*/) {
  return readList("IDXCacheDB::getListOfCatalogServersForCluster", "CatalogServerClientId = ?1", clientId, list,
                  count, "catalog server client [" + std::to_string(clientId) + "]");
}

int IDXCacheDB::getListOfIndexCacheForPool(int poolId, IdxCache_t*& list, int& count, DBtran* /*tran*/) {
  return readList("IDXCacheDB::getListOfIndexCacheForPool", "IdxPoolId = ?1", poolId, list, count,
                  "index pool [" + std::to_string(poolId) + "]");
}

void IDXCacheDB::DeleteList(IdxCache_t*& list) { mm::mmdb::deleteList(list); }

int IDXCacheDB::isCacheNameInUse(const char* name, bool& inUse, DBtran* /*tran*/) {
  // Description compares without regard to case (COLLATE NOCASE), so
  // "Profile" is in use when "PROFILE" is.
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT 1 FROM IdxCache WHERE Description = ?1 LIMIT 1",
                                 {cacheName(name)});
  // Found and not found are both answers here; only another code is a failure, and then INUSE is
  // left unset.
  if (r.code != mm::db::kOk && r.code != mm::db::kNoData) {
    return keep("IDXCacheDB::isCacheNameInUse", r.code, r.error, "", "index cache named [" + cacheName(name) + "]");
  }
  inUse = r.code == mm::db::kOk;
  // Success is kept explicitly, so that a free name does not leave 100 behind as the object's last
  // result.
  return setDBError(mm::db::kOk);
}

// Does not look for other caches with the same name. A caller that wants names unique asks
// isCacheNameInUse first.
int IDXCacheDB::setCacheName(int cacheId, const char* name, DBtran* /*tran*/) {
  return update("IDXCacheDB::setCacheName", "Description = ?2", cacheId, {cacheName(name)});
}

int IDXCacheDB::setAgeingDiskSpacePercentage(int cacheId, int percent, DBtran* /*tran*/) {
  return update("IDXCacheDB::setAgeingDiskSpacePercentage", "AgeingDiskSpacePercent = ?2", cacheId, {int64_t{percent}});
}

// Writes MinFreeSpaceMB, the limit, and not FreeDiskSpaceMB, which is a separate column of the
// same row.
int IDXCacheDB::setFreeSpaceThresholdMB(int cacheId, int megabytes, DBtran* /*tran*/) {
  return update("IDXCacheDB::setFreeSpaceThresholdMB", "MinFreeSpaceMB = ?2", cacheId, {int64_t{megabytes}});
}

int IDXCacheDB::setFreeSpaceWarningThresholdMB(int cacheId, int megabytes, DBtran* /*tran*/) {
  return update("IDXCacheDB::setFreeSpaceWarningThresholdMB", "FreeSpaceWarningMB = ?2", cacheId,
                {int64_t{megabytes}});
}

// The time comes from the caller; no clock is read here, and the other setters do not touch this
// column.
int IDXCacheDB::setLastUpdateTime(int cacheId, int seconds, DBtran* /*tran*/) {
  return update("IDXCacheDB::setLastUpdateTime", "LastUpdateTime = ?2", cacheId, {int64_t{seconds}});
}

int IDXCacheDB::setCacheEnabled(int cacheId, bool enabled, DBtran* /*tran*/) {
  // The column has the negative sense, so the flag is inverted: enabled stores 0, disabled stores
  // 1.
  return update("IDXCacheDB::setCacheEnabled", "IsDisabled = ?2", cacheId, {int64_t{enabled ? 0 : 1}});
}

int IDXCacheDB::setCacheOnlineState(int cacheId, bool online, int reason, DBtran* /*tran*/) {
  // IsOffline is inverted as well. With reason 5, going offline stores 1 and 5, while going online
  // stores 0 and 0, so no old reason stays on a cache that is online.
  return update("IDXCacheDB::setCacheOnlineState", "IsOffline = ?2, OfflineReason = ?3", cacheId,
                {int64_t{online ? 0 : 1}, int64_t{online ? 0 : reason}});
}
