// MMMediaDB: media rows through the MMMedia binding.
#include "platform/mmdb/MMMediaDB.h"

#include <string>
#include <vector>

#include "platform/mmdb/RowList.h"

int MMMediaDB::getInfo(int mediaId, MMMedia_t& row, DBtran* tran) {
  MMMedia table(tran);
  std::string error;
  const int code = mm::mmdb::readOneRow(table, "MediaId = %d", mediaId, row, error);
  return keep("MMMediaDB::getInfo", code, error, "no such medium", "medium [" + std::to_string(mediaId) + "]");
}

int MMMediaDB::getList(int libraryId, MMMedia_t*& list, int& count, DBtran* tran) {
  MMMedia table(tran);
  table.setOrderBy("MediaId");
  std::string error;
  const int code = mm::mmdb::readRowList(table, "LibraryId = %d", libraryId, list, count, error);
  return keep("MMMediaDB::getList", code, error, "", "media of library [" + std::to_string(libraryId) + "]");
}

int MMMediaDB::getListByBarcode(const char* barcode, MMMedia_t*& list, int& count, DBtran* tran) {
  list = nullptr;
  count = 0;
  if (barcode == nullptr) return setDBError(mm::db::kOk);
  const std::string what = "media with barcode [" + std::string(barcode) + "]";
  MMMedia table(tran);
  table.setOrderBy("MediaId");
  std::vector<MMMedia_t> rows;
  int code = table.setWhere("BarCode = N'%s'", barcode);
  if (code == mm::db::kOk) code = mm::mmdb::fetchAll(table, rows);
  if (code != mm::db::kNoData) return keep("MMMediaDB::getListByBarcode", code, table.getErrorStr(code), "", what);
  list = mm::mmdb::newList(rows, count);
  return setDBError(mm::db::kOk);
}

void MMMediaDB::DeleteList(MMMedia_t*& list, const char* /*file*/, int /*line*/) { mm::mmdb::deleteList(list); }
