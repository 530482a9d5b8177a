// MMMediaDB: media rows through the MMMedia binding.
#include "platform/mmdb/MMMediaDB.h"

#include <string>
#include <vector>

#include "platform/db/SqlExec.h"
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

int MMMediaDB::setMediaPinned(const std::vector<long long>& mediaIds, bool pin, int pinTime, DBtran* /*tran*/) {
  if (mediaIds.empty()) return setDBError(mm::db::kOk);
  // The statement holds one placeholder per medium; every value is bound.
  std::string sql =
      "UPDATE MMMedia SET Attributes = CASE WHEN ?1 <> 0 THEN Attributes | 16777216 "
      "ELSE Attributes & ~16777216 END, PinMediaExpireTime = ?2 WHERE MediaId IN (";
  std::vector<mm::db::SqlValue> params = {int64_t{pin ? 1 : 0}, int64_t{pinTime}};
  for (size_t i = 0; i < mediaIds.size(); ++i) {
    sql += (i == 0 ? "?" : ", ?") + std::to_string(i + 3);
    params.emplace_back(int64_t{mediaIds[i]});
  }
  sql += ")";
  const auto r = mm::db::execSql(mm::db::DbFile::Main, sql, params);
  const int code = r.code == mm::db::kOk && r.changes == 0 ? mm::db::kNoData : r.code;
  return keep("MMMediaDB::setMediaPinned", code, r.error, "no such medium", "media to pin");
}

int MMMediaDB::resetAttributesForCancelExport(const std::vector<int>& mediaIds, int /*flag*/, DBtran* /*tran*/) {
  if (mediaIds.empty()) return setDBError(mm::db::kOk);
  // One placeholder per medium; every value is bound.
  std::string sql = "DELETE FROM MMExportRequest WHERE MediaId IN (";
  std::vector<mm::db::SqlValue> params;
  for (size_t i = 0; i < mediaIds.size(); ++i) {
    sql += (i == 0 ? "?" : ", ?") + std::to_string(i + 1);
    params.emplace_back(int64_t{mediaIds[i]});
  }
  sql += ")";
  const auto r = mm::db::execSql(mm::db::DbFile::Main, sql, params);
  if (!r.ok()) {
    keep("MMMediaDB::resetAttributesForCancelExport", r.code, r.error, "", "the exports of the media");
    return -1;
  }
  return setDBError(mm::db::kOk);
}

int MMMediaDB::getStringOfBarcodes(const std::vector<long long>& mediaIds, std::string& text, DBtran* tran) {
  text.clear();
  std::string joined;
  for (long long id : mediaIds) {
    MMMedia_t row;
    if (const int code = getInfo(static_cast<int>(id), row, tran); code != mm::db::kOk) return code;
    if (!joined.empty()) joined += ", ";
    joined += row.BarCode;
  }
  text = std::move(joined);
  return setDBError(mm::db::kOk);
}

void MMMediaDB::DeleteList(MMMedia_t*& list, const char* /*file*/, int /*line*/) { mm::mmdb::deleteList(list); }
