// KVMMspareGroup: media group changes as bound SQL over MMSpareGroup and
// MMMedia, each change one engine transaction (EngineTran.h).
#include "platform/mm/KVMMspareGroup.h"

#include <cstring>

#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"
#include "platform/mm/KVMMDBSpareGroup.h"
#include "platform/mmdb/EngineTran.h"

namespace {

// Reads and changes one media group and the media assigned to it. The getters go through readRow,
// which queries the row afresh each time, so the cached members are only as current as the last
// read. Deleting, moving and setting the water mark share one shape: begin an EngineTran, run each
// further statement only while result is 0, then hand result and error to end, whose return value
// is the final outcome. setLastError therefore comes after end. Renaming is left to
// KVMMDBSpareGroup.
std::string groupWhat(int groupId) { return "media group [" + std::to_string(groupId) + "]"; }

}  // namespace

KVMMspareGroup::KVMMspareGroup(int groupId, int) : m_groupId(groupId) {}

int KVMMspareGroup::readRow() {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT SpareGroupName, LibraryId, LowWaterMark FROM MMSpareGroup "
                                 "WHERE SpareGroupId = ?1",
                                 {int64_t{m_groupId}});
  // On failure m_read turns false but the name, library and water mark keep their earlier values,
  // so callers must check the result before using them.
  m_read = r.code == mm::db::kOk;
  if (!m_read) return setLastError(r.code, r.code == mm::db::kNoData ? groupWhat(m_groupId) + ": no such group" : r.error);
  m_name = mm::db::asText(r.rows[0][0]);
  m_libraryId = static_cast<int>(mm::db::asInt(r.rows[0][1]));
  m_lowWaterMark = static_cast<int>(mm::db::asInt(r.rows[0][2]));
  return setLastError(0);
}

// The pointer refers to m_name, which every later successful readRow assigns again, including
// those made by getLibID and getLowWaterMark. Copy the text if it has to outlast such a call.
const char* KVMMspareGroup::getName() {
  if (readRow() != 0) return nullptr;
  return m_name.c_str();
}

// A 0 also stands for a failed read, not only for a group without a row; GetLastError tells them
// apart.
int KVMMspareGroup::getLibID() { return readRow() == 0 ? m_libraryId : 0; }

// A stored mark of 0 and a failed read look the same in the return value; after a good read the
// last error is 0.
int KVMMspareGroup::getLowWaterMark() { return readRow() == 0 ? m_lowWaterMark : 0; }

// The name check and the write are the data-access setter's, the one check
// every rename shares.
int KVMMspareGroup::renameSpareGroup(const char* name) {
  KVMMDBSpareGroup groups;
  if (groups.setSpareGroupName(m_groupId, name, nullptr) == 0) return setLastError(0);
  // The error is held by the local groups object, so it has to be copied to this one before that
  // object goes away.
  setLastError(groups.getDBError(), groups.getErrorText());
  return -1;
}

// Works on the groupId passed in, not on m_groupId, and leaves the cached members alone.
int KVMMspareGroup::deleteSpareGroup(int groupId, bool) {
  EngineTran call(nullptr);
  std::string error;
  if (int code = call.begin(error)) return setLastError(code, error), -1;
  int result = 0;
  const auto media =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT 1 FROM MMMedia WHERE SpareGroupId = ?1 LIMIT 1", {int64_t{groupId}});
  // Finding a row is the refusal here and no data is the case that lets the delete go on; LIMIT 1
  // is enough because one medium already blocks it.
  if (media.code == mm::db::kOk) {
    result = mm::db::kErrRefused;
    error = groupWhat(groupId) + " still holds media";
  } else if (media.code != mm::db::kNoData) {
    result = media.code;
    error = media.error;
  }
  // The pattern associations go before the group row, so that no association is left pointing at a
  // deleted group.
  if (result == 0) {
    const auto links = mm::db::execSql(mm::db::DbFile::Main, "DELETE FROM MMSpareGroupToPatterns WHERE SpareGroupId = ?1",
                                       {int64_t{groupId}});
    if (!links.ok()) {
      result = links.code;
      error = links.error;
    }
  }
  if (result == 0) {
    const auto r =
        mm::db::execSql(mm::db::DbFile::Main, "DELETE FROM MMSpareGroup WHERE SpareGroupId = ?1", {int64_t{groupId}});
    // No data means the group did not exist and becomes kErrNoRowChanged; otherwise an ok result
    // gives 0 and anything else keeps its database code.
    result = r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.ok() ? 0 : r.code;
    error = result == mm::db::kErrNoRowChanged ? groupWhat(groupId) + ": no such group" : r.error;
  }
  result = call.end(result, error);
  setLastError(result, error);
  return result == 0 ? 0 : -1;
}

// Moves media in ascending MediaId order: for a group with media 4, 7 and 9, a count of 2 moves 4
// and 7, while 0 is turned into LIMIT -1 and moves all three. A count above the group's size moves
// what is there and is not an error.
int KVMMspareGroup::moveBetweenSpares(int targetGroupId, int count) {
  // Negative counts must be stopped here, because LIMIT treats a negative number as no limit: -5
  // would move the whole group.
  if (count < 0) {
    setLastError(mm::db::kErrRefused, groupWhat(m_groupId) + ": a media count below 0");
    return -1;
  }
  EngineTran call(nullptr);
  std::string error;
  if (int code = call.begin(error)) return setLastError(code, error), -1;
  int result = 0;
  // One query covers four refusals: the source has no row, the target has no row, their libraries
  // differ, or both ids are the same group. Each leaves the join empty and so ends in the no-data
  // branch below.
  const auto same = mm::db::execSql(mm::db::DbFile::Main,
                                    "SELECT 1 FROM MMSpareGroup s JOIN MMSpareGroup t ON t.SpareGroupId = ?2 "
                                    "WHERE s.SpareGroupId = ?1 AND t.LibraryId = s.LibraryId AND t.SpareGroupId <> s.SpareGroupId",
                                    {int64_t{m_groupId}, int64_t{targetGroupId}});
  if (same.code == mm::db::kNoData) {
    result = mm::db::kErrRefused;
    error = groupWhat(targetGroupId) + " is no other group of the library of " + groupWhat(m_groupId);
  } else if (same.code != mm::db::kOk) {
    result = same.code;
    error = same.error;
  } else {
    // LIMIT -1: every medium of the group.
    const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                   "UPDATE MMMedia SET SpareGroupId = ?2 WHERE MediaId IN ("
                                   "SELECT MediaId FROM MMMedia WHERE SpareGroupId = ?1 ORDER BY MediaId LIMIT ?3)",
                                   {int64_t{m_groupId}, int64_t{targetGroupId}, int64_t{count == 0 ? -1 : count}});
    if (!r.ok()) {
      result = r.code;
      error = r.error;
    }
  }
  result = call.end(result, error);
  setLastError(result, error);
  return result == 0 ? 0 : -1;
}

// Writes the column only; m_lowWaterMark is not updated, and the next getLowWaterMark reads the
// new value from the row.
int KVMMspareGroup::setLowWaterMark(int value) {
  EngineTran call(nullptr);
  std::string error;
  if (int code = call.begin(error)) return setLastError(code, error), -1;
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE MMSpareGroup SET LowWaterMark = ?2 WHERE SpareGroupId = ?1",
                                 {int64_t{m_groupId}, int64_t{value}});
  int result = r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.ok() ? 0 : r.code;
  error = result == mm::db::kErrNoRowChanged ? groupWhat(m_groupId) + ": no such group" : r.error;
  result = call.end(result, error);
  setLastError(result, error);
  return result == 0 ? 0 : -1;
}

MediaIdInfo* KVMMspareGroup::getMediaList(int& count) {
  count = 0;
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT MediaId, BarCode FROM MMMedia WHERE SpareGroupId = ?1 ORDER BY MediaId",
                                 {int64_t{m_groupId}});
  if (r.code != mm::db::kOk) {
    // An empty group is recorded as error 0, so a null list with last error 0 means no media, and
    // a null list with any other code means the read failed.
    setLastError(r.code == mm::db::kNoData ? 0 : r.code, r.error);
    return nullptr;
  }
  // Ownership passes to the caller, who must release the array with deleteMediaList, as it comes
  // from new[].
  auto* list = new MediaIdInfo[r.rows.size()];
  for (size_t i = 0; i < r.rows.size(); ++i) {
    list[i].MediaId = static_cast<int>(mm::db::asInt(r.rows[i][0]));
    const std::string barcode = mm::db::asText(r.rows[i][1]);
    // Copies at most the field's size less one, so a longer barcode is cut and the field's last
    // byte is never written here.
    std::strncpy(list[i].BarCode, barcode.c_str(), sizeof list[i].BarCode - 1);
  }
  count = static_cast<int>(r.rows.size());
  setLastError(0);
  return list;
}

// Matches the new[] in getMediaList; the null list of an empty group may be passed too, since
// delete[] on null does nothing.
void KVMMspareGroup::deleteMediaList(MediaIdInfo* list) { delete[] list; }
