// KVMMmedInfo: media facts as bound SQL over MMMedia; exports through the
// library hardware (platform/effects) and the MMExportRequest rows that
// record them.
#include "platform/mm/KVMMmedInfo.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"
#include "platform/mmdb/EngineTran.h"
#include "platform/movement/ExportLocationNames.h"

namespace {

std::string mediaWhat(int mediaId) { return "medium [" + std::to_string(mediaId) + "]"; }

// The id of the export location named LOCATION into ID (0 for null or
// empty): 0; kErrInvalidExportLocation when the name names none; another
// code when the read failed.  ERROR says why.
int exportLocationId(const char* location, int& id, std::string& error) {
  // Set before any return, so an empty name, an unknown name and a failed read all leave 0, the
  // value stored for "no location".
  id = 0;
  if (location == nullptr || *location == '\0') return mm::db::kOk;
  const auto r = mm::db::execSql(mm::db::DbFile::Main, mm::movement::kExportLocationIdByName, {std::string(location)});
  if (r.code == mm::db::kOk) id = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  // Success and real database errors both leave here with their own code; only "no row" goes on to
  // become kErrInvalidExportLocation, which exportThroughHardware treats differently from a failed
  // read.
  if (r.code != mm::db::kNoData) {
    error = r.error;
    return r.code;
  }
  error = "no export location is named [" + std::string(location) + "]";
  return KVMMmedInfo::kErrInvalidExportLocation;
}

// Runs BODY (0, or an error code with its text in ERROR) as one call: all
// its statements or none.
int wholeCall(const std::function<int(std::string&)>& body, std::string& error) {
  EngineTran tran(nullptr);
  if (int code = tran.begin(error)) return code;
  // BODY runs first, and its code tells end() whether to keep or undo the work. Callers must use
  // the code that end() returns, not the one from BODY, since finishing the transaction can fail
  // as well.
  return tran.end(body(error), error);
}

// Runs SQL for each medium of RECORDS (?1 the media id, then EXTRA); a
// medium whose statement changes no row fails the whole with "no such
// medium" when MUSTCHANGE.
int eachMedium(const MediaIdInfo* records, int count, const std::string& sql, const std::vector<mm::db::SqlValue>& extra,
               bool mustChange, std::string& error) {
  // Stops at the first failure and relies on the caller's transaction to undo the media already
  // handled, so it belongs inside wholeCall. A COUNT of 0 or less runs nothing and returns kOk.
  for (int i = 0; i < count; ++i) {
    // The media id is always ?1 and EXTRA follows from ?2. For medium 41 with EXTRA {5, 9}, the
    // statement sees ?1 = 41, ?2 = 5 and ?3 = 9.
    std::vector<mm::db::SqlValue> params{int64_t{records[i].MediaId}};
    params.insert(params.end(), extra.begin(), extra.end());
    const auto r = mm::db::execSql(mm::db::DbFile::Main, sql, params);
    if (!r.ok()) {
      error = r.error;
      return r.code;
    }
    // Without MUSTCHANGE, a statement that touches no row is normal, such as deleting the volumes
    // of a medium that has none.
    if (mustChange && r.changes == 0) {
      error = mediaWhat(records[i].MediaId) + ": no such medium";
      return mm::db::kErrNoRowChanged;
    }
  }
  return mm::db::kOk;
}

// True when every medium of RECORDS has a row; else false with ERROR.
int allMediaExist(const MediaIdInfo* records, int count, std::string& error) {
  // The result is a code and not a bool: kOk when every medium has a row, so a non-zero value
  // means failure. It is needed ahead of statements that may rightly change no row and so cannot
  // reveal a missing medium themselves.
  for (int i = 0; i < count; ++i) {
    const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT 1 FROM MMMedia WHERE MediaId = ?1",
                                   {int64_t{records[i].MediaId}});
    if (r.code != mm::db::kOk) {
      error = mediaWhat(records[i].MediaId) + ": " + (r.code == mm::db::kNoData ? "no such medium" : r.error);
      // Gives a missing medium the same code as eachMedium does, so callers see one code whichever
      // check finds it.
      return r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.code;
    }
  }
  return mm::db::kOk;
}

}  // namespace

// Leaves m_mediaId at 0, so getBarCode and getAttribute look up medium 0 until setMediaId is
// called.
KVMMmedInfo::KVMMmedInfo(int) {}

KVMMmedInfo::KVMMmedInfo(int mediaId, int) : m_mediaId(mediaId) {}

// Always returns -1 so that callers can return it directly; the real cause goes into the last
// error. A caller that gives no code records -1 there too.
int KVMMmedInfo::fail(const std::string& text, int code) {
  setLastError(code, text);
  return -1;
}

int KVMMmedInfo::getLibForMedia(int mediaId, LibIdInfo& info) {
  // The LEFT JOIN keeps a medium whose library has no MMLibrary row; an inner join would report it
  // as "no such medium". COALESCE turns the missing alias into empty text.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT m.LibraryId, COALESCE(l.AliasName, '') FROM MMMedia m"
                                 " LEFT JOIN MMLibrary l ON l.LibraryId = m.LibraryId WHERE m.MediaId = ?1",
                                 {int64_t{mediaId}});
  if (r.code != mm::db::kOk) {
    // Lookups pass kNoData on as the error code, whereas the writing methods turn it into
    // kErrNoRowChanged. INFO is filled only after this test, so a failure leaves it as it was.
    return fail(mediaWhat(mediaId) + ": " + (r.code == mm::db::kNoData ? "no such medium" : r.error), r.code);
  }
  info.LibraryId = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  // Library id 0 means "in no library", so the name is forced empty whatever the join found. The
  // size passed bounds the copy to the fixed LibraryName buffer.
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
  // A stored value of -1 would look like a failure, so the last error, cleared just above, is what
  // tells the two apart.
  return static_cast<int>(mm::db::asInt(r.rows[0][0]));
}

const char* KVMMmedInfo::getBarCode() {
  const auto r =
      mm::db::execSql(mm::db::DbFile::Main, "SELECT BarCode FROM MMMedia WHERE MediaId = ?1", {int64_t{m_mediaId}});
  if (r.code != mm::db::kOk) {
    fail(mediaWhat(m_mediaId) + ": " + (r.code == mm::db::kNoData ? "no such medium" : r.error), r.code);
    return nullptr;
  }
  // Cleared before the barcode is examined, so a null result with no error means the medium exists
  // but its barcode is empty.
  setLastError(0);
  // The returned pointer refers to this member, so a later successful call makes an earlier
  // pointer invalid. A caller that needs the text longer must copy it.
  m_barcode = mm::db::asText(r.rows[0][0]);
  return m_barcode.empty() ? nullptr : m_barcode.c_str();
}

int KVMMmedInfo::getMediaIdForBarUniqId(const char* text, bool byBarcode, int& mediaId) {
  mediaId = 0;
  // A std::string cannot be built from null, so null is looked up as empty text and can match a
  // medium whose column is empty.
  const std::string value = text ? text : "";
  // The column is chosen between two fixed statements and only the value is bound, as a column
  // name cannot be a parameter. The ordering makes duplicates predictable: if media 7 and 12 share
  // a barcode, 7 is returned.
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
  // The name is resolved before the transaction opens, so an unknown location fails without
  // touching any row.
  if (int code = exportLocationId(location, locationId, error)) return fail(error, code);
  EngineTran tran(nullptr);
  if (int code = tran.begin(error)) return fail(error, code);
  int result = 0;
  // The loop ends at the first failure. With three media of which the second has no row, the first
  // is updated, the third is never tried, and end() receives the error and undoes the first.
  for (int i = 0; i < count && result == 0; ++i) {
    const auto r = mm::db::execSql(mm::db::DbFile::Main, "UPDATE MMMedia SET ExportLocationId = ?2 WHERE MediaId = ?1",
                                   {int64_t{records[i].MediaId}, int64_t{locationId}});
    if (r.code != mm::db::kOk) {
      result = r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.code;
      error = mediaWhat(records[i].MediaId) + ": " + (r.code == mm::db::kNoData ? "no such medium" : r.error);
    }
  }
  // Assigned back because ending the transaction can itself fail, which must turn a good result
  // into an error.
  result = tran.end(result, error);
  return result == 0 ? setLastError(0) : fail(error, result);
}

int KVMMmedInfo::exportMediaBulk(const MediaIdInfo* records, int count, const char* location, long long, bool, int,
                                 const char* /*bulkText*/) {
  // An empty list is refused here, unlike in the other list methods, where a COUNT of 0 does
  // nothing and succeeds. It also means that exportThroughHardware has a first medium to take the
  // target library from.
  if (records == nullptr || count <= 0) return fail("no media to export");
  std::vector<int> media;
  for (int i = 0; i < count; ++i) media.push_back(records[i].MediaId);
  return exportThroughHardware("exportMediaBulk", media, location, nullptr);
}

int KVMMmedInfo::exportMedia(int mediaId, const char* location, long long) {
  return exportThroughHardware("exportMedia", {mediaId}, location, nullptr);
}

int KVMMmedInfo::exportMediaBySlot(const char* slotList, const char* barcode, int libraryId, const char* location) {
  // The media in the named slots of the library, read before anything is
  // asked of the hardware; the rows record them once the hardware accepted.
  std::vector<int> media;
  std::string list = slotList ? slotList : "";
  size_t start = 0;
  // Splits on comma plus space. "A1, A2" has size 6: the first pass takes "A1" and moves start to
  // 4, the second finds no separator, takes "A2" and moves start to 8, which ends the loop.
  // "A1,A2" without the space is a single slot name.
  while (start <= list.size()) {
    size_t end = list.find(", ", start);
    if (end == std::string::npos) end = list.size();
    const std::string slot = list.substr(start, end - start);
    start = end + 2;
    // An empty list still makes one pass with an empty name, and a trailing separator makes one
    // more; neither is looked up.
    if (slot.empty()) continue;
    // Slots belong to a bay and bays to a library, so the join keeps out slots of the same name in
    // other libraries. MediaId > 0 leaves out slots that hold no medium.
    const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                   "SELECT s.MediaId FROM MMSlot s JOIN MMBay b ON b.BayId = s.BayId"
                                   " WHERE b.LibraryId = ?1 AND s.SlotName = ?2 AND s.MediaId > 0"
                                   " ORDER BY s.SlotId",
                                   {int64_t{libraryId}, slot});
    // Finding no medium in a slot is no error. The request still goes to the hardware, and such a
    // slot simply adds no MMExportRequest row.
    if (!r.ok()) return fail(r.error, r.code);
    for (const auto& row : r.rows) media.push_back(static_cast<int>(mm::db::asInt(row[0])));
  }
  // The hardware gets the caller's slot list unchanged, not the media found; those serve only for
  // the rows written afterwards.
  const std::vector<std::string> arguments{list, barcode ? barcode : "", location ? location : ""};
  return exportThroughHardware("exportMediaBySlot", media, location, &arguments, libraryId);
}

int KVMMmedInfo::exportThroughHardware(const char* operation, const std::vector<int>& media, const char* location,
                                       const std::vector<std::string>* arguments, int libraryId) {
  std::string error;
  int locationId = 0;
  // A name that names no location still goes to the hardware; the rows then
  // record no location.
  const int located = exportLocationId(location, locationId, error);
  // Only a failed read stops the export. For an unknown name locationId is still 0, while the name
  // itself is passed on as the caller wrote it.
  if (located != mm::db::kOk && located != kErrInvalidExportLocation) return fail(error, located);

  // Each medium's library, read before anything is asked of the hardware.
  std::vector<int64_t> libraries;
  // Fills libraries in step with media, so that libraries[i] belongs to media[i] when the rows are
  // inserted. A medium without a row ends the call here, while the hardware has not yet been asked
  // for anything.
  for (int id : media) {
    const auto r =
        mm::db::execSql(mm::db::DbFile::Main, "SELECT LibraryId FROM MMMedia WHERE MediaId = ?1", {int64_t{id}});
    if (r.code != mm::db::kOk)
      return fail(mediaWhat(id) + ": " + (r.code == mm::db::kNoData ? "no such medium" : r.error), r.code);
    libraries.push_back(mm::db::asInt(r.rows[0][0]));
  }

  // The location comes first and the ids follow, so media 12 and 15 bound for "Vault" give
  // {"Vault", "12", "15"}. Null becomes an empty first entry, which keeps the positions fixed.
  std::vector<std::string> byMedia{location ? location : ""};
  for (int id : media) byMedia.push_back(std::to_string(id));
  // A slot export goes to the library the caller named; otherwise the first medium's library is
  // the target for the whole list. With media in libraries 3 and 5 the target is "3", yet each row
  // records its own medium's library. The "0" keeps libraries[0] from being read when there are no
  // media.
  const std::string target = arguments != nullptr   ? std::to_string(libraryId)
                             : libraries.empty() ? std::string("0")
                                                 : std::to_string(libraries[0]);
  int answer = requestLibraryHardware(operation, target, arguments != nullptr ? *arguments : byMedia);
  if (answer != 0) {
    int code = 0;
    // The return value only says that the answer was not 0; the hardware's own code is in the last
    // error. It has to be read before any other call here replaces it.
    GetLastError(code, nullptr, 0);
    // Codes 354 and 41008 count as accepted and carry on to be recorded. Any other code returns -1
    // directly and not through fail(), so the hardware's code and text stay in place for the
    // caller.
    if (code != kExportWaitsForUnblock && code != kExportWaitsForUnblockToo) return -1;
    answer = code;
  }

  // The hardware has already accepted at this point. A failing insert takes back the other rows
  // but not the export, so -1 from here means that the export went unrecorded, not that it was
  // refused.
  const int result = wholeCall(
      [&](std::string& why) {
        for (size_t i = 0; i < media.size(); ++i) {
          const auto r =
              mm::db::execSql(mm::db::DbFile::Main,
                              "INSERT INTO MMExportRequest (LibraryId, MediaId, ExportError, ExportLocationId)"
                              " VALUES (?1, ?2, ?3, ?4)",
                              {libraries[i], int64_t{media[i]}, int64_t{answer}, int64_t{locationId}});
          if (r.code != mm::db::kOk) {
            why = r.error;
            return r.code;
          }
        }
        return 0;
      },
      error);
  if (result != 0) return fail(error, result);
  if (answer == 0) return setLastError(0);
  // Kept as the last error although the rows were written, and returned as a positive number.
  // Callers must therefore check for -1 to detect failure, not for any non-zero result.
  setLastError(answer, "the export waits for the media to be unblocked");
  return answer;
}

int KVMMmedInfo::deleteMediaBulk(const MediaIdInfo* records, int count) {
  std::string error;
  const int result = wholeCall(
      [&](std::string& why) {
        // Volumes and sides go before the medium row they refer to. These two steps accept zero
        // changes, since a medium may have neither.
        if (int code = eachMedium(records, count, "DELETE FROM MMVolume WHERE MediaId = ?1", {}, false, why))
          return code;
        if (int code = eachMedium(records, count, "DELETE FROM MMMediaSide WHERE MediaId = ?1", {}, false, why))
          return code;
        // This is the step that notices an unknown medium, and its failure undoes the volume and
        // side deletions before it. A medium listed twice fails here as well, because its row is
        // already gone the second time, and then nothing is deleted.
        return eachMedium(records, count, "DELETE FROM MMMedia WHERE MediaId = ?1", {}, true, why);
      },
      error);
  return result == 0 ? setLastError(0) : fail(error, result);
}

int KVMMmedInfo::deleteMedia(int mediaId) {
  // Only MediaId is filled in, as it is the one field of the record that the bulk path reads.
  MediaIdInfo record;
  record.MediaId = mediaId;
  return deleteMediaBulk(&record, 1);
}

int KVMMmedInfo::moveMediaToSpareGroup(const MediaIdInfo* records, int count, int spareGroup, bool&,
                                       std::list<MMDeletedJob*>& deleted) {
  std::string error;
  std::vector<std::pair<int, int>> jobs;  // (job, domion), each once, in the order found
  const int result = wholeCall(
      [&](std::string& why) {
        // Run first because the deletes below accept zero changes and would pass over an unknown
        // medium in silence.
        if (int code = allMediaExist(records, count, why)) return code;
        // The last UPDATE would store any number as SpareGroupId, so the group has to be looked up
        // separately.
        const auto group = mm::db::execSql(mm::db::DbFile::Main,
                                           "SELECT 1 FROM MMSpareGroup WHERE SpareGroupId = ?1", {int64_t{spareGroup}});
        if (group.code != mm::db::kOk) {
          why = group.code == mm::db::kNoData ? "spare media group [" + std::to_string(spareGroup) + "]: no such group"
                                              : group.error;
          return group.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : group.code;
        }
        // A job can lie on several media. The set drops repeats while the vector keeps the order
        // found: if the first medium holds jobs 10 and 11 and the second 11 and 12, all in one
        // domion, the result is 10, 11, 12.
        std::set<std::pair<int, int>> seen;
        for (int i = 0; i < count; ++i) {
          // The jobs are read before any chunk is deleted, so the deletions below cannot shorten
          // the list handed to the caller.
          const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                         "SELECT DISTINCT JobId, DomionId FROM MMMediaArchFiles WHERE MediaId = ?1"
                                         " ORDER BY JobId, DomionId",
                                         {int64_t{records[i].MediaId}});
          if (!r.ok()) {
            why = r.error;
            return r.code;
          }
          for (const auto& row : r.rows) {
            const std::pair<int, int> job{static_cast<int>(mm::db::asInt(row[0])),
                                          static_cast<int>(mm::db::asInt(row[1]))};
            if (seen.insert(job).second) jobs.push_back(job);
          }
        }
        // Must run before the chunks are deleted, because it reaches the mappings through
        // archChunk. In the opposite order EXISTS would find nothing and the mappings would stay
        // behind. A chunk is identified by id and domionId together, so both are compared.
        if (int code = eachMedium(records, count,
                                  "DELETE FROM archChunkMapping WHERE EXISTS (SELECT 1 FROM archChunk ch"
                                  " JOIN MMVolume v ON v.VolumeId = ch.volumeId WHERE v.MediaId = ?1"
                                  " AND ch.id = archChunkMapping.archChunkId"
                                  " AND ch.domionId = archChunkMapping.chunkDomionId)",
                                  {}, false, why))
          return code;
        // Removes the chunks only; the medium keeps its MMVolume rows, unlike in deleteMediaBulk.
        if (int code = eachMedium(records, count,
                                  "DELETE FROM archChunk WHERE volumeId IN (SELECT VolumeId FROM MMVolume"
                                  " WHERE MediaId = ?1)",
                                  {}, false, why))
          return code;
        return eachMedium(records, count, "UPDATE MMMedia SET SpareGroupId = ?2, IsInMediaGroup = 0 WHERE MediaId = ?1",
                          {int64_t{spareGroup}}, true, why);
      },
      error);
  if (result != 0) return fail(error, result);
  // The objects are created only once the transaction has succeeded, so a failed call leaves
  // DELETED as it was. Entries are appended to whatever the list already holds.
  for (const auto& [job, domion] : jobs) deleted.push_back(new MMDeletedJob{job, domion});
  return setLastError(0);
}

int KVMMmedInfo::migrateSpares(const MediaIdInfo* records, int count, int libraryId, int spareGroup) {
  std::string error;
  const int result = wholeCall(
      [&](std::string& why) {
        // Matching group and library in one query refuses a group that exists but belongs to
        // another library, which would otherwise leave a medium in one library with a spare group
        // of another.
        const auto group = mm::db::execSql(mm::db::DbFile::Main,
                                           "SELECT 1 FROM MMSpareGroup WHERE SpareGroupId = ?1 AND LibraryId = ?2",
                                           {int64_t{spareGroup}, int64_t{libraryId}});
        if (group.code != mm::db::kOk) {
          why = group.code == mm::db::kNoData ? "spare media group [" + std::to_string(spareGroup) +
                                                    "] is no group of library [" + std::to_string(libraryId) + "]"
                                              : group.error;
          return group.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : group.code;
        }
        // Both columns change in one statement, so a medium's library and spare group move
        // together.
        return eachMedium(records, count, "UPDATE MMMedia SET LibraryId = ?2, SpareGroupId = ?3 WHERE MediaId = ?1",
                          {int64_t{libraryId}, int64_t{spareGroup}}, true, why);
      },
      error);
  return result == 0 ? setLastError(0) : fail(error, result);
}

int KVMMmedInfo::markMediaStatus(const MediaIdInfo* records, int count, VolumeFlags status) {
  std::string error;
  const int result = wholeCall(
      [&](std::string& why) {
        // Needed because the update below also accepts a medium without volumes; only this check
        // separates that case from a medium that does not exist.
        if (int code = allMediaExist(records, count, why)) return code;
        // Replaces the whole VolumeFlags value of each volume; STATUS is not combined with what
        // was stored before.
        return eachMedium(records, count, "UPDATE MMVolume SET VolumeFlags = ?2 WHERE MediaId = ?1",
                          {int64_t{static_cast<int>(status)}}, false, why);
      },
      error);
  return result == 0 ? setLastError(0) : fail(error, result);
}

int KVMMmedInfo::updateMediaInfo(int mediaId, const char* barcode, const char* location) {
  std::string error;
  int locationId = 0;
  // Null and empty differ here: null leaves the stored location alone, while an empty name
  // resolves to id 0 and clears it. Resolving it first means that a bad name fails before the
  // barcode is touched.
  if (location != nullptr)
    if (int code = exportLocationId(location, locationId, error)) return fail(error, code);
  MediaIdInfo record;
  record.MediaId = mediaId;
  const int result = wholeCall(
      [&](std::string& why) {
        // Makes the call fail for an unknown medium even when both BARCODE and LOCATION are null
        // and no UPDATE follows.
        if (int code = allMediaExist(&record, 1, why)) return code;
        // An empty barcode is stored as such, and getBarCode then returns null for the medium.
        if (barcode != nullptr)
          if (int code = eachMedium(&record, 1, "UPDATE MMMedia SET BarCode = ?2 WHERE MediaId = ?1",
                                    {std::string(barcode)}, true, why))
            return code;
        if (location != nullptr)
          return eachMedium(&record, 1, "UPDATE MMMedia SET ExportLocationId = ?2 WHERE MediaId = ?1",
                            {int64_t{locationId}}, true, why);
        return 0;
      },
      error);
  return result == 0 ? setLastError(0) : fail(error, result);
}

int KVMMmedInfo::getVolumeListForMedia(int mediaId, int*& volumes, int& count) {
  // The old pointer is overwritten without being freed, so a caller reusing the variable must call
  // deleteList first. Resetting both outputs here also leaves null and 0 after a failed read.
  volumes = nullptr;
  count = 0;
  const auto r = mm::db::execSql(mm::db::DbFile::Main, "SELECT VolumeId FROM MMVolume WHERE MediaId = ?1 ORDER BY VolumeId",
                                 {int64_t{mediaId}});
  if (!r.ok()) return fail(mediaWhat(mediaId) + ": " + r.error, r.code);
  // A medium without volumes, or one without a row, ends as success with null and 0; this call
  // does not tell the two apart.
  if (!r.rows.empty()) {
    volumes = new int[r.rows.size()];
    // COUNT serves as the write position and ends as the number of ids: with three rows it fills
    // indexes 0 to 2 and stops at 3.
    for (const auto& row : r.rows) volumes[count++] = static_cast<int>(mm::db::asInt(row[0]));
  }
  return setLastError(0);
}

void KVMMmedInfo::deleteList(int*& volumes) {
  // Matches the new[] in getVolumeListForMedia. Deleting null does nothing, and the caller's
  // pointer is reset through the reference, so a second call on the same variable is harmless.
  delete[] volumes;
  volumes = nullptr;
}
