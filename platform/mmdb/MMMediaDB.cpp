// MMMediaDB: media rows through the MMMedia binding.
#include "platform/mmdb/MMMediaDB.h"

#include <string>
#include <vector>

#include "platform/db/SqlExec.h"
#include "platform/mmdb/RowList.h"

// Reads media rows through the table binding and changes media, their export requests and their
// file copies with bound SQL. Updates aimed at media rows turn "succeeded but changed nothing"
// into kNoData, so callers can tell a missing medium from a change. The methods that mark file
// copies check first that the medium exists, because a medium without files is no error for them.
// Arrays from the list methods belong to the caller and go back through DeleteList.
int MMMediaDB::getInfo(int mediaId, MMMedia_t& row, DBtran* tran) {
  MMMedia table(tran);
  std::string error;
  const int code = mm::mmdb::readOneRow(table, "MediaId = %d", mediaId, row, error);
  return keep("MMMediaDB::getInfo", code, error, "no such medium", "medium [" + std::to_string(mediaId) + "]");
}

int MMMediaDB::getList(int libraryId, MMMedia_t*& list, int& count, DBtran* tran) {
  MMMedia table(tran);
  // Set before the read so that the list comes in media id order.
  table.setOrderBy("MediaId");
  std::string error;
  const int code = mm::mmdb::readRowList(table, "LibraryId = %d", libraryId, list, count, error);
  return keep("MMMediaDB::getList", code, error, "", "media of library [" + std::to_string(libraryId) + "]");
}

int MMMediaDB::getListByBarcode(const char* barcode, MMMedia_t*& list, int& count, DBtran* tran) {
  list = nullptr;
  count = 0;
  // A null barcode matches no medium and counts as success with an empty list, unlike a database
  // error.
  if (barcode == nullptr) return setDBError(mm::db::kOk);
  const std::string what = "media with barcode [" + std::string(barcode) + "]";
  MMMedia table(tran);
  table.setOrderBy("MediaId");
  std::vector<MMMedia_t> rows;
  int code = table.setWhere("BarCode = N'%s'", barcode);
  if (code == mm::db::kOk) code = mm::mmdb::fetchAll(table, rows);
  // Here kNoData is the good ending: fetchAll reports it once the rows are used up, so every other
  // code is a failure and leaves the list null. A barcode that no medium has therefore ends in
  // success.
  if (code != mm::db::kNoData) return keep("MMMediaDB::getListByBarcode", code, table.getErrorStr(code), "", what);
  list = mm::mmdb::newList(rows, count);
  return setDBError(mm::db::kOk);
}

// The library is found through the slot's bay, not through the medium's own LibraryId. DISTINCT
// folds several slots in one library into one entry, and a medium in no slot gives success with an
// empty vector.
int MMMediaDB::getSlotLibraries(int mediaId, std::vector<int>& libraries, DBtran* /*tran*/) {
  libraries.clear();
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "SELECT DISTINCT b.LibraryId FROM MMSlot s JOIN MMBay b ON b.BayId = s.BayId"
                                 " WHERE s.MediaId = ?1 ORDER BY b.LibraryId",
                                 {int64_t{mediaId}});
  if (!r.ok()) {
    return keep("MMMediaDB::getSlotLibraries", r.code, r.error, "",
                "slots of medium [" + std::to_string(mediaId) + "]");
  }
  for (const auto& row : r.rows) libraries.push_back(static_cast<int>(mm::db::asInt(row[0])));
  return setDBError(mm::db::kOk);
}

// Sets or clears one attribute bit (16777216, bit 24) on all the listed media in one statement and
// leaves their other bits alone. The expiry time is written in both cases, so a caller that unpins
// must also pass the value it wants stored there.
int MMMediaDB::setMediaPinned(const std::vector<long long>& mediaIds, bool pin, int pinTime, DBtran* /*tran*/) {
  if (mediaIds.empty()) return setDBError(mm::db::kOk);
  // The statement holds one placeholder per medium; every value is bound.
  std::string sql =
      "UPDATE MMMedia SET Attributes = CASE WHEN ?1 <> 0 THEN Attributes | 16777216 "
      "ELSE Attributes & ~16777216 END, PinMediaExpireTime = ?2 WHERE MediaId IN (";
  std::vector<mm::db::SqlValue> params = {int64_t{pin ? 1 : 0}, int64_t{pinTime}};
  for (size_t i = 0; i < mediaIds.size(); ++i) {
    // ?1 and ?2 are taken by the pin flag and the time, so the media start at ?3: two ids give
    // "?3, ?4". The number must stay in step with the order in which params is filled.
    sql += (i == 0 ? "?" : ", ?") + std::to_string(i + 3);
    params.emplace_back(int64_t{mediaIds[i]});
  }
  sql += ")";
  const auto r = mm::db::execSql(mm::db::DbFile::Main, sql, params);
  // No data is reported only when none of the ids matched; if one of three media exists, the call
  // succeeds.
  const int code = r.code == mm::db::kOk && r.changes == 0 ? mm::db::kNoData : r.code;
  return keep("MMMediaDB::setMediaPinned", code, r.error, "no such medium", "media to pin");
}

// Works only on MMExportRequest, by deleting the rows of these media; no column of MMMedia
// changes. Media without a request are no error, since the number of deleted rows is not looked
// at.
int MMMediaDB::resetAttributesForCancelExport(const std::vector<int>& mediaIds, int /*flag*/, DBtran* /*tran*/) {
  if (mediaIds.empty()) return setDBError(mm::db::kOk);
  // One placeholder per medium; every value is bound.
  std::string sql = "DELETE FROM MMExportRequest WHERE MediaId IN (";
  std::vector<mm::db::SqlValue> params;
  for (size_t i = 0; i < mediaIds.size(); ++i) {
    // Nothing is bound before the ids here, so numbering starts at ?1.
    sql += (i == 0 ? "?" : ", ?") + std::to_string(i + 1);
    params.emplace_back(int64_t{mediaIds[i]});
  }
  sql += ")";
  const auto r = mm::db::execSql(mm::db::DbFile::Main, sql, params);
  if (!r.ok()) {
    keep("MMMediaDB::resetAttributesForCancelExport", r.code, r.error, "", "the exports of the media");
    // The caller gets -1 for any failure; the database's own code is the one passed to keep.
    return -1;
  }
  return setDBError(mm::db::kOk);
}

// All or nothing: the barcodes are joined in a local string, and the first medium that cannot be
// read ends the call with getInfo's code and text left empty. Order and repeats follow mediaIds,
// with one read per id.
int MMMediaDB::getStringOfBarcodes(const std::vector<long long>& mediaIds, std::string& text, DBtran* tran) {
  text.clear();
  std::string joined;
  for (long long id : mediaIds) {
    MMMedia_t row;
    if (const int code = getInfo(static_cast<int>(id), row, tran); code != mm::db::kOk) return code;
    // The separator depends on the text so far, not on the position, so an empty barcode at the
    // start adds no leading comma: "" then "A1" gives "A1".
    if (!joined.empty()) joined += ", ";
    joined += row.BarCode;
  }
  text = std::move(joined);
  return setDBError(mm::db::kOk);
}

void MMMediaDB::DeleteList(MMMedia_t*& list, const char* /*file*/, int /*line*/) { mm::mmdb::deleteList(list); }

namespace {

// 0 when medium MEDIAID has a row; 100 when not; another code on a failure.
mm::db::SqlResult mediumRow(int mediaId) {
  // Serves as the existence test ahead of markFileCopies, whose update cannot tell an unknown
  // medium from one without files.
  return mm::db::execSql(mm::db::DbFile::Main, "SELECT 1 FROM MMMedia WHERE MediaId = ?1", {int64_t{mediaId}});
}

std::string mediaWhat(int mediaId) { return "medium [" + std::to_string(mediaId) + "]"; }

// Every file copy on medium MEDIAID (through MMMediaArchFiles) gets VALID.
mm::db::SqlResult markFileCopies(int mediaId, int valid) {
  // File, domion and copy ids must all match, so other copies of the same file keep their state.
  // EXISTS also lets a file copy be listed several times for the medium and still be updated once.
  return mm::db::execSql(mm::db::DbFile::Main,
                         "UPDATE archFileCopy SET isValid = ?2 WHERE EXISTS (SELECT 1 FROM MMMediaArchFiles f"
                         " WHERE f.MediaId = ?1 AND f.ArchFileId = archFileCopy.archFileId"
                         " AND f.DomionId = archFileCopy.domionId AND f.ArchCopyId = archFileCopy.archCopyId)",
                         {int64_t{mediaId}, int64_t{valid}});
}

}  // namespace

// The subquery allows only a group of the medium's own library. The move also sets
// origSpareGroupId to 0, which moveFromSpareGrpToSpareGrp does not do.
int MMMediaDB::setRecycleSpareGroup(int mediaId, int spareGroup, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE MMMedia SET SpareGroupId = ?2, origSpareGroupId = 0 WHERE MediaId = ?1"
                                 " AND EXISTS (SELECT 1 FROM MMSpareGroup g WHERE g.SpareGroupId = ?2"
                                 " AND g.LibraryId = MMMedia.LibraryId)",
                                 {int64_t{mediaId}, int64_t{spareGroup}});
  // An unknown medium and a group of another library both show up as zero changed rows, hence the
  // message that names both.
  const int code = r.code == mm::db::kOk && r.changes == 0 ? mm::db::kNoData : r.code;
  return keep("MMMediaDB::setRecycleSpareGroup", code, r.error, "no such medium or no such group of its library",
              mediaWhat(mediaId));
}

// attribute is a bit mask and value only a switch: with Attributes 5 and attribute 4, value 0
// leaves 1, while any other value leaves 5.
int MMMediaDB::setMediaAttributes(int mediaId, int attribute, int value, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE MMMedia SET Attributes = CASE WHEN ?3 <> 0 THEN Attributes | ?2"
                                 " ELSE Attributes & ~?2 END WHERE MediaId = ?1",
                                 {int64_t{mediaId}, int64_t{attribute}, int64_t{value}});
  const int code = r.code == mm::db::kOk && r.changes == 0 ? mm::db::kNoData : r.code;
  return keep("MMMediaDB::setMediaAttributes", code, r.error, "no such medium", mediaWhat(mediaId));
}

// Collects the medium's jobs and lowest copy id, then marks its file copies valid or invalid; no
// job row is written. The outputs are filled before the update, so they may hold values even when
// the call fails.
int MMMediaDB::modifyJobStateByMedia(int mediaId, bool good, std::vector<int>& jobIds, int& copyId, DBtran* /*tran*/) {
  const char* tag = "MMMediaDB::modifyJobStateByMedia";
  jobIds.clear();
  copyId = 0;
  auto r = mediumRow(mediaId);
  if (r.code != mm::db::kOk) return keep(tag, r.code, r.error, "no such medium", mediaWhat(mediaId));
  r = mm::db::execSql(mm::db::DbFile::Main,
                      "SELECT DISTINCT JobId FROM MMMediaArchFiles WHERE MediaId = ?1 ORDER BY JobId", {int64_t{mediaId}});
  if (!r.ok()) return keep(tag, r.code, r.error, "", mediaWhat(mediaId));
  for (const auto& row : r.rows) jobIds.push_back(static_cast<int>(mm::db::asInt(row[0])));
  // COALESCE makes this one row with a number in every case: 0 for a medium without files, 3 when
  // its files belong to copies 3 and 5. That is why rows[0][0] can be read below.
  r = mm::db::execSql(mm::db::DbFile::Main, "SELECT COALESCE(MIN(ArchCopyId), 0) FROM MMMediaArchFiles WHERE MediaId = ?1",
                      {int64_t{mediaId}});
  if (!r.ok()) return keep(tag, r.code, r.error, "", mediaWhat(mediaId));
  copyId = static_cast<int>(mm::db::asInt(r.rows[0][0]));
  r = markFileCopies(mediaId, good ? 1 : 0);
  // The number of changed rows is not tested, so a medium without file copies is still a success.
  return keep(tag, r.ok() ? mm::db::kOk : r.code, r.error, "", mediaWhat(mediaId));
}

// Marks the medium's file copies invalid, as modifyJobStateByMedia does with good false, but
// without reporting jobs or a copy. No job is started here.
int MMMediaDB::recopyJobsByMedia(int mediaId, int /*userId*/, DBtran* /*tran*/) {
  const char* tag = "MMMediaDB::recopyJobsByMedia";
  auto r = mediumRow(mediaId);
  if (r.code != mm::db::kOk) return keep(tag, r.code, r.error, "no such medium", mediaWhat(mediaId));
  r = markFileCopies(mediaId, 0);
  return keep(tag, r.ok() ? mm::db::kOk : r.code, r.error, "", mediaWhat(mediaId));
}

// Same bit logic as setMediaAttributes, on the separate ExtendedAttributes word, so a mask meant
// for one must not be passed to the other.
int MMMediaDB::setMediaExtAttributes(int mediaId, int attribute, bool set, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE MMMedia SET ExtendedAttributes = CASE WHEN ?3 <> 0 THEN ExtendedAttributes | ?2"
                                 " ELSE ExtendedAttributes & ~?2 END WHERE MediaId = ?1",
                                 {int64_t{mediaId}, int64_t{attribute}, int64_t{set ? 1 : 0}});
  const int code = r.code == mm::db::kOk && r.changes == 0 ? mm::db::kNoData : r.code;
  return keep("MMMediaDB::setMediaExtAttributes", code, r.error, "no such medium", mediaWhat(mediaId));
}

// The condition on the current group makes this a checked move: if the medium has left group from
// in the meantime, nothing changes and the answer is kNoData. The target must be a group of the
// medium's own library.
int MMMediaDB::moveFromSpareGrpToSpareGrp(int mediaId, int from, int to, bool, DBtran* /*tran*/) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 "UPDATE MMMedia SET SpareGroupId = ?3 WHERE MediaId = ?1 AND SpareGroupId = ?2"
                                 " AND EXISTS (SELECT 1 FROM MMSpareGroup g WHERE g.SpareGroupId = ?3"
                                 " AND g.LibraryId = MMMedia.LibraryId)",
                                 {int64_t{mediaId}, int64_t{from}, int64_t{to}});
  const int code = r.code == mm::db::kOk && r.changes == 0 ? mm::db::kNoData : r.code;
  return keep("MMMediaDB::moveFromSpareGrpToSpareGrp", code, r.error,
              "not in that group, or the target is no group of its library", mediaWhat(mediaId));
}
