// MMDiskHWInfoDB: bound SQL over MMDiskHWInfo.  Rows are read by position
// into MMDiskHWInfo_t, whose fields follow the table's columns one for one;
// the record owns a heap text and is not copyable, so lists are filled in
// place.
#include "platform/mmdb/MMDiskHWInfoDB.h"

#include <cstring>

#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"

namespace {

using mm::db::SqlValue;

const char* const kSelect =
    "SELECT DiskId, DeviceId, SerialNumber, HostId, Int5, Int6, Big7, StateFlags, Text9, DiskPath, Text11, Text12,"
    " Size13, Size14, ReplaceErrorCode, Text16, Int17, Text18, Text19, Text20, Text21, Text22, Text23,"
    " DiskStatusFlags, SmartFlags, CountsAsDrive, Text27 FROM MMDiskHWInfo ";

int i32(const SqlValue& v) { return static_cast<int>(mm::db::asInt(v)); }

template <size_t N>
void text(const SqlValue& v, char (&field)[N]) {
  mm::log::copyTextCut(mm::db::asText(v), field, N);
}

void fill(const mm::db::SqlRow& r, MMDiskHWInfo_t& d) {
  d.DiskId = i32(r[0]);
  d.DeviceId = i32(r[1]);
  text(r[2], d.SerialNumber);
  d.HostId = i32(r[3]);
  d.Int5 = i32(r[4]);
  d.Int6 = i32(r[5]);
  d.Big7 = mm::db::asInt(r[6]);
  d.StateFlags = mm::db::asInt(r[7]);
  text(r[8], d.Text9);
  text(r[9], d.DiskPath);
  text(r[10], d.Text11);
  text(r[11], d.Text12);
  d.Size13 = mm::db::asInt(r[12]);
  d.Size14 = mm::db::asInt(r[13]);
  d.ReplaceErrorCode = i32(r[14]);
  delete[] d.Text16;
  d.Text16 = nullptr;
  if (!mm::db::isNull(r[15])) {
    const std::string owned = mm::db::asText(r[15]);
    d.Text16 = new char[owned.size() + 1];
    std::memcpy(d.Text16, owned.c_str(), owned.size() + 1);
  }
  d.Int17 = i32(r[16]);
  text(r[17], d.Text18);
  text(r[18], d.Text19);
  text(r[19], d.Text20);
  text(r[20], d.Text21);
  text(r[21], d.Text22);
  text(r[22], d.Text23);
  d.DiskStatusFlags = i32(r[23]);
  d.SmartFlags = i32(r[24]);
  d.CountsAsDrive = i32(r[25]);
  text(r[26], d.Text27);
}

}  // namespace

int MMDiskHWInfoDB::readList(const char* tag, const char* column, int key, MMDiskHWInfo_t*& list, int& count) {
  list = nullptr;
  count = 0;
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 std::string(kSelect) + "WHERE " + column + " = ?1 ORDER BY DiskId", {int64_t{key}});
  if (r.code != mm::db::kOk && r.code != mm::db::kNoData) {
    return keep(tag, r.code, r.error, "", std::string("disks of ") + column + " [" + std::to_string(key) + "]");
  }
  if (!r.rows.empty()) {
    list = new MMDiskHWInfo_t[r.rows.size()];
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
  if (path == nullptr) return setDBError(mm::db::kNoData, what + ": no such disk");
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 std::string(kSelect) + "WHERE HostId = ?1 AND DiskPath = ?2 ORDER BY DiskId LIMIT 1",
                                 {int64_t{hostId}, std::string(path)});
  if (r.code == mm::db::kOk) fill(r.rows[0], record);
  return keep("MMDiskHWInfoDB::getInfoByHostAndDiskPath", r.code, r.error, "no such disk", what);
}

void MMDiskHWInfoDB::DeleteList(MMDiskHWInfo_t*& list, const char* /*file*/, int /*line*/) {
  delete[] list;
  list = nullptr;
}
