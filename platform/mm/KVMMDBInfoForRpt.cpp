// KVMMDBInfoForRpt: report reads as bound SQL over the data path, drive
// pool and storage policy copy tables.
#include "platform/mm/KVMMDBInfoForRpt.h"

#include "platform/db/SqlExec.h"

bool KVMMDBInfoForRpt::getArchGrpNCopyListByLibId(int libraryId, std::list<int>& policies, std::list<int>& copies) {
  policies.clear();
  copies.clear();
  // A copy uses the library when one of its data paths goes through a drive
  // pool of the library; a copy with several such paths is listed once.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT c.archGroupId, c.id FROM archGroupCopy c WHERE EXISTS ("
                                 " SELECT 1 FROM MMDataPath dp"
                                 " JOIN MMDrivePool p ON p.DrivePoolId = dp.DrivePoolId"
                                 " JOIN MMMasterPool mp ON mp.MasterPoolId = p.MasterPoolId"
                                 " WHERE dp.CopyId = c.id AND mp.LibraryId = ?1)"
                                 " ORDER BY c.id",
                                 {int64_t{libraryId}});
  if (!r.ok()) {
    setDBError(r.code, r.error, 0);
    return false;
  }
  for (const auto& row : r.rows) {
    policies.push_back(static_cast<int>(mm::db::asInt(row[0])));
    copies.push_back(static_cast<int>(mm::db::asInt(row[1])));
  }
  setDBError(0);
  return true;
}
