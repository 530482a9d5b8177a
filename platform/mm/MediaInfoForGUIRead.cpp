// The media list read: one bound statement, the list's condition appended.
#include "platform/mm/MediaInfoForGUIRead.h"

#include "platform/db/SqlExec.h"
#include "platform/log/EvGetLocText.h"

namespace mm::mmlists {
namespace {

template <size_t N>
void text(const mm::db::SqlRowView& row, int column, char (&field)[N]) {
  mm::log::copyTextCut(row.text(column), field, N);
}

int i32(const mm::db::SqlRowView& row, int column) { return static_cast<int>(row.asInt(column)); }

// A medium's slot and drive: the lowest id of those that name it, should
// more than one (an explicit order, so that every read agrees), unless the
// caller names the drive.  Its storage policy copy is the one whose data it
// holds (MMMediaDataCopy); its size the physical megabytes of its volumes.
constexpr char kSelect[] =
    "SELECT m.MediaId, m.BarCode, m.UniqueId, m.MediaLocation,"
    " COALESCE(t.MediaTypeName, ''), COALESCE(da.DisplayAttributes, 0),"
    " COALESCE(s.SlotId, 0), COALESCE(s.ElementAddress, 0), COALESCE(s.SlotName, ''),"
    " COALESCE(d.DriveId, 0), COALESCE(d.AliasName, ''),"
    " m.LibraryId, COALESCE(l.AliasName, ''), m.ContainerId, COALESCE(c.ContainerName, ''),"
    " m.ExportLocationId, COALESCE(e.ExportLocation, ''),"
    " m.SpareGroupId, COALESCE(g.SpareGroupName, ''), COALESCE(g.SpareGroupType, 0),"
    " m.LastBackupTime, m.ExtendedAttributes, m.CreationTime, m.LastExportTime,"
    " COALESCE(dc.ArchGroupId, 0), COALESCE(dc.ArchGroupName, ''), COALESCE(dc.CopyId, 0),"
    " COALESCE(dc.CopyName, ''),"
    " COALESCE((SELECT SUM(v.PhysicalBytesMB) FROM MMVolume v WHERE v.MediaId = m.MediaId), 0),"
    " COALESCE(d.DriveOccupied, 0), COALESCE(d.LSCTName, '')"
    " FROM MMMedia m"
    " LEFT JOIN MMMediaType t ON t.MediaTypeId = m.MediaTypeId"
    " LEFT JOIN MMMediaDisplayAttributes da ON da.MediaId = m.MediaId"
    " LEFT JOIN MMSlot s ON s.SlotId = (SELECT MIN(x.SlotId) FROM MMSlot x WHERE x.MediaId = m.MediaId)"
    " LEFT JOIN MMLibrary l ON l.LibraryId = m.LibraryId"
    " LEFT JOIN MMContainer c ON c.ContainerId = m.ContainerId AND m.ContainerId <> 0"
    " LEFT JOIN MMExportLocation e ON e.ExportLocationId = m.ExportLocationId AND m.ExportLocationId <> 0"
    " LEFT JOIN MMSpareGroup g ON g.SpareGroupId = m.SpareGroupId"
    " LEFT JOIN MMMediaDataCopy dc ON dc.MediaId = m.MediaId";

}  // namespace

int readMediaForGUI(const char* where, const std::vector<mm::db::SqlValue>& params, int driveId,
                    std::vector<MediaInfoForGUI*>& list, std::string& error) {
  std::vector<mm::db::SqlValue> inputs = params;
  inputs.emplace_back(int64_t{driveId});
  const std::string drive = "?" + std::to_string(inputs.size());
  const std::string sql = std::string(kSelect) + " LEFT JOIN MMDrive d ON d.DriveId = COALESCE(NULLIF(" + drive +
                          ", 0), (SELECT MIN(y.DriveId) FROM MMDrive y WHERE y.MediaId = m.MediaId))" +
                          " WHERE " + where + " ORDER BY m.MediaId";
  // Each row is read straight into its record: the rows are not kept twice.
  std::vector<MediaInfoForGUI*> read;
  struct Unread {
    std::vector<MediaInfoForGUI*>& records;
    ~Unread() { freeMediaList(records); }
  } unread{read};
  const int code = mm::db::queryEach(sql, inputs, [&read](const mm::db::SqlRowView& row) {
    read.push_back(new MediaInfoForGUI);
    MediaInfoForGUI* m = read.back();
    m->MediaId = i32(row, 0);
    text(row, 1, m->BarCode);
    text(row, 2, m->UniqueId);
    m->LocationType = i32(row, 3);
    text(row, 4, m->MediaTypeName);
    m->Attributes = row.asInt(5);
    m->SlotId = i32(row, 6);
    m->SlotElementAddress = i32(row, 7);
    m->DriveId = i32(row, 9);
    text(row, 10, m->DriveName);
    m->LibraryId = i32(row, 11);
    text(row, 12, m->LibraryName);
    m->ContainerId = row.asInt(13);
    text(row, 14, m->ContainerName);
    m->ExportLocationId = i32(row, 15);
    // The location's name follows the location code: 1 the slot, 2 the
    // drive, 3 the export location (outside the library); none otherwise.
    switch (m->LocationType) {
      case 1: text(row, 8, m->LocationName); break;
      case 2: text(row, 10, m->LocationName); break;
      case 3: text(row, 16, m->LocationName); break;
      default: break;
    }
    m->SpareGroupId = i32(row, 17);
    text(row, 18, m->SpareGroupName);
    m->SpareGroupType = i32(row, 19);
    m->LastBackupTime = row.asInt(20);
    m->ExtendedAttributes = row.asInt(21);
    m->CreationTime = row.asInt(22);
    m->LastExportTime = row.asInt(23);
    m->StoragePolicyId = i32(row, 24);
    text(row, 25, m->StoragePolicyName);
    m->StoragePolicyCopyId = i32(row, 26);
    text(row, 27, m->StoragePolicyCopyName);
    m->PhysicalSizeMB = row.asInt(28);
    m->DriveOccupied = i32(row, 29);
    text(row, 30, m->DriveText);
  }, error);
  if (code != mm::db::kOk && code != mm::db::kNoData) return code;
  list.insert(list.end(), read.begin(), read.end());
  read.clear();
  return mm::db::kOk;
}

void freeMediaList(std::vector<MediaInfoForGUI*>& list) {
  for (MediaInfoForGUI* m : list) delete m;
  list.clear();
}

}  // namespace mm::mmlists
