// KVMMDBSpareGroup: the media of a media group, over the shared media list
// read.
#include "platform/mm/KVMMDBSpareGroup.h"

#include <string>

#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"
#include "platform/mmdb/EngineBase.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/MediaInfoForGUIRead.h"

int KVMMDBSpareGroup::getMediaListInGroupForGUI(int groupId, std::vector<MediaInfoForGUI*>& list) {
  std::string error;
  const int code = mm::mmlists::readMediaForGUI("m.SpareGroupId = ?1", {int64_t{groupId}}, 0, list, error);
  if (code != mm::db::kOk) {
    EvDebug("KVMMDBSpareGroup").Error("KVMMDBSpareGroup::getMediaListInGroupForGUI", "group [%d]: %s", groupId,
                                      error.c_str());
    setDBError(code, error);
    return -1;
  }
  setDBError(mm::db::kOk);
  return 0;
}

void KVMMDBSpareGroup::deleteList(std::vector<MediaInfoForGUI*>& list) {
  mm::mmlists::freeMediaList(list);
}

int KVMMDBSpareGroup::createSpareGroup(MMSpareGroup_t& row, int& id, DBtran*) {
  const auto r = mm::db::execSql(
      mm::db::DbFile::Main,
      "INSERT INTO MMSpareGroup (SpareGroupName, LibraryId, LowWaterMark, SpareGroupType, HighWaterMark, Attributes,"
      " MediaTypeId, ExternalGUID) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, '')",
      {mm::mmdb::arrayText(row.SpareGroupName), int64_t{row.LibraryId}, int64_t{row.LowWaterMark},
       int64_t{row.SpareGroupType}, int64_t{row.HighWaterMark}, int64_t{row.Attributes}, int64_t{row.MediaTypeId}});
  if (r.code != mm::db::kOk) {
    EvDebug("KVMMDBSpareGroup").Error("KVMMDBSpareGroup::createSpareGroup", "spare group [%s]: %s",
                                      mm::mmdb::arrayText(row.SpareGroupName).c_str(), r.error.c_str());
    setDBError(r.code, r.error);
    return -1;
  }
  id = static_cast<int>(r.lastInsertId);
  row.SpareGroupId = id;
  setDBError(0);
  return 0;
}
