// MMMountPathDB: reads and one-column changes of MMMountPath through its table
// binding, so rows are filled exactly as every other reader of the table sees
// them.
#include "platform/mmdb/MMMountPathDB.h"

#include <vector>

#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"
#include "platform/mmdb/RowList.h"

// Reads mount path rows and changes single columns of them, mostly through the MMMountPath
// binding: setWhere picks the rows first, then a fetch or rowUpdate acts on them, and a failed
// setWhere skips that second step. The single-instance and credential questions draw on other
// tables and run as SQL through execSql instead. Each outcome ends in setDBError; real errors are
// also logged, while a missing row in a single-row read is only recorded.
int MMMountPathDB::getInfo(int mountPathId, MMMountPath_t& row, DBtran* tran) {
  MMMountPath table(tran);
  int code = table.setWhere("MountPathId = %d", mountPathId);
  if (code == mm::db::kOk) code = getOneRow(&table, false, -1, 0);
  if (code == mm::db::kNoData) return setDBError(code, "no mount path with this id");
  if (code != mm::db::kOk) {
    const std::string text = table.getErrorStr(code);
    m_debug.Error("MMMountPathDB::getInfo", "mount path [%d]: %s", mountPathId, text.c_str());
    return setDBError(code, text);
  }
  row = *table.getDataPtr();
  return setDBError(0);
}

// LIST and COUNT are cleared before anything can fail, so an error return leaves null and 0. Rows
// gather in a local vector first, and the caller's list is built only after the fetch has ended
// well.
int MMMountPathDB::getListForLibrary(int libraryId, MMMountPath_t*& list, int& count, DBtran* tran) {
  list = nullptr;
  count = 0;
  MMMountPath table(tran);
  std::vector<MMMountPath_t> rows;
  int code = table.setWhere("LibraryId = %d", libraryId);
  if (code == mm::db::kOk) code = mm::mmdb::fetchAll(table, rows);
  // kNoData marks the normal end of the fetch, with or without rows read before it. Every other
  // code takes the error path, including one from setWhere.
  if (code != mm::db::kNoData) {
    const std::string text = table.getErrorStr(code);
    m_debug.Error("MMMountPathDB::getListForLibrary", "library [%d]: %s", libraryId, text.c_str());
    return setDBError(code, text);
  }
  // A library without mount paths (every tape library) is a sound answer:
  // 0 with an empty list, so callers that treat non-zero as failure go on.
  list = mm::mmdb::newList(rows, count);
  return setDBError(0);
}

int MMMountPathDB::setChunkFileIncrSizeMB(int mountPathId, int sizeMB, DBtran* tran) {
  MMMountPath table(tran);
  int code = table.setWhere("MountPathId = %d", mountPathId);
  // The filter set above confines the update to this mount path, so the update must not run unless
  // setWhere succeeded.
  if (code == mm::db::kOk) code = table.rowUpdate("MagneticChunkFileIncrSizeMB = %d", sizeMB);
  if (code == mm::db::kOk) return setDBError(0);
  const std::string text = table.getErrorStr(code);
  m_debug.Error("MMMountPathDB::setChunkFileIncrSizeMB", "mount path [%d]: %s", mountPathId, text.c_str());
  return setDBError(code, text);
}

// SETLIST is a format with one %d, which VALUE fills: setMaxWriters with 3 passes
// "MaxConcurrentWriters = %d" and the column is set to 3. A new caller must keep to one int
// placeholder; TAG only names the method in the log.
int MMMountPathDB::setColumn(const char* tag, const char* setList, int mountPathId, int value, DBtran* tran) {
  MMMountPath table(tran);
  int code = table.setWhere("MountPathId = %d", mountPathId);
  if (code == mm::db::kOk) code = table.rowUpdate(setList, value);
  if (code == mm::db::kOk) return setDBError(0);
  const std::string text = table.getErrorStr(code);
  m_debug.Error(tag, "mount path [%d]: %s", mountPathId, text.c_str());
  return setDBError(code, text);
}

// Replaces the whole column instead of merging bits: if it holds 5 and 2 is passed, 2 is stored,
// not 7. A caller that wants to keep the present bits must include them.
int MMMountPathDB::setAttribute(int mountPathId, int attribute, DBtran* tran) {
  return setColumn("MMMountPathDB::setAttribute", "Attribute = %d", mountPathId, attribute, tran);
}

int MMMountPathDB::setMaxWriters(int mountPathId, int writers, DBtran* tran) {
  return setColumn("MMMountPathDB::setMaxWriters", "MaxConcurrentWriters = %d", mountPathId, writers, tran);
}

// Tests bit 0x10000000 (268435456) of the library's attribute: 268435457 gives true, 1 gives
// false. COALESCE turns a missing library into 0, so kNoData can only mean that the mount path
// itself has no row. The output is untouched on failure.
int MMMountPathDB::isMountPathSingleInstanced(int mountPathId, bool& singleInstanced, DBtran* /*tran*/) {
  // A mount path whose library has no row is not single-instanced.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT COALESCE((SELECT (l.LibraryAttribute & 268435456) <> 0 FROM MMLibrary l"
                                 " WHERE l.LibraryId = m.LibraryId), 0) FROM MMMountPath m WHERE m.MountPathId = ?1",
                                 {int64_t{mountPathId}});
  if (r.code == mm::db::kNoData) return setDBError(r.code, "no mount path with this id");
  if (r.code != mm::db::kOk) {
    m_debug.Error("MMMountPathDB::isMountPathSingleInstanced", "mount path [%d]: %s", mountPathId, r.error.c_str());
    return setDBError(r.code, r.error);
  }
  singleInstanced = mm::db::asInt(r.rows[0][0]) != 0;
  return setDBError(0);
}

void MMMountPathDB::DeleteList(MMMountPath_t*& list) { mm::mmdb::deleteList(list); }

// The inner join needs both the association and its credential row, so an association to a
// credential that no longer exists also ends as kNoData. Only the id and name of RECORD are
// written, and only on success.
int MMMountPathDB::getCredentialInfo(int mountPathId, APP_Credentials_t& record, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT c.credentialId, c.credentialName FROM APP_CredentialAssoc a"
                                 " JOIN APP_Credentials c ON c.credentialId = a.credentialId"
                                 " WHERE a.entityType = 52 AND a.entityId = ?1",
                                 {int64_t{mountPathId}});
  if (r.code == mm::db::kNoData) return setDBError(r.code, "the mount path has no credential");
  if (r.code != mm::db::kOk) {
    m_debug.Error("MMMountPathDB::getCredentialInfo", "mount path [%d]: %s", mountPathId, r.error.c_str());
    return setDBError(r.code, r.error);
  }
  record.credentialId = mm::mmdb::int32Of(r.rows[0][0]);
  mm::mmdb::copyField(r.rows[0][1], record.credentialName);
  return setDBError(0);
}
