// KVMMDBLibInfo: the media lists of a library as one bound query each.
#include "platform/mm/KVMMDBLibInfo.h"

#include <string>

#include "platform/db/SqlExec.h"
#include "platform/log/EvDebug.h"
#include "platform/log/EvGetLocText.h"

namespace {

constexpr int kUnidentifiedGroupType = 4;

template <size_t N>
void text(const mm::db::SqlValue& v, char (&field)[N]) {
  mm::log::copyTextCut(mm::db::asText(v), field, N);
}

int i32(const mm::db::SqlValue& v) { return static_cast<int>(mm::db::asInt(v)); }

}  // namespace

int KVMMDBLibInfo::getMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list) {
  // A medium's slot and drive: the lowest id of those that name it, should
  // more than one (an explicit order, so that every read agrees).
  const auto r = mm::db::execSql(
      mm::db::DbFile::Main,
      "SELECT m.MediaId, m.BarCode, m.UniqueId, m.MediaLocation,"
      " COALESCE(t.MediaTypeName, ''), m.Attributes,"
      " COALESCE(s.SlotId, 0), COALESCE(s.ElementAddress, 0), COALESCE(s.SlotName, ''),"
      " COALESCE(d.DriveId, 0), COALESCE(d.AliasName, ''),"
      " m.LibraryId, COALESCE(l.AliasName, ''), m.ContainerId, COALESCE(c.ContainerName, ''),"
      " m.ExportLocationId, COALESCE(e.ExportLocation, ''),"
      " m.SpareGroupId, COALESCE(g.SpareGroupName, ''), COALESCE(g.SpareGroupType, 0),"
      " m.LastBackupTime, m.ExtendedAttributes, m.CreationTime, m.LastExportTime"
      " FROM MMMedia m"
      " LEFT JOIN MMMediaType t ON t.MediaTypeId = m.MediaTypeId"
      " LEFT JOIN MMSlot s ON s.SlotId = (SELECT MIN(x.SlotId) FROM MMSlot x WHERE x.MediaId = m.MediaId)"
      " LEFT JOIN MMDrive d ON d.DriveId = (SELECT MIN(y.DriveId) FROM MMDrive y WHERE y.MediaId = m.MediaId)"
      " LEFT JOIN MMLibrary l ON l.LibraryId = m.LibraryId"
      " LEFT JOIN MMContainer c ON c.ContainerId = m.ContainerId AND m.ContainerId <> 0"
      " LEFT JOIN MMExportLocation e ON e.ExportLocationId = m.ExportLocationId AND m.ExportLocationId <> 0"
      " LEFT JOIN MMSpareGroup g ON g.SpareGroupId = m.SpareGroupId"
      " WHERE m.LibraryId = ?1 AND COALESCE(g.SpareGroupType, 0) <> ?2"
      " ORDER BY m.MediaId",
      {int64_t{libraryId}, int64_t{kUnidentifiedGroupType}});
  if (!r.ok()) {
    EvDebug("KVMMDBLibInfo").Error("KVMMDBLibInfo::getMediaListForGUI", "library [%d]: %s", libraryId,
                                   r.error.c_str());
    return setDBError(r.code, r.error);
  }
  for (const auto& row : r.rows) {
    auto* m = new MediaInfoForGUI;
    m->MediaId = i32(row[0]);
    text(row[1], m->BarCode);
    text(row[2], m->UniqueId);
    m->LocationType = i32(row[3]);
    text(row[4], m->MediaTypeName);
    m->Attributes = mm::db::asInt(row[5]);
    m->SlotId = i32(row[6]);
    m->SlotElementAddress = i32(row[7]);
    m->DriveId = i32(row[9]);
    text(row[10], m->DriveName);
    m->LibraryId = i32(row[11]);
    text(row[12], m->LibraryName);
    m->ContainerId = mm::db::asInt(row[13]);
    text(row[14], m->ContainerName);
    m->ExportLocationId = i32(row[15]);
    // The location's name follows the location code: 1 the slot, 2 the
    // drive, 3 the export location (outside the library); none otherwise.
    switch (m->LocationType) {
      case 1: text(row[8], m->LocationName); break;
      case 2: text(row[10], m->LocationName); break;
      case 3: text(row[16], m->LocationName); break;
      default: break;
    }
    m->SpareGroupId = i32(row[17]);
    text(row[18], m->SpareGroupName);
    m->SpareGroupType = i32(row[19]);
    m->LastBackupTime = mm::db::asInt(row[20]);
    m->ExtendedAttributes = mm::db::asInt(row[21]);
    m->CreationTime = mm::db::asInt(row[22]);
    m->LastExportTime = mm::db::asInt(row[23]);
    list.push_back(m);
  }
  return setDBError(mm::db::kOk);
}

void KVMMDBLibInfo::deleteList(std::vector<MediaInfoForGUI*>& list) {
  for (MediaInfoForGUI* m : list) delete m;
  list.clear();
}
