// KVMMDBLibInfo: the media lists of a library, each one condition over the
// shared media list read.
#include "platform/mm/KVMMDBLibInfo.h"

#include <string>

#include "platform/db/DbResult.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/MediaInfoForGUIRead.h"

namespace {

constexpr int kUnidentifiedGroupType = 4;

}  // namespace

int KVMMDBLibInfo::read(const char* tag, const char* where, const std::vector<mm::db::SqlValue>& params,
                        int driveId, std::vector<MediaInfoForGUI*>& list) {
  std::string error;
  const int code = mm::mmlists::readMediaForGUI(where, params, driveId, list, error);
  if (code != mm::db::kOk) {
    EvDebug("KVMMDBLibInfo").Error(tag, "[%lld]: %s", static_cast<long long>(mm::db::asInt(params.front())),
                                   error.c_str());
    return setDBError(code, error);
  }
  return setDBError(mm::db::kOk);
}

// ?1 the library, ?2 the unidentified media group type.
int KVMMDBLibInfo::getMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list) {
  return read("KVMMDBLibInfo::getMediaListForGUI", "m.LibraryId = ?1 AND COALESCE(g.SpareGroupType, 0) <> ?2",
              {int64_t{libraryId}, int64_t{kUnidentifiedGroupType}}, 0, list);
}

int KVMMDBLibInfo::getUnidentifiedMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list) {
  return read("KVMMDBLibInfo::getUnidentifiedMediaListForGUI", "m.LibraryId = ?1 AND g.SpareGroupType = ?2",
              {int64_t{libraryId}, int64_t{kUnidentifiedGroupType}}, 0, list);
}

int KVMMDBLibInfo::getAssignedMediaListByLibrary(int libraryId, std::vector<MediaInfoForGUI*>& list) {
  return read("KVMMDBLibInfo::getAssignedMediaListByLibrary", "m.LibraryId = ?1 AND dc.MediaId IS NOT NULL",
              {int64_t{libraryId}}, 0, list);
}

int KVMMDBLibInfo::getExportedMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list) {
  return read("KVMMDBLibInfo::getExportedMediaListForGUI", "m.LibraryId = ?1 AND m.ExportLocationId <> 0",
              {int64_t{libraryId}}, 0, list);
}

// ?1 the drive.
int KVMMDBLibInfo::getDriveMediaForGUI(int driveId, MediaInfoForGUI& record) {
  std::vector<MediaInfoForGUI*> list;
  const int code = read("KVMMDBLibInfo::getDriveMediaForGUI",
                        "m.MediaId = (SELECT y.MediaId FROM MMDrive y WHERE y.DriveId = ?1) AND m.MediaId <> 0",
                        {int64_t{driveId}}, driveId, list);
  if (code != mm::db::kOk) return code;
  if (list.empty()) return setDBError(mm::db::kNoData, "drive [" + std::to_string(driveId) + "] holds no known medium");
  record = *list.front();
  deleteList(list);
  return setDBError(mm::db::kOk);
}

void KVMMDBLibInfo::deleteList(std::vector<MediaInfoForGUI*>& list) {
  mm::mmlists::freeMediaList(list);
}
