// IDXAccessPathDB: access paths through the IdxAccessPath binding.  A write
// that carries a password runs as bound SQL of its own, so the failure text
// of an update (which shows its SET values) never holds one; removal too is
// bound SQL, the binding having no delete.
#include "platform/mmdb/IDXAccessPathDB.h"

#include <vector>

#include "platform/db/SqlExec.h"
#include "platform/mmdb/RowList.h"

namespace {

// The paths of the client to caches of a type; callers rely on the type
// test being on the cache row, so a deduplication path (type 2) is never
// taken for a regular one.
const char kHostAndCacheType[] =
    "ClientId = %d AND IdxCacheId IN (SELECT IdxCacheId FROM IdxCache WHERE IdxCacheType = %d)";
// Shared by the read and the re-pointing of a client's regular path, so that both select on the
// same cache type.
const int kRegularCache = 1;

// These subject texts go into the kept error. They are built from ids alone, so neither a path nor
// a credential reaches the message through them.
std::string pathWhat(int accessPathId) { return "index access path [" + std::to_string(accessPathId) + "]"; }
std::string hostWhat(int clientId) { return "index access paths of client [" + std::to_string(clientId) + "]"; }

}  // namespace

// The caller sets the where clause, and an order where several rows may match, before passing
// TABLE. ROW is assigned on kOk alone, so after "no row" or a database error it still holds what
// the caller put there.
int IDXAccessPathDB::readOne(IdxAccessPath& table, const char* tag, IdxAccessPath_t& row, const std::string& what) {
  int code = getOneRow(&table, false, -1, 0);
  if (code == mm::db::kOk) row = *table.getDataPtr();
  return keep(tag, code, table.getErrorStr(code), "no such index access path", what);
}

// The caller sets just the where clause; the order is added here, which gives every list the same
// id order. LIST and COUNT are reset before the read, so a failure leaves null and 0. The old
// pointer is overwritten without being freed: a list still held must go through DeleteList first.
int IDXAccessPathDB::readList(IdxAccessPath& table, const char* tag, IdxAccessPath_t*& list, int& count,
                              const std::string& what) {
  list = nullptr;
  count = 0;
  table.setOrderBy("IdxAccessPathId");
  std::vector<IdxAccessPath_t> rows;
  const int code = mm::mmdb::fetchAll(table, rows);
  // kNoData is the normal end of the fetch, reached after the last row or at once when nothing
  // matches. Any other code drops the rows collected so far, so a caller never receives part of a
  // list.
  if (code != mm::db::kNoData) return keep(tag, code, table.getErrorStr(code), "", what);
  list = mm::mmdb::newList(rows, count);
  return setDBError(mm::db::kOk);
}

// The update has already run when this is entered: its result arrives as CODE, and TABLE serves to
// turn that code into text. TABLE must therefore be the same object that ran the update.
int IDXAccessPathDB::updated(IdxAccessPath& table, int code, const char* tag, const std::string& what) {
  // An update that matched no row is kErrNoRowChanged, never success.
  return keep(tag, code, table.getErrorStr(code), "", what);
}

int IDXAccessPathDB::getInfo(int accessPathId, IdxAccessPath_t& row, DBtran* tran) {
  IdxAccessPath table(tran);
  table.setWhere("IdxAccessPathId = %d", accessPathId);
  return readOne(table, "IDXAccessPathDB::getInfo", row, pathWhat(accessPathId));
}

int IDXAccessPathDB::getInfoByHostForRegIdxCache(int clientId, IdxAccessPath_t& row, DBtran* tran) {
  IdxAccessPath table(tran);
  // The arguments fill the two %d in order, client first. For client 7 the test becomes ClientId =
  // 7 with a cache whose IdxCacheType is 1; swapped arguments would still compile and select other
  // rows.
  table.setWhere(kHostAndCacheType, clientId, kRegularCache);
  // The lowest id first: the one regular path callers expect, chosen alike every time.
  table.setOrderBy("IdxAccessPathId");
  return readOne(table, "IDXAccessPathDB::getInfoByHostForRegIdxCache", row,
                 "regular index access path of client [" + std::to_string(clientId) + "]");
}

// The whole record is copied into the binding's buffer and inserted from there. NEWID and ROW
// change only after a successful insert, so a failed add leaves both as they were.
int IDXAccessPathDB::addIDXAccessPath(IdxAccessPath_t& row, int& newId, DBtran* tran) {
  IdxAccessPath table(tran);
  *table.getDataPtr() = row;
  const int code = table.rowInsert();
  if (code == mm::db::kOk) {
    // The new id is read back from the binding's own record, not from ROW, which still holds the
    // id the caller passed in.
    newId = table.getDataPtr()->IdxAccessPathId;
    row.IdxAccessPathId = newId;
  }
  return keep("IDXAccessPathDB::addIDXAccessPath", code, table.getErrorStr(code), "no row added",
              "new index access path of cache [" + std::to_string(row.IdxCacheId) + "]");
}

int IDXAccessPathDB::getListOfIndexPathForHost(int clientId, IdxAccessPath_t*& list, int& count, DBtran* tran) {
  IdxAccessPath table(tran);
  table.setWhere("ClientId = %d", clientId);
  return readList(table, "IDXAccessPathDB::getListOfIndexPathForHost", list, count, hostWhat(clientId));
}

int IDXAccessPathDB::getListOfIndexPathForHostAndCacheType(int clientId, int cacheType, IdxAccessPath_t*& list,
                                                           int& count, DBtran* tran) {
  IdxAccessPath table(tran);
  // The caller chooses the type here: 1 lists the client's regular paths, 2 its deduplication
  // paths.
  table.setWhere(kHostAndCacheType, clientId, cacheType);
  return readList(table, "IDXAccessPathDB::getListOfIndexPathForHostAndCacheType", list, count, hostWhat(clientId));
}

int IDXAccessPathDB::getListOfIndexPathForIndexCache(int cacheId, IdxAccessPath_t*& list, int& count,
                                                     DBtran* tran) {
  IdxAccessPath table(tran);
  table.setWhere("IdxCacheId = %d", cacheId);
  return readList(table, "IDXAccessPathDB::getListOfIndexPathForIndexCache", list, count,
                  "index access paths of cache [" + std::to_string(cacheId) + "]");
}

int IDXAccessPathDB::getListOfIndexPathPointingToCatalogServer(int clientId, IdxAccessPath_t*& list, int& count,
                                                               DBtran* tran) {
  IdxAccessPath table(tran);
  // The client is matched against the cache row and not against the path's own ClientId, so the
  // list can hold paths that belong to other clients.
  table.setWhere("IdxCacheId IN (SELECT IdxCacheId FROM IdxCache WHERE CatalogServerClientId = %d)", clientId);
  return readList(table, "IDXAccessPathDB::getListOfIndexPathPointingToCatalogServer", list, count,
                  "index access paths of catalog server [" + std::to_string(clientId) + "]");
}

void IDXAccessPathDB::DeleteList(IdxAccessPath_t*& list) { mm::mmdb::deleteList(list); }

// Re-points one path even when the client has several. With regular paths 5 and 9, only 5 changes.
// With none, MIN gives NULL, the comparison matches no row, and the result is kErrNoRowChanged.
int IDXAccessPathDB::updateIdxCacheIdforHost(int clientId, int cacheId, DBtran* tran) {
  IdxAccessPath table(tran);
  // The same path that getInfoByHostForRegIdxCache reads.
  table.setWhere(
      "IdxAccessPathId = (SELECT MIN(A.IdxAccessPathId) FROM IdxAccessPath A INNER JOIN IdxCache C"
      " ON C.IdxCacheId = A.IdxCacheId WHERE A.ClientId = %d AND C.IdxCacheType = %d)",
      clientId, kRegularCache);
  return updated(table, table.rowUpdate("IdxCacheId = %d", cacheId), "IDXAccessPathDB::updateIdxCacheIdforHost",
                 "regular index access path of client [" + std::to_string(clientId) + "]");
}

// Replaces the whole Flags value. To change one bit, a caller reads the row first and passes the
// old bits along with the new one.
int IDXAccessPathDB::updateFlags(int accessPathId, int flags, DBtran* tran) {
  IdxAccessPath table(tran);
  table.setWhere("IdxAccessPathId = %d", accessPathId);
  return updated(table, table.rowUpdate("Flags = %d", flags), "IDXAccessPathDB::updateFlags", pathWhat(accessPathId));
}

int IDXAccessPathDB::setStagingCachePath(int accessPathId, const char* path, DBtran* tran) {
  IdxAccessPath table(tran);
  table.setWhere("IdxAccessPathId = %d", accessPathId);
  // Fits the text to the width of the record's field, so that what is stored is what a later read
  // into IdxAccessPath_t can hold.
  const std::string text = mm::mmdb::fieldText(path, sizeof(IdxAccessPath_t::StagingCachePath));
  return updated(table, table.rowUpdate("StagingCachePath = '%s'", text.c_str()),
                 "IDXAccessPathDB::setStagingCachePath", pathWhat(accessPathId));
}

// Changes the path alone; the stored user name and password stay. When they change with the path,
// use updateAccessPathAndCredentials.
int IDXAccessPathDB::updateAccessPath(int accessPathId, const char* path, DBtran* tran) {
  IdxAccessPath table(tran);
  table.setWhere("IdxAccessPathId = %d", accessPathId);
  const std::string text = mm::mmdb::fieldText(path, sizeof(IdxAccessPath_t::Path));
  return updated(table, table.rowUpdate("Path = '%s'", text.c_str()), "IDXAccessPathDB::updateAccessPath",
                 pathWhat(accessPathId));
}

// Moves the path to another client and keeps its cache. This can change which path
// getInfoByHostForRegIdxCache finds for either client: a moved path with id 4 comes before the new
// owner's regular path 6.
int IDXAccessPathDB::updateAccessPathHostId(int accessPathId, int clientId, DBtran* tran) {
  IdxAccessPath table(tran);
  table.setWhere("IdxAccessPathId = %d", accessPathId);
  return updated(table, table.rowUpdate("ClientId = %d", clientId), "IDXAccessPathDB::updateAccessPathHostId",
                 pathWhat(accessPathId));
}

// One statement writes all three columns, so a path is never stored with the credentials of
// another. PASSWORD is written as given, apart from the fit to the field's width, so it must
// already be in the prepared form.
int IDXAccessPathDB::updateAccessPathAndCredentials(int accessPathId, const char* path, const char* userName,
                                                    const char* password, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(
      mm::db::DbFile::Main,
      "UPDATE IdxAccessPath SET Path = ?2, Username = ?3, Password = ?4 WHERE IdxAccessPathId = ?1",
      {int64_t{accessPathId}, mm::mmdb::fieldText(path, sizeof(IdxAccessPath_t::Path)),
       mm::mmdb::fieldText(userName, sizeof(IdxAccessPath_t::Username)),
       mm::mmdb::fieldText(password, sizeof(IdxAccessPath_t::Password))});
  // r.error is used here in place of a binding's text, as no IdxAccessPath object takes part in
  // this statement.
  return keep("IDXAccessPathDB::updateAccessPathAndCredentials", r.code, r.error, "no such index access path",
              pathWhat(accessPathId));
}

// The column has the positive sense, 1 for enabled, unlike IsDisabled in IdxCache, which
// IDXCacheDB::setCacheEnabled writes inverted.
int IDXAccessPathDB::setEnabled(int accessPathId, bool enabled, DBtran* tran) {
  IdxAccessPath table(tran);
  table.setWhere("IdxAccessPathId = %d", accessPathId);
  return updated(table, table.rowUpdate("Enabled = %d", enabled ? 1 : 0), "IDXAccessPathDB::setEnabled",
                 pathWhat(accessPathId));
}

int IDXAccessPathDB::setOnlineState(int accessPathId, bool online, int reason, DBtran* tran) {
  IdxAccessPath table(tran);
  table.setWhere("IdxAccessPathId = %d", accessPathId);
  // Both columns change in one update, so state and reason cannot disagree. With reason 3, offline
  // stores SoftState 0 and OfflineReason 3, while online stores 1 and 0 and ignores the reason.
  return updated(table, table.rowUpdate("SoftState = %d, OfflineReason = %d", online ? 1 : 0, online ? 0 : reason),
                 "IDXAccessPathDB::setOnlineState", pathWhat(accessPathId));
}

// Removing the same path a second time gives 100, unlike removal by cache below, which can be
// repeated and still gives 0.
int IDXAccessPathDB::removeIDXAccessPath(int accessPathId, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "DELETE FROM IdxAccessPath WHERE IdxAccessPathId = ?1",
                                 {int64_t{accessPathId}});
  return keep("IDXAccessPathDB::removeIDXAccessPath", r.code, r.error, "no such index access path",
              pathWhat(accessPathId));
}

int IDXAccessPathDB::removeListOfIndexPathForIndexCache(int cacheId, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "DELETE FROM IdxAccessPath WHERE IdxCacheId = ?1",
                                 {int64_t{cacheId}});
  // A cache without paths is not an error here.
  const int code = r.code == mm::db::kNoData ? mm::db::kOk : r.code;
  // kNoData has been turned into kOk by now, so the "no row" text can stay empty.
  return keep("IDXAccessPathDB::removeListOfIndexPathForIndexCache", code, r.error, "",
              "index access paths of cache [" + std::to_string(cacheId) + "]");
}

namespace {

// One local value of the access path ACCESSPATHID, which must belong to the
// cache CACHEID: a path of another cache is "no such access path".
int setLocal(IdxAccessPath& table, const char* setList, int cacheId, int accessPathId, int value) {
  // Both ids must match. If path 12 belongs to cache 3, a call with cache 4 and path 12 changes
  // nothing, and updated keeps kErrNoRowChanged.
  table.setWhere("IdxCacheId = %d AND IdxAccessPathId = %d", cacheId, accessPathId);
  // SETLIST is used as a format string, so it must hold exactly one %d, which VALUE fills.
  return table.rowUpdate(setList, value);
}

// Names both ids, because a failure may come from the pairing and not from a missing path.
std::string localWhat(int cacheId, int accessPathId) {
  return "index access path [" + std::to_string(accessPathId) + "] of cache [" + std::to_string(cacheId) + "]";
}

}  // namespace

// This and the three setters below share one pattern: setLocal runs the update as an argument,
// then updated keeps its result. The value is written as given, so its range is the caller's to
// check.
int IDXAccessPathDB::setLocalNumberOfAgeingDays(int cacheId, int accessPathId, int days, DBtran* tran) {
  IdxAccessPath table(tran);
  return updated(table, setLocal(table, "AgeingNoOfDays = %d", cacheId, accessPathId, days),
                 "IDXAccessPathDB::setLocalNumberOfAgeingDays", localWhat(cacheId, accessPathId));
}

int IDXAccessPathDB::setLocalAgeingDiskSpacePercentage(int cacheId, int accessPathId, int percent, DBtran* tran) {
  IdxAccessPath table(tran);
  return updated(table, setLocal(table, "AgeingPercentDiskspace = %d", cacheId, accessPathId, percent),
                 "IDXAccessPathDB::setLocalAgeingDiskSpacePercentage", localWhat(cacheId, accessPathId));
}

// Independent of the warning threshold below: setting one neither reads nor adjusts the other, so
// a caller that needs them in a certain relation sets both.
int IDXAccessPathDB::setLocalFreeSpaceThresholdMB(int cacheId, int accessPathId, int megabytes, DBtran* tran) {
  IdxAccessPath table(tran);
  return updated(table, setLocal(table, "DiskFreeThresholdMB = %d", cacheId, accessPathId, megabytes),
                 "IDXAccessPathDB::setLocalFreeSpaceThresholdMB", localWhat(cacheId, accessPathId));
}

int IDXAccessPathDB::setLocalFreeSpaceWarningThresholdMB(int cacheId, int accessPathId, int megabytes,
                                                         DBtran* tran) {
  IdxAccessPath table(tran);
  // The doubled h belongs to the column's name, which goes into the SQL as it stands; correcting
  // the spelling here alone would break the statement.
  return updated(table, setLocal(table, "DiskFreeWarningThreshholdMB = %d", cacheId, accessPathId, megabytes),
                 "IDXAccessPathDB::setLocalFreeSpaceWarningThresholdMB", localWhat(cacheId, accessPathId));
}
