// Native body of the procedure MMGetMediaContents: the job archive files on
// the media whose barcodes ?1 lists ("'B001', 'B002'", a quote inside a
// barcode written twice), as the display texts of the command-line media
// listing.  With ?3 = 1 only the files of the jobs that ?2 lists ("0, 101,
// 102") are given; with ?3 = 0 every file on the media, and ?2 is only
// checked.  Both lists are parsed here and each value is bound on its own;
// a list that does not parse is refused whole (no row).  The requesting
// user's id ?4 limits nothing: only users who may manage the central server
// reach this listing.
//
// One row per archive file on a side of a listed medium (MMMediaJobFiles),
// in media id, job id, archive file id, then side id order.  Display texts:
// the job status, archive file type and data status as decimal numbers; the
// backup level as "Full" (1), "Incremental" (2), "Differential" (4),
// "Synthetic Full" (64, 128) or its number; cycle and sequence as "3/2"; the
// backup time as "YYYY-MM-DD HH:MM:SS" (UTC; '' for none); the end of
// retention as "Infinite" when the retention has no end (-1 days) or the pin
// time is -1 or -2, else the later of the backup time plus the retention
// days and the pin time, written like the backup time; storage policy and
// copy as "policy/copy"; the sizes in bytes as decimal numbers.
#include <cstdint>
#include <string>
#include <vector>

#include "db/sqlite/native/ListInputs.h"
#include "platform/db/NativeBody.h"

namespace {

// ?1 the by-jobs flag; the barcodes and the job ids follow (BARCODES, JOBS).
std::string contentsSql(const std::string& barcodes, const std::string& jobs) {
  return "SELECT f.JobId, f.MediaId, f.ArchFileId, f.ArchFileType, f.AppTypeId, "
         "CAST(f.JobStatus AS TEXT), f.ClientName, f.AppTypeName, f.BackupSetName, f.InstanceName, "
         "f.SubclientName, "
         "CASE f.BackupLevel WHEN 1 THEN 'Full' WHEN 2 THEN 'Incremental' WHEN 4 THEN 'Differential' "
         "WHEN 64 THEN 'Synthetic Full' WHEN 128 THEN 'Synthetic Full' ELSE CAST(f.BackupLevel AS TEXT) END, "
         "f.FullCycleNum || '/' || f.CycleSeqNum, CAST(f.ArchFileType AS TEXT), CAST(f.DataStatus AS TEXT), "
         "CASE WHEN f.JobStartTime > 0 THEN datetime(f.JobStartTime, 'unixepoch') ELSE '' END, "
         "CASE WHEN f.RetentionDays = -1 OR f.PinJobEndTime IN (-1, -2) THEN 'Infinite' "
         "ELSE datetime(MAX(f.JobStartTime + f.RetentionDays * 86400, f.PinJobEndTime), 'unixepoch') END, "
         "COALESCE(f.SideName, ''), f.ArchFileName, f.ArchGroupName || '/' || f.CopyName, "
         "CAST(f.SizeOnMedia AS TEXT), CAST(f.SizeOfBackup AS TEXT) "
         "FROM MMMediaJobFiles f JOIN MMMedia m ON m.MediaId = f.MediaId "
         "WHERE m.BarCode IN (" +
         barcodes + ") AND (?1 = 0 OR f.JobId IN (" + jobs +
         ")) "
         "ORDER BY f.MediaId, f.JobId, f.ArchFileId, f.MediaSideId";
}

}  // namespace

MM_NATIVE_READ_BODY(MMGetMediaContents) {
  std::vector<std::string> barcodes;
  std::vector<int64_t> jobs;
  if (!mm::db::lists::parseQuotedList(mm::db::asText(call.inputs.at(0)), barcodes)) {
    call.error = "MMGetMediaContents: the media list is not barcodes between single quotes joined by \",\"";
    return mm::db::kErrRefused;
  }
  if (!mm::db::lists::parseJobList(mm::db::asText(call.inputs.at(1)), jobs)) {
    call.error = "MMGetMediaContents: the job list is not \"0\" followed by job ids joined by \",\"";
    return mm::db::kErrRefused;
  }
  const std::string sql = contentsSql(mm::db::lists::placeholders(2, barcodes.size()),
                                      mm::db::lists::placeholders(2 + static_cast<int>(barcodes.size()), jobs.size()));
  std::vector<mm::db::SqlValue> params{mm::db::asInt(call.inputs.at(2)) != 0 ? int64_t{1} : int64_t{0}};
  for (std::string& barcode : barcodes) params.emplace_back(std::move(barcode));
  for (int64_t job : jobs) params.emplace_back(job);
  mm::db::SqlResult r = mm::db::execSql(mm::db::DbFile::Main, sql, params);
  if (!r.ok()) return mm::db::failedWith(call, r);
  call.rows = std::move(r.rows);
  return mm::db::kOk;
}
