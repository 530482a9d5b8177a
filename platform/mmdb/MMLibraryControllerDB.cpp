// MMLibraryControllerDB: reads of MMLibraryController.
#include "platform/mmdb/MMLibraryControllerDB.h"

#include "platform/db/SqlExec.h"
#include "platform/mmdb/RowList.h"

// Reads the controllers of one library with a single bound query and hands them over as a plain
// new[] array, which the caller must give back to DeleteList.
int MMLibraryControllerDB::getListByLibraryId(int libraryId, MMLibraryController_t*& list, int& count,
                                              DBtran* /*tran: statements join the thread's transaction*/) {
  // Both outputs are reset before the query, so each failure return leaves a null list with count
  // 0.
  list = nullptr;
  count = 0;
  const auto result = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT LibraryControllerId, LibraryId, ClientId, LibraryControllerActive FROM MMLibraryController"
      " WHERE LibraryId = :library ORDER BY LibraryControllerId",
      {static_cast<int64_t>(libraryId)});
  if (result.code != mm::db::kOk) {
    // No rows is an ordinary answer, so it is returned as a code but not logged.
    if (result.code != mm::db::kNoData)
      m_debug.Error("MMLibraryControllerDB::getListByLibraryId", "library [%d]: %s", libraryId,
                    result.error.c_str());
    return setDBError(result.code, result.error);
  }
  list = new MMLibraryController_t[result.rows.size()];
  for (const auto& row : result.rows) {
    // count doubles as the write index, so it ends equal to the number of rows.
    list[count++] = {static_cast<int>(mm::db::asInt(row[0])), static_cast<int>(mm::db::asInt(row[1])),
                     static_cast<int>(mm::db::asInt(row[2])), static_cast<int>(mm::db::asInt(row[3]))};
  }
  return setDBError(0);
}

void MMLibraryControllerDB::DeleteList(MMLibraryController_t*& list) { mm::mmdb::deleteList(list); }
