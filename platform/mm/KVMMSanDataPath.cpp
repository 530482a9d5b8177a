// KVMMSanDataPath: bound statements over MMSanSwitch.  Texts read back are
// cut to their record fields at a UTF-8 boundary.
#include "platform/mm/KVMMSanDataPath.h"

#include <cstdint>
#include <cstring>

#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"

namespace {

using mm::db::SqlRow;

// Stores, reads and changes rows of MMSanSwitch, with every value bound as a statement parameter.
// Reads pass each row through fill, which cuts texts to the fixed char fields of MMSanSwitchInfo
// by way of copyField; writes go the other way through textOf. The calls that name a switch id
// send their failures through changeResult, so a missing row gets the same code from each. No
// state is shared between calls except the last error kept by KVMMbase.
template <size_t N>
void copyField(char (&field)[N], const mm::db::SqlValue& value) {
  mm::log::copyTextCut(mm::db::asText(value), field, N);
}

// A record field's text, up to its NUL or the field's end.
template <size_t N>
std::string textOf(const char (&field)[N]) {
  // strnlen stops at N, so a field filled to its last byte without a NUL is still read within its
  // bounds.
  return std::string(field, strnlen(field, N));
}

// Fills RECORD from a row (SwitchId, SwitchName, FirstText, SecondText[, Password]).
void fill(const SqlRow& row, MMSanSwitchInfo& record) {
  // Resetting first keeps values of an earlier use out of the record, and it is what leaves the
  // password empty when the row has only four columns.
  record = MMSanSwitchInfo{};
  record.switchId = static_cast<int>(mm::db::asInt(row[0]));
  copyField(record.switchName, row[1]);
  copyField(record.firstText, row[2]);
  copyField(record.secondText, row[3]);
  // Four columns come from getSwitchList and five from getSwitchInfo; the column order of both
  // queries must match the indexes used here.
  if (row.size() > 4) copyField(record.password, row[4]);
}

}  // namespace

KVMMSanDataPath::KVMMSanDataPath(int) {}

int KVMMSanDataPath::getSwitchList(std::vector<MMSanSwitchInfo>& list) {
  // Cleared before the query, so a failed read leaves an empty list and not the previous one.
  list.clear();
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main, "SELECT SwitchId, SwitchName, FirstText, SecondText FROM MMSanSwitch ORDER BY SwitchId");
  if (!r.ok()) {
    setLastError(r.code, r.error);
    return -1;
  }
  list.resize(r.rows.size());
  for (size_t i = 0; i < r.rows.size(); ++i) fill(r.rows[i], list[i]);
  return setLastError(0);
}

// The password is bound as it stands in the record, so the caller must already have put it in its
// stored form. On failure the record is left unchanged, its id included.
int KVMMSanDataPath::addSanSwitchProxy(MMSanSwitchInfo& switchInfo) {
  const mm::db::SqlResult r =
      mm::db::execSql(mm::db::DbFile::Main,
                      "INSERT INTO MMSanSwitch (SwitchName, FirstText, SecondText, Password) VALUES (?1, ?2, ?3, ?4)",
                      {textOf(switchInfo.switchName), textOf(switchInfo.firstText),
                       textOf(switchInfo.secondText), textOf(switchInfo.password)});
  if (r.code != mm::db::kOk) return setLastError(r.code, r.error);
  switchInfo.switchId = static_cast<int>(r.lastInsertId);
  return setLastError(0);
}

int KVMMSanDataPath::deleteSanSwitchProxy(int switchId) {
  const mm::db::SqlResult r =
      mm::db::execSql(mm::db::DbFile::Main, "DELETE FROM MMSanSwitch WHERE SwitchId = ?1", {int64_t{switchId}});
  return changeResult(r.code, r.error);
}

// On failure the caller's record is not touched; on success fill overwrites all of it.
int KVMMSanDataPath::getSwitchInfo(int switchId, MMSanSwitchInfo& switchInfo) {
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT SwitchId, SwitchName, FirstText, SecondText, Password FROM MMSanSwitch WHERE SwitchId = ?1",
      {int64_t{switchId}});
  if (r.code != mm::db::kOk) return changeResult(r.code, r.error);
  fill(r.rows.front(), switchInfo);
  return setLastError(0);
}

// All four columns are replaced, the password too. A record taken from getSwitchList has an empty
// password and would overwrite the stored one, so start from getSwitchInfo when only a name or
// text changes. The row is picked by the switchId argument; the id inside the record is not looked
// at.
int KVMMSanDataPath::updateSwitchInfo(int switchId, const MMSanSwitchInfo& switchInfo) {
  const mm::db::SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main,
      "UPDATE MMSanSwitch SET SwitchName = ?2, FirstText = ?3, SecondText = ?4, Password = ?5 WHERE SwitchId = ?1",
      {int64_t{switchId}, textOf(switchInfo.switchName), textOf(switchInfo.firstText),
       textOf(switchInfo.secondText), textOf(switchInfo.password)});
  return changeResult(r.code, r.error);
}

// Serves the select by id as well as the delete and the update, since all three report a missing
// row as kNoData. Code 0 passes straight through, and setLastError then drops the text.
int KVMMSanDataPath::changeResult(int code, const std::string& text) {
  if (code == mm::db::kNoData) return setLastError(mm::db::kErrNoRowChanged, "no switch has this id");
  return setLastError(code, text);
}
