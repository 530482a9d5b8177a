// MMExportLocationDB: the MMExportLocation binding read by id.
#include "platform/movement/MMExportLocationDB.h"

#include <string>
#include <vector>

#include "platform/mmdb/RowList.h"

int MMExportLocationDB::getInfo(int id, MMExportLocation_t& row, DBtran* tran) {
  MMExportLocation table(tran);
  table.setWhere("ExportLocationId = %d", id);
  const int code = getOneRow(&table, false, -1, 0);
  if (code == mm::db::kOk) row = *table.getDataPtr();
  return keep("MMExportLocationDB::getInfo", code, table.getErrorStr(code), "no such export location",
              "export location [" + std::to_string(id) + "]");
}

int MMExportLocationDB::getInfoByName(const char* name, MMExportLocation_t& row, DBtran* tran) {
  const std::string text = name != nullptr ? name : "";
  MMExportLocation table(tran);
  table.setWhere("ExportLocation = N'%s'", text.c_str());
  table.setOrderBy("ExportLocationId");
  const int code = getOneRow(&table, false, -1, 0);
  if (code == mm::db::kOk) row = *table.getDataPtr();
  return keep("MMExportLocationDB::getInfoByName", code, table.getErrorStr(code), "no such export location",
              "export location '" + text + "'");
}

int MMExportLocationDB::getList(MMExportLocation_t*& rows, int& count, DBtran* tran) {
  rows = nullptr;
  count = 0;
  MMExportLocation table(tran);
  table.setOrderBy("ExportLocationId");
  std::vector<MMExportLocation_t> read;
  const int code = mm::mmdb::fetchAll(table, read);
  if (code != mm::db::kNoData)
    return keep("MMExportLocationDB::getList", code, table.getErrorStr(code), "", "the export locations");
  rows = mm::mmdb::newList(read, count);
  return setDBError(mm::db::kOk);
}

void MMExportLocationDB::DeleteList(MMExportLocation_t*& rows) { mm::mmdb::deleteList(rows); }
