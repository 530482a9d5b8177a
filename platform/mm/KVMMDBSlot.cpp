// KVMMDBSlot: the CAP of each library action, one bound upsert.
#include "platform/mm/KVMMDBSlot.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"

// Sets the CAP of a library and action pair in one upsert, so neither the library nor an existing
// row needs a query beforehand. The result is handed back through setDBError rather than as -1.
int KVMMDBSlot::setCAPForAction(int libraryId, const char* capName, int action, DBtran*) {
  // Values bind in the order in which the names first appear in the text: action, cap, library.
  // Selecting from MMLibrary makes an unknown library insert nothing, which arrives below as
  // kNoData.
  const auto result = mm::db::execSql(
      mm::db::DbFile::Main,
      "INSERT INTO MMLibraryCAPForAction (LibraryId, Action, CAPName)"
      " SELECT LibraryId, :action, :cap FROM MMLibrary WHERE LibraryId = :library"
      " ON CONFLICT (LibraryId, Action) DO UPDATE SET CAPName = excluded.CAPName",
      {static_cast<int64_t>(action), std::string(capName != nullptr ? capName : ""), static_cast<int64_t>(libraryId)});
  if (result.code == mm::db::kOk) return setDBError(0);
  if (result.code == mm::db::kNoData)
    return setDBError(mm::db::kErrNoRowChanged, "library [" + std::to_string(libraryId) + "]: no such library");
  EvDebug().Error("KVMMDBSlot::setCAPForAction", "library [%d], action [%d]: %s", libraryId, action,
                  result.error.c_str());
  return setDBError(result.code, result.error);
}
