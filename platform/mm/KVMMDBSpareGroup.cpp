// KVMMDBSpareGroup: the media of a media group, over the shared media list
// read.
#include "platform/mm/KVMMDBSpareGroup.h"

#include <string>

#include "platform/db/DbResult.h"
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
