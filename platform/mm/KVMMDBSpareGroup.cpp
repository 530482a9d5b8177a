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

int KVMMDBSpareGroup::setColumn(const char* tag, const char* column, int groupId, const mm::db::SqlValue& value) {
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 std::string("UPDATE MMSpareGroup SET ") + column + " = ?2 WHERE SpareGroupId = ?1",
                                 {int64_t{groupId}, value});
  const int code = r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.ok() ? 0 : r.code;
  if (code != 0) {
    const std::string text =
        code == mm::db::kErrNoRowChanged ? "spare group [" + std::to_string(groupId) + "]: no such group" : r.error;
    EvDebug("KVMMDBSpareGroup").Error(tag, "%s", text.c_str());
    setDBError(code, text);
    return -1;
  }
  setDBError(0);
  return 0;
}

int KVMMDBSpareGroup::setSpareGroupName(int groupId, const char* name, DBtran*) {
  const std::string text = name != nullptr ? name : "";
  if (text.empty() || text.size() >= sizeof(MMSpareGroup_t{}.SpareGroupName)) {
    setDBError(mm::db::kErrRefused, "spare group [" + std::to_string(groupId) + "]: a name must hold 1 to 768 bytes");
    return -1;
  }
  return setColumn("KVMMDBSpareGroup::setSpareGroupName", "SpareGroupName", groupId, text);
}

int KVMMDBSpareGroup::setHighWaterMark(int groupId, int value, DBtran*) {
  return setColumn("KVMMDBSpareGroup::setHighWaterMark", "HighWaterMark", groupId, int64_t{value});
}

int KVMMDBSpareGroup::setAttributes(int groupId, int value, DBtran*) {
  return setColumn("KVMMDBSpareGroup::setAttributes", "Attributes", groupId, int64_t{value});
}

int KVMMDBSpareGroup::setMediaType(int groupId, int mediaTypeId, DBtran*) {
  return setColumn("KVMMDBSpareGroup::setMediaType", "MediaTypeId", groupId, int64_t{mediaTypeId});
}
