// MMExportLocationDB: the MMExportLocation binding read by id.
#include "platform/movement/MMExportLocationDB.h"

int MMExportLocationDB::getInfo(int id, MMExportLocation_t& row, DBtran* tran) {
  MMExportLocation table(tran);
  table.setWhere("ExportLocationId = %d", id);
  const int code = getOneRow(&table, false, -1, 0);
  if (code == mm::db::kOk) row = *table.getDataPtr();
  return keep("MMExportLocationDB::getInfo", code, table.getErrorStr(code), "no such export location",
              "export location [" + std::to_string(id) + "]");
}
