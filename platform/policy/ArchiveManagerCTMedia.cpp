// ArchiveManagerCT: the media that hold the data of jobs, read from the
// archive files on each medium (MMMediaArchFiles).
#include <pugixml.hpp>

#include <string>
#include <vector>

#include "platform/policy/ArchiveManagerCT.h"

namespace {

// The job ids of a job list "<r><h jobId="N" />...</r>": false when the text
// is not such a list (another root, an id that is not a whole number).
bool jobIdsOf(const std::string& xml, std::vector<mm::db::SqlValue>& ids) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8)) return false;
  const pugi::xml_node root = doc.document_element();
  if (std::string(root.name()) != "r") return false;
  for (const pugi::xml_node h : root.children("h")) {
    const std::string text = h.attribute("jobId").value();
    size_t used = 0;
    try {
      const long long id = std::stoll(text, &used);
      if (used != text.size()) return false;
      ids.emplace_back(int64_t{id});
    } catch (const std::exception&) {
      return false;
    }
  }
  return true;
}

// The media of the jobs ?3... (Domion 2) with data of copy ?2 of storage
// policy ?1 (0: any), each medium once: its own location, or the mount
// path whose side it is; its lowest media group; the names of the lowest
// copy of the jobs' data on it.
std::string mediaSql(size_t jobs) {
  std::string list;
  for (size_t i = 0; i < jobs; ++i) list += (i ? ", ?" : "?") + std::to_string(i + 3);
  return "WITH held AS (SELECT f.MediaId, MIN(f.ArchCopyId) AS CopyId FROM MMMediaArchFiles f"
         "  LEFT JOIN archGroupCopy c ON c.id = f.ArchCopyId"
         "  WHERE f.DomionId = 2 AND f.JobId IN (" + list + ")"
         "    AND (?2 = 0 OR f.ArchCopyId = ?2) AND (?1 = 0 OR c.archGroupId = ?1)"
         "  GROUP BY f.MediaId)"
         " SELECT m.MediaId, m.UniqueId, m.BarCode, m.MediaLocation,"
         "  mp.MountPathId, COALESCE(mp.MountPathName, ''),"
         "  CASE m.MediaLocation WHEN 1 THEN COALESCE(s.SlotId, 0) WHEN 2 THEN COALESCE(d.DriveId, 0)"
         "    WHEN 3 THEN m.ExportLocationId ELSE 0 END,"
         "  CASE m.MediaLocation WHEN 1 THEN COALESCE(s.SlotName, '') WHEN 2 THEN COALESCE(d.AliasName, '')"
         "    WHEN 3 THEN COALESCE(e.ExportLocation, '') ELSE '' END,"
         "  COALESCE(g.MediaGroupId, 0), COALESCE(g.StreamNumber, 0),"
         "  COALESCE(ag.name, ''), COALESCE(c.name, '')"
         " FROM held JOIN MMMedia m ON m.MediaId = held.MediaId"
         " LEFT JOIN MMMountPath mp ON mp.MountPathId ="
         "   (SELECT MIN(x.MountPathId) FROM MMMountPath x JOIN MMMediaSide ms ON ms.MediaSideId = x.MediaSideId"
         "    WHERE ms.MediaId = m.MediaId)"
         " LEFT JOIN MMSlot s ON s.SlotId = (SELECT MIN(y.SlotId) FROM MMSlot y WHERE y.MediaId = m.MediaId)"
         " LEFT JOIN MMDrive d ON d.DriveId = (SELECT MIN(z.DriveId) FROM MMDrive z WHERE z.MediaId = m.MediaId)"
         " LEFT JOIN MMExportLocation e ON e.ExportLocationId = m.ExportLocationId"
         " LEFT JOIN MMMediaGroup g ON g.MediaGroupId ="
         "   (SELECT MIN(v.MediaGroupId) FROM MMVolume v WHERE v.MediaId = m.MediaId AND v.MediaGroupId > 0)"
         " LEFT JOIN archGroupCopy c ON c.id = held.CopyId"
         " LEFT JOIN archGroup ag ON ag.id = c.archGroupId"
         " ORDER BY m.MediaId";
}

}  // namespace

int ArchiveManagerCT::mediaOfJobs(const char* tag, const std::string& jobXml, long long storagePolicyId,
                                  long long copyId, GetMediaListByJobCopyRet_t* ret) {
  return call(tag, nullptr, [&]() -> int {
    std::vector<mm::db::SqlValue> params{int64_t{storagePolicyId}, int64_t{copyId}};
    if (!jobIdsOf(jobXml, params)) return fail(tag, kErrInvalid, "the job list does not read");
    ret->media.clear();
    if (params.size() == 2) return 0;
    mm::db::SqlResult r;
    if (!exec(tag, mediaSql(params.size() - 2), params, r)) return getErrorCode();
    for (const auto& row : r.rows) {
      GetMediaListByJobCopyEl_t m;
      m.mediaId = mm::db::asInt(row[0]);
      m.uniqueId = mm::db::asText(row[1]);
      m.barcode = mm::db::asText(row[2]);
      m.locationType = mm::db::asInt(row[3]);
      const bool onMountPath = row[4].index() != 0;  // not NULL
      m.mediaFlags = onMountPath ? 0x8 : 0;
      m.locationId = onMountPath ? mm::db::asInt(row[4]) : mm::db::asInt(row[6]);
      m.locationName = mm::db::asText(onMountPath ? row[5] : row[7]);
      m.mediaGroupId = mm::db::asInt(row[8]);
      m.streamNumber = mm::db::asInt(row[9]);
      m.storagePolicyName = mm::db::asText(row[10]);
      m.copyName = mm::db::asText(row[11]);
      ret->media.push_back(std::move(m));
    }
    return 0;
  });
}

int ArchiveManagerCT::getMediaListByJobCopy(GetMediaListByJobCopyArgs_t* args, GetMediaListByJobCopyRet_t* ret) {
  return mediaOfJobs("ArchiveManagerCT::getMediaListByJobCopy", args->jobXml, args->storagePolicyId, args->copyId,
                     ret);
}

int ArchiveManagerCT::getMediaListForRestoreJob(const std::string& jobXml, GetMediaListByJobCopyRet_t* ret) {
  return mediaOfJobs("ArchiveManagerCT::getMediaListForRestoreJob", jobXml, 0, 0, ret);
}
