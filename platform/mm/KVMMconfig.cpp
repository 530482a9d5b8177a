// KVMMconfig: the thresholds of the type tables, read and written with
// bound statements over their threshold columns; the logical export through
// platform/effects.
#include "platform/mm/KVMMconfig.h"

#include <climits>
#include <string>

#include "platform/db/SqlExec.h"

namespace {

using mm::db::SqlResult;
using mm::db::SqlRow;
using mm::db::SqlValue;

// Reads the threshold columns of three type tables into arrays of records and writes single
// records back. Each read runs one query, has newList build the array with a lambda that maps
// columns by position, and lets readResult turn the outcome into 0 or -1. Each store runs one
// update keyed by the type id and returns through writeResult, which hands back the error code
// itself. The logical export touches no table and goes through KVMMbase to the library hardware.
int asInt32(const SqlValue& v) { return static_cast<int>(mm::db::asInt(v)); }

// The rows of QUERY as a new array of records, each filled by FILL from
// its row; null when there is none.
template <class Record, class Fill>
Record* newList(const SqlResult& result, int& count, Fill fill) {
  // Set before the early return, so the caller gets a count of 0 together with the null list.
  count = 0;
  if (result.rows.empty()) return nullptr;
  // The records' default member initializers run here, which is why the carried fields that no
  // lambda fills read as 0.
  Record* list = new Record[result.rows.size()];
  // count is both the index of the next free record and, after the loop, the length of the array.
  for (const SqlRow& row : result.rows) fill(row, list[count++]);
  return list;
}

}  // namespace

KVMMconfig::KVMMconfig(int) {}

// Tests ok() and keeps 0 when it holds, so a result that ok() accepts leaves no error behind
// whatever its code is. A failure returns -1 and the real code is read through GetErrorCode or
// GetLastError.
int KVMMconfig::readResult(const SqlResult& result) {
  setLastError(result.ok() ? 0 : result.code, result.error);
  return result.ok() ? 0 : -1;
}

// The list and count are set before the result is judged, so the caller's pointer is assigned on
// failure too. The lambda's indexes follow the order of the SELECT, not that of the struct: months
// come third in the row, ahead of the hard errors.
int KVMMconfig::getMediaThresholds(MediaThresholds** list, int& count) {
  const SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT MediaTypeId, NumberOfSoftErrorsThreshold, MonthsInUseThreshold, NumberOfHardErrorsThreshold, "
      "NumberOfReUsesThreshold, ShortLengthDurabilityThreshold FROM MMMediaType ORDER BY MediaTypeId");
  *list = newList<MediaThresholds>(r, count, [](const SqlRow& row, MediaThresholds& t) {
    t.mediaTypeId = asInt32(row[0]);
    t.softErrors = asInt32(row[1]);
    // Integer division drops the remainder: 30 months read as 2 years, 11 months as 0.
    // setMediaThresholds compares with the same division, so both must change together.
    t.years = asInt32(row[2]) / 12;
    t.hardErrors = asInt32(row[3]);
    t.reuses = asInt32(row[4]);
    t.readWriteSessions = asInt32(row[5]);
  });
  return readResult(r);
}

// Columns are matched by position, so adding or moving one in the SELECT means renumbering the row
// indexes below.
int KVMMconfig::getDriveThresholds(DriveThresholds** list, int& count) {
  const SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT DriveTypeId, SoftErrsSinceCleanThreshold, SoftErrsLifeTimeThreshold, HardErrsSinceCleanThreshold, "
      "HardErrsLifeTimeThreshold, MtsUsedSinceCleanThreshold, MtsUsedLifeTimeThreshold, CleaningDurationSec "
      "FROM MMDriveType ORDER BY DriveTypeId");
  *list = newList<DriveThresholds>(r, count, [](const SqlRow& row, DriveThresholds& t) {
    t.driveTypeId = asInt32(row[0]);
    t.softErrorsSinceClean = asInt32(row[1]);
    t.softErrorsLifetime = asInt32(row[2]);
    t.hardErrorsSinceClean = asInt32(row[3]);
    t.hardErrorsLifetime = asInt32(row[4]);
    t.minutesSinceClean = asInt32(row[5]);
    t.minutesLifetime = asInt32(row[6]);
    t.cleaningDuration = asInt32(row[7]);
  });
  return readResult(r);
}

int KVMMconfig::getLibraryThresholds(LibraryThresholds** list, int& count) {
  const SqlResult r = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT LibraryTypeId, SoftErrsSinceFixThreshold, SoftErrsLifeTimeThreshold, HardErrsSinceFixThreshold, "
      "HardErrsLifeTimeThreshold FROM MMLibraryType ORDER BY LibraryTypeId");
  *list = newList<LibraryThresholds>(r, count, [](const SqlRow& row, LibraryThresholds& t) {
    t.libraryTypeId = asInt32(row[0]);
    t.softErrorsSinceFix = asInt32(row[1]);
    t.softErrorsLifetime = asInt32(row[2]);
    t.hardErrorsSinceFix = asInt32(row[3]);
    t.hardErrorsLifetime = asInt32(row[4]);
  });
  return readResult(r);
}

// The arrays come from new[] in newList, so they must be released with delete[] and not with
// delete or free. A null list, as an empty table gives, is accepted.
void KVMMconfig::deleteMediaThresholds(MediaThresholds* list) { delete[] list; }
void KVMMconfig::deleteDriveThresholds(DriveThresholds* list) { delete[] list; }
void KVMMconfig::deleteLibraryThresholds(LibraryThresholds* list) { delete[] list; }

// Unlike readResult, returns the database code and not -1, so callers of the stores must test for
// any value other than 0.
int KVMMconfig::writeResult(const SqlResult& result) {
  // An update that matched no row reads as 100: the type has no row.
  if (result.code == mm::db::kNoData) return setLastError(mm::db::kErrNoRowChanged, "the type has no row");
  return setLastError(result.code, result.error);
}

// Writes all of the type's thresholds at once, so the caller must fill the whole record, usually
// from a read. With 30 months stored, years 2 keeps the 30 because 30 / 12 is 2, while years 3
// stores 36.
int KVMMconfig::setMediaThresholds(MediaThresholds record) {
  // The limit is checked by dividing, because multiplying first could overflow int. INT_MAX / 12
  // is 178956970, which gives 2147483640 months and still fits; one year more would not. The
  // refusal happens before any statement runs.
  if (record.years > INT_MAX / 12 || record.years < INT_MIN / 12)
    return setLastError(mm::db::kErrRefused, "the time threshold does not fit in months");
  // Integer division in SQLite truncates toward zero, as the read does.
  return writeResult(mm::db::execSql(
      mm::db::DbFile::Main,
      "UPDATE MMMediaType SET NumberOfSoftErrorsThreshold = ?2, NumberOfHardErrorsThreshold = ?3, "
      "NumberOfReUsesThreshold = ?4, ShortLengthDurabilityThreshold = ?5, "
      "MonthsInUseThreshold = CASE WHEN MonthsInUseThreshold / 12 = ?6 THEN MonthsInUseThreshold ELSE ?6 * 12 END "
      "WHERE MediaTypeId = ?1",
      {int64_t{record.mediaTypeId}, int64_t{record.softErrors}, int64_t{record.hardErrors},
       int64_t{record.reuses}, int64_t{record.readWriteSessions}, int64_t{record.years}}));
}

// The type id is bound as ?1 although it stands last in the statement; the numbered parameters tie
// each value to its place in the list, so both must be kept in step.
int KVMMconfig::setDriveThresholds(DriveThresholds record) {
  return writeResult(mm::db::execSql(
      mm::db::DbFile::Main,
      "UPDATE MMDriveType SET SoftErrsSinceCleanThreshold = ?2, SoftErrsLifeTimeThreshold = ?3, "
      "HardErrsSinceCleanThreshold = ?4, HardErrsLifeTimeThreshold = ?5, MtsUsedSinceCleanThreshold = ?6, "
      "MtsUsedLifeTimeThreshold = ?7, CleaningDurationSec = ?8 WHERE DriveTypeId = ?1",
      {int64_t{record.driveTypeId}, int64_t{record.softErrorsSinceClean}, int64_t{record.softErrorsLifetime},
       int64_t{record.hardErrorsSinceClean}, int64_t{record.hardErrorsLifetime}, int64_t{record.minutesSinceClean},
       int64_t{record.minutesLifetime}, int64_t{record.cleaningDuration}}));
}

int KVMMconfig::setLibraryThresholds(LibraryThresholds record) {
  return writeResult(mm::db::execSql(
      mm::db::DbFile::Main,
      "UPDATE MMLibraryType SET SoftErrsSinceFixThreshold = ?2, SoftErrsLifeTimeThreshold = ?3, "
      "HardErrsSinceFixThreshold = ?4, HardErrsLifeTimeThreshold = ?5 WHERE LibraryTypeId = ?1",
      {int64_t{record.libraryTypeId}, int64_t{record.softErrorsSinceFix}, int64_t{record.softErrorsLifetime},
       int64_t{record.hardErrorsSinceFix}, int64_t{record.hardErrorsLifetime}}));
}

// A null location is sent as an empty text. The library id goes out twice, as the target of the
// request and as its second argument, and a container id of 0 is sent as "0".
int KVMMconfig::markMediaLogicallyExported(const char* exportLocation, int libraryId, int containerId) {
  return requestLibraryHardware("markMediaLogicallyExported", std::to_string(libraryId),
                                {exportLocation != nullptr ? exportLocation : "", std::to_string(libraryId),
                                 std::to_string(containerId)});
}
