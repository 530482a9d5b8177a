// MMSpareGroupDB: spare group rows through the MMSpareGroup binding.
#include "platform/mmdb/MMSpareGroupDB.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/mmdb/RowList.h"

// Reads a spare group by id, or by name within a library. The name lookup only finds the id and
// then goes through the read by id, so one place fills the row.
int MMSpareGroupDB::getInfo(int spareGroupId, MMSpareGroup_t& row, DBtran* tran) {
  MMSpareGroup table(tran);
  std::string error;
  const int code = mm::mmdb::readOneRow(table, "SpareGroupId = %d", spareGroupId, row, error);
  return keep("MMSpareGroupDB::getInfo", code, error, "no such spare group",
              "spare group [" + std::to_string(spareGroupId) + "]");
}

int MMSpareGroupDB::getInfo(const char* name, int libraryId, MMSpareGroup_t& row, DBtran*) {
  // A std::string cannot be built from a null pointer, so null is searched for as an empty name.
  const std::string text = name != nullptr ? name : "";
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT SpareGroupId FROM MMSpareGroup WHERE SpareGroupName = ?1 AND LibraryId = ?2"
                                 " ORDER BY SpareGroupId LIMIT 1",
                                 {text, int64_t{libraryId}});
  if (r.code != mm::db::kOk)
    return keep("MMSpareGroupDB::getInfo", r.code, r.error, "no such spare group",
                "spare group [" + text + "] of library [" + std::to_string(libraryId) + "]");
  // This second read reports its own result, so a group deleted since the lookup gives 100 here.
  return getInfo(static_cast<int>(mm::db::asInt(r.rows[0][0])), row, nullptr);
}
