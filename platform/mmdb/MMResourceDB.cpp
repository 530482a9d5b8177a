// MMResourceDB: existence checks over MMResource.
#include "platform/mmdb/MMResourceDB.h"

#include <string>

#include "platform/db/SqlExec.h"

// Answers whether a library or a deduplication store is held by a reservation. Each public call
// hands one SQL question to ask, which binds the id as ?1, turns the single value it gets back
// into the flag and records the outcome. A failed query leaves through keep before the flag is
// written.
int MMResourceDB::ask(const char* tag, const char* sql, int id, bool& reserved, const char* what) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, sql, {int64_t{id}});
  if (r.code != mm::db::kOk) return keep(tag, r.code, r.error, "", std::string(what) + " [" + std::to_string(id) + "]");
  // Reading the first cell unchecked relies on the query being a SELECT EXISTS, which yields one
  // row even when nothing matches.
  reserved = mm::db::asInt(r.rows[0][0]) != 0;
  return setDBError(mm::db::kOk);
}

int MMResourceDB::isLibraryReserved(int libraryId, bool& reserved, DBtran* /*tran*/) {
  return ask("MMResourceDB::isLibraryReserved",
             "SELECT EXISTS (SELECT 1 FROM MMResource r WHERE r.HasJobInterrupted = 0 AND ("
             " r.DriveId IN (SELECT d.DriveId FROM MMDrive d JOIN MMMasterPool p ON p.MasterPoolId = d.MasterPoolId"
             "               WHERE p.LibraryId = ?1)"
             " OR r.MountPathId IN (SELECT m.MountPathId FROM MMMountPath m WHERE m.LibraryId = ?1)))",
             libraryId, reserved, "library");
}

int MMResourceDB::isStoreReserved(int storeId, bool& reserved, DBtran* /*tran*/) {
  return ask("MMResourceDB::isStoreReserved",
             "SELECT EXISTS (SELECT 1 FROM MMResource WHERE SIDBStoreId = ?1 AND HasJobInterrupted = 0)", storeId,
             reserved, "deduplication store");
}
