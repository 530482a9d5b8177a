// KVMMDBMediaInfo: media changes as bound SQL over MMMedia; several media
// change in one engine transaction (EngineTran.h).
#include "platform/mm/KVMMDBMediaInfo.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/mmdb/EngineTran.h"

namespace {

// Changes media rows inside an EngineTran: begin() first, then the statements, then end() with the
// result so far. What end() returns decides the answer, and failures leave through failed(), which
// keeps the error.
std::string mediaWhat(long long mediaId) { return "medium [" + std::to_string(mediaId) + "]"; }

}  // namespace

// Always returns -1, so a failing path can record its error and leave in one statement.
int KVMMDBMediaInfo::failed(int dbError, const std::string& text, int code) {
  setDBError(dbError, text, code);
  return -1;
}

int KVMMDBMediaInfo::setDescription(int mediaId, const char* text, DBtran* tran) {
  EngineTran call(tran);
  std::string error;
  if (int code = call.begin(error)) return failed(code, error, 0);
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "UPDATE MMMedia SET Descript = ?2 WHERE MediaId = ?1",
                                 {int64_t{mediaId}, std::string(text ? text : "")});
  int result = r.code == mm::db::kOk && r.changes == 0 ? mm::db::kErrNoRowChanged : r.ok() ? 0 : r.code;
  error = result == mm::db::kErrNoRowChanged ? mediaWhat(mediaId) + ": no such medium" : r.error;
  // The value from end() replaces the statement's own, so success is reported only once the
  // transaction has closed without an error.
  result = call.end(result, error);
  if (result == 0) return setDBError(0);
  return failed(result, error, result == mm::db::kErrNoRowChanged ? kErrNoSuchMedia : 0);
}

int KVMMDBMediaInfo::moveMediaBetweenLibraries(const std::vector<long long>& media, int library, int spareGroup,
                                               DBtran* tran) {
  EngineTran call(tran);
  std::string error;
  if (int code = call.begin(error)) return failed(code, error, 0);
  // Stays 0 when the database itself fails; only a missing group or medium sets it, which lets
  // callers tell the cases apart.
  int errorCode = 0;
  int result = 0;
  // Checked before any medium changes. An unknown group and a group of another library both give
  // no row, hence the same error.
  const auto group = mm::db::execSql(mm::db::DbFile::Main,
                                     "SELECT 1 FROM MMSpareGroup WHERE SpareGroupId = ?1 AND LibraryId = ?2",
                                     {int64_t{spareGroup}, int64_t{library}});
  if (group.code == mm::db::kNoData) {
    result = mm::db::kErrNoRowChanged;
    errorCode = kErrNoSuchGroup;
    error = "spare media group [" + std::to_string(spareGroup) + "] is no group of library [" +
            std::to_string(library) + "]";
  } else if (group.code != mm::db::kOk) {
    result = group.code;
    error = group.error;
  }
  // A failed group check skips the loop, and the first failing medium ends it. With media 7, 8, 9
  // and no row for 8, 7 is already updated, 9 is not tried, and the failure handed to end() takes
  // back 7. An empty list succeeds if the group check does.
  for (size_t i = 0; i < media.size() && result == 0; ++i) {
    const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                   "UPDATE MMMedia SET LibraryId = ?2, SpareGroupId = ?3 WHERE MediaId = ?1",
                                   {int64_t{media[i]}, int64_t{library}, int64_t{spareGroup}});
    if (!r.ok()) {
      result = r.code;
      error = r.error;
    } else if (r.changes == 0) {
      result = mm::db::kErrNoRowChanged;
      errorCode = kErrNoSuchMedia;
      error = mediaWhat(media[i]) + ": no such medium";
    }
  }
  result = call.end(result, error);
  if (result == 0) return setDBError(0);
  return failed(result, error, errorCode);
}
