// mediaExport: the searches as bound SQL over MMMedia, its export location
// and the archive files on each medium.
#include "platform/mm/mediaExport.h"

#include <string>
#include <vector>

#include "platform/db/SqlExec.h"

namespace {

// Searches media and hands them back as heap records on the caller's list. Both searches put their
// own condition behind this one SELECT and pass the result to append, which reads the columns by
// position, so a change of column order here must be made there too. The list keeps what it
// already held, since records are only added at its end.
constexpr const char* kColumns =
    "SELECT m.MediaId, m.BarCode, m.UniqueId, COALESCE(l.ExportLocation, ''), COALESCE(m.Descript, ''),"
    " m.Attributes FROM MMMedia m LEFT JOIN MMExportLocation l ON l.ExportLocationId = m.ExportLocationId ";

bool append(const mm::db::SqlResult& r, std::list<exportMediaInfoForGUI*>* list) {
  // A failed query or a null list adds nothing and gives false, while a query that finds no rows
  // still gives true.
  if (!r.ok() || list == nullptr) return false;
  for (const auto& row : r.rows) {
    auto* medium = new exportMediaInfoForGUI;
    medium->mediaId = mm::db::asInt(row[0]);
    medium->barcode = mm::db::asText(row[1]);
    medium->uniqueId = mm::db::asText(row[2]);
    medium->location = mm::db::asText(row[3]);
    medium->furtherText = mm::db::asText(row[4]);
    medium->displayAttributes = mm::db::asInt(row[5]);
    list->push_back(medium);
  }
  return true;
}

}  // namespace

int mediaExport::getMediaList(const mediaExportArgs_t* args, std::list<exportMediaInfoForGUI*>* list) {
  if (args == nullptr) return 0;
  // The storage policies as a bound JSON array (json_each), never spliced.
  std::string policies = "[";
  // The size exceeds 1 once a number follows the bracket, so policies 5 and 9 give "[5,9]". No
  // policies give "[]", whose length of 0 switches the policy condition off.
  for (int64_t p : args->storagePolicies) policies += (policies.size() > 1 ? "," : "") + std::to_string(p);
  policies += "]";
  // EXISTS lists a medium once however many of its archive files match; a plain join would repeat
  // it.
  const auto r = mm::db::execSql(
      mm::db::DbFile::Main,
      std::string(kColumns) +
          "WHERE (?1 = 0 OR m.LibraryId = ?1) AND m.ExportLocationId = 0"
          " AND (json_array_length(?2) = 0 OR EXISTS (SELECT 1 FROM MMMediaArchFiles f"
          " JOIN archGroupCopy c ON c.id = f.ArchCopyId"
          " WHERE f.MediaId = m.MediaId AND c.archGroupId IN (SELECT value FROM json_each(?2))))"
          " ORDER BY m.MediaId",
      {int64_t{args->library}, policies});
  return append(r, list) ? 1 : 0;
}

bool mediaExport::getMediaListByJobId(int64_t jobId, std::list<exportMediaInfoForGUI*>* list) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 std::string(kColumns) +
                                     "WHERE m.MediaId IN (SELECT MediaId FROM MMMediaArchFiles WHERE JobId = ?1)"
                                     " ORDER BY m.MediaId",
                                 {int64_t{jobId}});
  return append(r, list);
}

void mediaExport::freeList(std::list<exportMediaInfoForGUI*>& list) {
  // The list holds bare pointers, so clearing it alone would leak the records.
  for (exportMediaInfoForGUI* medium : list) delete medium;
  list.clear();
}
