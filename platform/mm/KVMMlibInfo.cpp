// KVMMlibInfo: changes to one library through the MMLibrary binding.
#include "platform/mm/KVMMlibInfo.h"

#include <string>

#include "Db/Tbl/MMLibrary.h"
#include "platform/db/SqlExec.h"

KVMMlibInfo::KVMMlibInfo(int) {}

int KVMMlibInfo::markLibraryFixed() {
  return updateRow<MMLibrary>("LibraryId = %d", m_libraryId, "LibraryBroken = %d", 0) == 0 ? 0 : -1;
}

int KVMMlibInfo::getLibraryAttribute() {
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT LibraryAttribute FROM MMLibrary WHERE LibraryId = ?1",
                                 {int64_t{m_libraryId}});
  if (r.code != mm::db::kOk) {
    setLastError(r.code, "library [" + std::to_string(m_libraryId) + "]: " +
                             (r.code == mm::db::kNoData ? std::string("no such library") : r.error));
    return -1;
  }
  setLastError(0);
  return static_cast<int>(mm::db::asInt(r.rows[0][0]));
}
