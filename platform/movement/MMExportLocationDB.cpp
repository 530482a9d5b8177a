// MMExportLocationDB: the MMExportLocation binding read by id.
#include "platform/movement/MMExportLocationDB.h"

#include <string>
#include <vector>

#include "platform/db/SqlExec.h"
#include "platform/mmdb/RowList.h"
#include "platform/movement/ExportLocationNames.h"

// Reads export locations through the table binding, singly or as a list. The look-up by name only
// finds an id and hands it to getInfo, so both ways fill the row by the same path. A row is
// assigned only on success, and each outcome is recorded in the object before it is returned.
int MMExportLocationDB::getInfo(int id, MMExportLocation_t& row, DBtran* tran) {
  MMExportLocation table(tran);
  table.setWhere("ExportLocationId = %d", id);
  const int code = getOneRow(&table, false, -1, 0);
  if (code == mm::db::kOk) row = *table.getDataPtr();
  return keep("MMExportLocationDB::getInfo", code, table.getErrorStr(code), "no such export location",
              "export location [" + std::to_string(id) + "]");
}

int MMExportLocationDB::getInfoByName(const char* name, MMExportLocation_t& row, DBtran* tran) {
  // A null name is searched as an empty one, because a std::string cannot be built from null.
  const std::string text = name != nullptr ? name : "";
  const std::string what = "export location '" + text + "'";
  // The location the name names, as every look-up by name finds it.
  const auto found = mm::db::execSql(mm::db::DbFile::Main, mm::movement::kExportLocationIdByName, {text});
  if (!found.ok()) return keep("MMExportLocationDB::getInfoByName", found.code, found.error, "", what);
  if (found.rows.empty())
    return keep("MMExportLocationDB::getInfoByName", mm::db::kNoData, "", "no such export location", what);
  return getInfo(static_cast<int>(mm::db::asInt(found.rows[0][0])), row, tran);
}

int MMExportLocationDB::getList(MMExportLocation_t*& rows, int& count, DBtran* tran) {
  rows = nullptr;
  count = 0;
  MMExportLocation table(tran);
  table.setOrderBy("ExportLocationId");
  std::vector<MMExportLocation_t> read;
  const int code = mm::mmdb::fetchAll(table, read);
  // Here kNoData means the table was read to its end; any other code is a failure, and rows
  // already read are dropped, leaving the caller null and 0.
  if (code != mm::db::kNoData)
    return keep("MMExportLocationDB::getList", code, table.getErrorStr(code), "", "the export locations");
  rows = mm::mmdb::newList(read, count);
  return setDBError(mm::db::kOk);
}

void MMExportLocationDB::DeleteList(MMExportLocation_t*& rows) { mm::mmdb::deleteList(rows); }
