// MMEntityLibraryDB: one query per entity kind, each naming the path from
// the entity's row to MMLibrary ids.
#include "platform/mmdb/MMEntityLibraryDB.h"

#include <string>

#include "platform/db/SqlExec.h"

namespace {

// Each query takes the entity's id as its one parameter and gives the library id as its first
// column, so getLibraries can run them all alike. Those that can reach several rows through a join
// use DISTINCT and ORDER BY 1 to keep the promised distinct, ascending ids. A new kind needs a
// case here and in nameOf.
const char* queryOf(LibraryPart kind) {
  switch (kind) {
    case LibraryPart::Library:
      return "SELECT LibraryId FROM MMLibrary WHERE LibraryId = :id";
    case LibraryPart::DrivePool:
      return "SELECT DISTINCT m.LibraryId FROM MMDrivePool d"
             " JOIN MMMasterPool m ON m.MasterPoolId = d.MasterPoolId"
             " WHERE d.DrivePoolId = :id ORDER BY 1";
    case LibraryPart::DeviceController:
      // One device can carry several mount paths: if theirs are in libraries 4, 2 and 4, the
      // result is 2, 4.
      return "SELECT DISTINCT p.LibraryId FROM MMDeviceController c"
             " JOIN MMMountPathToStorageDevice s ON s.DeviceId = c.DeviceId"
             " JOIN MMMountPath p ON p.MountPathId = s.MountPathId"
             " WHERE c.DeviceControllerId = :id ORDER BY 1";
    case LibraryPart::MountPath:
      return "SELECT LibraryId FROM MMMountPath WHERE MountPathId = :id";
    case LibraryPart::LibraryController:
      return "SELECT LibraryId FROM MMLibraryController WHERE LibraryControllerId = :id";
    case LibraryPart::Drive:
      // Goes through the drive's own MasterPoolId, not through its drive pool or controllers.
      return "SELECT DISTINCT m.LibraryId FROM MMDrive d"
             " JOIN MMMasterPool m ON m.MasterPoolId = d.MasterPoolId"
             " WHERE d.DriveId = :id ORDER BY 1";
    case LibraryPart::MasterDrivePool:
      return "SELECT LibraryId FROM MMMasterPool WHERE MasterPoolId = :id";
    case LibraryPart::Device:
      return "SELECT DISTINCT p.LibraryId FROM MMMountPathToStorageDevice s"
             " JOIN MMMountPath p ON p.MountPathId = s.MountPathId"
             " WHERE s.DeviceId = :id ORDER BY 1";
    case LibraryPart::Media:
      // A medium in no library names library 0, which only a pass for the
      // whole domain covers.
      return "SELECT LibraryId FROM MMMedia WHERE MediaId = :id";
    case LibraryPart::SpareGroup:
      return "SELECT LibraryId FROM MMSpareGroup WHERE SpareGroupId = :id";
    case LibraryPart::BarcodePattern:
      return "SELECT DISTINCT g.LibraryId FROM MMSpareGroupToPatterns p"
             " JOIN MMSpareGroup g ON g.SpareGroupId = p.spareGroupId"
             " WHERE p.PatternId = :id ORDER BY 1";
    case LibraryPart::Volume:
      // As the library is read from the medium, a volume on a medium that is in no library gives 0
      // as well.
      return "SELECT m.LibraryId FROM MMVolume v JOIN MMMedia m ON m.MediaId = v.MediaId WHERE v.VolumeId = :id";
  }
  // Reached only by a value outside the enumeration, since each enumerator returns above. Having
  // no default case lets a compiler warn when a new enumerator is not handled.
  return "";
}

// Used only in the text kept with a result, for example "mount path [12]"; it has no part in
// choosing the query.
const char* nameOf(LibraryPart kind) {
  switch (kind) {
    case LibraryPart::Library: return "library";
    case LibraryPart::DrivePool: return "drive pool";
    case LibraryPart::DeviceController: return "device controller";
    case LibraryPart::MountPath: return "mount path";
    case LibraryPart::LibraryController: return "library controller";
    case LibraryPart::Drive: return "drive";
    case LibraryPart::MasterDrivePool: return "master drive pool";
    case LibraryPart::Device: return "device";
    case LibraryPart::Media: return "medium";
    case LibraryPart::SpareGroup: return "spare group";
    case LibraryPart::BarcodePattern: return "barcode pattern";
    case LibraryPart::Volume: return "volume";
  }
  return "";
}

}  // namespace

// The list is emptied first, so after a failure the caller holds no ids from an earlier call.
int MMEntityLibraryDB::getLibraries(LibraryPart kind, int id, std::vector<int>& libraries) {
  libraries.clear();
  const auto result = mm::db::execSql(mm::db::DbFile::Main, queryOf(kind), {static_cast<int64_t>(id)});
  if (result.code == mm::db::kOk) {
    for (const auto& row : result.rows) libraries.push_back(static_cast<int>(mm::db::asInt(row[0])));
  }
  // An entity without a row or a library is a success with an empty list, so callers must check
  // the list as well as the code: 0 alone does not mean that a library was found.
  const int code = result.code == mm::db::kNoData ? mm::db::kOk : result.code;
  return keep("MMEntityLibraryDB::getLibraries", code, result.error, "",
              std::string(nameOf(kind)) + " [" + std::to_string(id) + "]");
}
