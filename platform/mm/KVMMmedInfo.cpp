// KVMMmedInfo: media facts as bound SQL over MMMedia; exports through the
// library hardware (platform/effects) and the MMExportRequest rows that
// record them.
#include "platform/mm/KVMMmedInfo.h"

#include <string>
#include <vector>

#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/EngineTran.h"

namespace {

std::string mediaWhat(int mediaId) { return "medium [" + std::to_string(mediaId) + "]"; }

// The id of the export location named LOCATION into ID (0 for null or
// empty): 0; 100 when the name names none; another code when the read
// failed.  ERROR says why.
int exportLocationId(const char* location, int& id, std::string& error) {
  id = 0;
  if (location == nullptr || *location == '\0') return mm::db::kOk;
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT ExportLocationId FROM MMExportLocation WHERE ExportLocation = ?1"
                                 " ORDER BY ExportLocationId LIMIT 1",
                                 {std::string(location)});
  if (r.code == mm::db::kOk) id = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  error = r.code == mm::db::kNoData ? "no export location is named [" + std::string(location) + "]" : r.error;
  return r.code;
}

}  // namespace

KVMMmedInfo::KVMMmedInfo(int) {}

KVMMmedInfo::KVMMmedInfo(int mediaId, int) : m_mediaId(mediaId) {}

int KVMMmedInfo::fail(const std::string& text, int code) {
  setLastError(code, text);
  return -1;
}

int KVMMmedInfo::getLibForMedia(int mediaId, LibIdInfo& info) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT m.LibraryId, COALESCE(l.AliasName, '') FROM MMMedia m"
                                 " LEFT JOIN MMLibrary l ON l.LibraryId = m.LibraryId WHERE m.MediaId = ?1",
                                 {int64_t{mediaId}});
  if (r.code != mm::db::kOk) {
    return fail(mediaWhat(mediaId) + ": " + (r.code == mm::db::kNoData ? "no such medium" : r.error), r.code);
  }
  info.LibraryId = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  mm::log::copyTextCut(info.LibraryId == 0 ? "" : mm::db::asText(r.rows[0][1]), info.LibraryName,
                       sizeof info.LibraryName);
  return setLastError(0);
}

int KVMMmedInfo::getAttribute() {
  const auto r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT Attributes FROM MMMedia WHERE MediaId = ?1", {int64_t{m_mediaId}});
  if (r.code != mm::db::kOk) {
    return fail(mediaWhat(m_mediaId) + ": " + (r.code == mm::db::kNoData ? "no such medium" : r.error), r.code);
  }
  setLastError(0);
  return static_cast<int>(mm::db::asInt(r.rows[0][0]));
}

const char* KVMMmedInfo::getBarCode() {
  const auto r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT BarCode FROM MMMedia WHERE MediaId = ?1", {int64_t{m_mediaId}});
  if (r.code != mm::db::kOk) {
    fail(mediaWhat(m_mediaId) + ": " + (r.code == mm::db::kNoData ? "no such medium" : r.error), r.code);
    return nullptr;
  }
  setLastError(0);
  m_barcode = mm::db::asText(r.rows[0][0]);
  return m_barcode.empty() ? nullptr : m_barcode.c_str();
}

int KVMMmedInfo::getMediaIdForBarUniqId(const char* text, bool byBarcode, int& mediaId) {
  mediaId = 0;
  const std::string value = text ? text : "";
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 byBarcode ? "SELECT MediaId FROM MMMedia WHERE BarCode = ?1 ORDER BY MediaId LIMIT 1"
                                           : "SELECT MediaId FROM MMMedia WHERE UniqueId = ?1 ORDER BY MediaId LIMIT 1",
                                 {value});
  if (r.code != mm::db::kOk) {
    return fail(r.code == mm::db::kNoData
                    ? std::string("no medium has the ") + (byBarcode ? "barcode" : "unique id") + " [" + value + "]"
                    : r.error,
                r.code);
  }
  mediaId = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  return setLastError(0);
}

int KVMMmedInfo::setExportLocation(const MediaIdInfo* records, int count, const char* location) {
  std::string error;
  int locationId = 0;
  if (int code = exportLocationId(location, locationId, error)) return fail(error, code);
  EngineTran tran(nullptr);
  if (int code = tran.begin(error)) return fail(error, code);
  int result = 0;
  for (int i = 0; i < count && result == 0; ++i) {
    const auto r = mm::db::execSql(mm::db::DbFile::Main, "UPDATE MMMedia SET ExportLocationId = ?2 WHERE MediaId = ?1",
                                   {int64_t{records[i].MediaId}, int64_t{locationId}});
    if (r.code != mm::db::kOk) {
      result = r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.code;
      error = mediaWhat(records[i].MediaId) + ": " + (r.code == mm::db::kNoData ? "no such medium" : r.error);
    }
  }
  result = tran.end(result, error);
  return result == 0 ? setLastError(0) : fail(error, result);
}

int KVMMmedInfo::exportMediaBulk(const MediaIdInfo* records, int count, const char* location, long long, bool, int,
                                 const char* /*bulkText*/) {
  if (records == nullptr || count <= 0) return fail("no media to export");
  std::string error;
  int locationId = 0;
  // A name that names no location still goes to the hardware; the rows then
  // record no location.
  const int located = exportLocationId(location, locationId, error);
  if (located != mm::db::kOk && located != mm::db::kNoData) return fail(error, located);

  // Each medium's library, read before anything is asked of the hardware.
  std::vector<int64_t> libraries;
  for (int i = 0; i < count; ++i) {
    const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT LibraryId FROM MMMedia WHERE MediaId = ?1",
                                   {int64_t{records[i].MediaId}});
    if (r.code != mm::db::kOk) {
      return fail(mediaWhat(records[i].MediaId) + ": " + (r.code == mm::db::kNoData ? "no such medium" : r.error),
                  r.code);
    }
    libraries.push_back(mm::db::asInt(r.rows[0][0]));
  }

  std::vector<std::string> arguments{location ? location : ""};
  for (int i = 0; i < count; ++i) arguments.push_back(std::to_string(records[i].MediaId));
  int answer = requestLibraryHardware("exportMediaBulk", std::to_string(libraries[0]), arguments);
  if (answer != 0) {
    int code = 0;
    GetLastError(code, nullptr, 0);
    if (code != kExportWaitsForUnblock && code != kExportWaitsForUnblockToo) return -1;
    answer = code;
  }

  EngineTran tran(nullptr);
  if (int code = tran.begin(error)) return fail(error, code);
  int result = 0;
  for (int i = 0; i < count && result == 0; ++i) {
    const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                   "INSERT INTO MMExportRequest (LibraryId, MediaId, ExportError, ExportLocationId)"
                                   " VALUES (?1, ?2, ?3, ?4)",
                                   {libraries[i], int64_t{records[i].MediaId}, int64_t{answer}, int64_t{locationId}});
    if (r.code != mm::db::kOk) {
      result = r.code;
      error = r.error;
    }
  }
  result = tran.end(result, error);
  if (result != 0) return fail(error, result);
  if (answer == 0) return setLastError(0);
  setLastError(answer, "the export waits for the media to be unblocked");
  return answer;
}
