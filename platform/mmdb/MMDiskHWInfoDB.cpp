// MMDiskHWInfoDB: bound SQL over MMDiskHWInfo.  Rows are read by position
// into MMDiskHWInfo_t, whose fields follow the table's columns one for one;
// the record owns a heap text and is not copyable, so lists are filled in
// place.
#include "platform/mmdb/MMDiskHWInfoDB.h"

#include <cstring>

#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/RowList.h"

namespace {

using mm::db::SqlValue;

// Reads disk hardware rows as lists by node or by device, or as one record by node and disk path.
// This column list is shared by every query here, and fill depends on its order, so the two change
// together. The list calls differ only in the key column and share readList, which allocates the
// array that DeleteList frees.
const char* const kSelect =
    "SELECT DiskId, DeviceId, SerialNumber, HostId, Int5, Int6, Big7, StateFlags, Text9, DiskPath, Text11, Text12,"
    " Size13, Size14, ReplaceErrorCode, Text16, Int17, Text18, Text19, Text20, Text21, Text22, Text23,"
    " DiskStatusFlags, SmartFlags, CountsAsDrive, Text27 FROM MMDiskHWInfo ";

using mm::mmdb::copyField;
using mm::mmdb::int32Of;

void fill(const mm::db::SqlRow& r, MMDiskHWInfo_t& d) {
  d.DiskId = int32Of(r[0]);
  d.DeviceId = int32Of(r[1]);
  copyField(r[2], d.SerialNumber);
  d.HostId = int32Of(r[3]);
  d.Int5 = int32Of(r[4]);
  d.Int6 = int32Of(r[5]);
  d.Big7 = mm::db::asInt(r[6]);
  d.StateFlags = mm::db::asInt(r[7]);
  copyField(r[8], d.Text9);
  copyField(r[9], d.DiskPath);
  copyField(r[10], d.Text11);
  copyField(r[11], d.Text12);
  d.Size13 = mm::db::asInt(r[12]);
  d.Size14 = mm::db::asInt(r[13]);
  d.ReplaceErrorCode = int32Of(r[14]);
  // The record may already hold a text, as when a caller reuses it, so the old one is freed before
  // the pointer is replaced. Text16 must therefore be null or come from new[] on entry.
  delete[] d.Text16;
  d.Text16 = mm::mmdb::newHeapText(r[15]);
  d.Int17 = int32Of(r[16]);
  copyField(r[17], d.Text18);
  copyField(r[18], d.Text19);
  copyField(r[19], d.Text20);
  copyField(r[20], d.Text21);
  copyField(r[21], d.Text22);
  copyField(r[22], d.Text23);
  d.DiskStatusFlags = int32Of(r[23]);
  d.SmartFlags = int32Of(r[24]);
  d.CountsAsDrive = int32Of(r[25]);
  copyField(r[26], d.Text27);
}

}  // namespace

// COLUMN is joined into the SQL text, since a column name cannot be bound, so it must be a fixed
// name from code; the two callers pass literals. Only KEY is bound.
int MMDiskHWInfoDB::readList(const char* tag, const char* column, int key, MMDiskHWInfo_t*& list, int& count) {
  list = nullptr;
  count = 0;
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 std::string(kSelect) + "WHERE " + column + " = ?1 ORDER BY DiskId", {int64_t{key}});
  // kNoData is let through: a key without disks ends as success with a null list and count 0.
  if (r.code != mm::db::kOk && r.code != mm::db::kNoData) {
    return keep(tag, r.code, r.error, "", std::string("disks of ") + column + " [" + std::to_string(key) + "]");
  }
  if (!r.rows.empty()) {
    list = new MMDiskHWInfo_t[r.rows.size()];
    // count is both write index and final length: three rows fill elements 0 to 2 and leave 3.
    for (const auto& row : r.rows) fill(row, list[count++]);
  }
  return setDBError(mm::db::kOk);
}

int MMDiskHWInfoDB::getListByHostId(int hostId, MMDiskHWInfo_t*& list, int& count, DBtran* /*tran*/) {
  return readList("MMDiskHWInfoDB::getListByHostId", "HostId", hostId, list, count);
}

int MMDiskHWInfoDB::getListByDeviceId(int deviceId, MMDiskHWInfo_t*& list, int& count, DBtran* /*tran*/) {
  return readList("MMDiskHWInfoDB::getListByDeviceId", "DeviceId", deviceId, list, count);
}

int MMDiskHWInfoDB::getInfoByHostAndDiskPath(int hostId, const char* path, MMDiskHWInfo_t& record,
                                             DBtran* /*tran*/) {
  const std::string what =
      "disk [" + std::string(path ? path : "") + "] of node [" + std::to_string(hostId) + "]";
  // A null path gets 100 without a query, because building the std::string parameter from a null
  // pointer would be undefined behaviour.
  if (path == nullptr) return setDBError(mm::db::kNoData, what + ": no such disk");
  // When several rows share the node and path, the lowest DiskId is taken.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 std::string(kSelect) + "WHERE HostId = ?1 AND DiskPath = ?2 ORDER BY DiskId LIMIT 1",
                                 {int64_t{hostId}, std::string(path)});
  if (r.code == mm::db::kOk) fill(r.rows[0], record);
  return keep("MMDiskHWInfoDB::getInfoByHostAndDiskPath", r.code, r.error, "no such disk", what);
}

void MMDiskHWInfoDB::DeleteList(MMDiskHWInfo_t*& list, const char* /*file*/, int /*line*/) {
  // delete[] accepts null, so an empty list may be passed, and nulling the pointer makes a second
  // call on it harmless.
  delete[] list;
  list = nullptr;
}
