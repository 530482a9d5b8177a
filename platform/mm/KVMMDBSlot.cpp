// KVMMDBSlot: the CAP of each library action, one bound upsert.
#include "platform/mm/KVMMDBSlot.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"

int KVMMDBSlot::setCAPForAction(int libraryId, const char* capName, int action, DBtran*) {
  const auto result = mm::db::execSql(
      mm::db::DbFile::Main,
      "INSERT INTO MMLibraryCAPForAction (LibraryId, Action, CAPName) VALUES (:library, :action, :cap)"
      " ON CONFLICT (LibraryId, Action) DO UPDATE SET CAPName = excluded.CAPName",
      {static_cast<int64_t>(libraryId), static_cast<int64_t>(action), std::string(capName != nullptr ? capName : "")});
  if (result.code == mm::db::kOk) return setDBError(0);
  EvDebug().Error("KVMMDBSlot::setCAPForAction", "library [%d], action [%d]: %s", libraryId, action,
                  result.error.c_str());
  return setDBError(result.code, result.error);
}
