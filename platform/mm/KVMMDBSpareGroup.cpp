// KVMMDBSpareGroup: the media of a media group, over the shared media list
// read.
#include "platform/mm/KVMMDBSpareGroup.h"

#include <string>

#include "platform/db/DbResult.h"
#include "platform/db/SqlExec.h"
#include "platform/mmdb/EngineBase.h"
#include "platform/mmdb/EngineTran.h"
#include "platform/log/EvDebug.h"
#include "platform/mm/MediaInfoForGUIRead.h"

// Lists the media of a spare group and creates or changes group rows. Reading goes through the
// shared media list reader, whose records deleteList must free. The plain column setters share
// setColumn, while a rename has its own path because it must compare names within the library
// before writing. Failures are logged, except a name refused for its length or a transaction that
// cannot begin, and they are kept for the caller.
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

// The SpareGroupId that comes in with the row is not used: the database assigns the id, which is
// then written to both id and the row. On failure neither is changed.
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

// Shared body of the single-column setters; tag is the caller's name for the log line.
int KVMMDBSpareGroup::setColumn(const char* tag, const char* column, int groupId, const mm::db::SqlValue& value) {
  // A column name cannot be a bound parameter, so it is joined into the text. It must stay a
  // literal from this class, as in the setters below; only the value and the group id are bound.
  const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                 std::string("UPDATE MMSpareGroup SET ") + column + " = ?2 WHERE SpareGroupId = ?1",
                                 {int64_t{groupId}, value});
  // An update that matches no row is turned from kNoData into kErrNoRowChanged, so a missing group
  // counts as a failure and gets its own text.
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

// The one check of a spare group's new name, for every rename
// (KVMMspareGroup::renameSpareGroup calls this too): the name is refused
// when another group of the same library holds it, checked and written in
// one engine call.
int KVMMDBSpareGroup::setSpareGroupName(int groupId, const char* name, DBtran*) {
  const std::string text = name != nullptr ? name : "";
  const std::string what = "spare group [" + std::to_string(groupId) + "]";
  // The limit follows the row structure's array and leaves one byte for the terminator. The 768 in
  // the message is a literal, so it must be changed together with that array.
  if (text.empty() || text.size() >= sizeof(MMSpareGroup_t{}.SpareGroupName)) {
    setDBError(mm::db::kErrRefused, what + ": a name must hold 1 to 768 bytes");
    return -1;
  }
  EngineTran call(nullptr);
  std::string error;
  if (const int code = call.begin(error)) {
    setDBError(code, error);
    return -1;
  }
  int result = 0;
  // Here g is the group being renamed and o any other group of its library. If groups 5 and 6
  // share a library and 6 is named "Daily", renaming 5 to "Daily" finds 6 and is refused, while
  // giving 6 its own name again finds nothing and passes. An unknown id also finds nothing here;
  // the update then reports it.
  const auto taken = mm::db::execSql(mm::db::DbFile::Main,
                                     "SELECT 1 FROM MMSpareGroup o JOIN MMSpareGroup g ON g.SpareGroupId = ?1 "
                                     "WHERE o.LibraryId = g.LibraryId AND o.SpareGroupId <> g.SpareGroupId "
                                     "AND o.SpareGroupName = ?2",
                                     {int64_t{groupId}, text});
  if (taken.code == mm::db::kOk) {
    result = mm::db::kErrRefused;
    error = what + ": another group of its library is named [" + text + "]";
  } else if (taken.code != mm::db::kNoData) {
    result = taken.code;
    error = taken.error;
  } else {
    const auto r = mm::db::execSql(mm::db::DbFile::Main,
                                   "UPDATE MMSpareGroup SET SpareGroupName = ?2 WHERE SpareGroupId = ?1",
                                   {int64_t{groupId}, text});
    result = r.code == mm::db::kNoData ? mm::db::kErrNoRowChanged : r.ok() ? 0 : r.code;
    error = result == mm::db::kErrNoRowChanged ? what + ": no such group" : r.error;
  }
  // Once begin() has succeeded, the refused and failed paths come through here too, so the
  // transaction is closed whatever the outcome.
  result = call.end(result, error);
  if (result != 0) {
    EvDebug("KVMMDBSpareGroup").Error("KVMMDBSpareGroup::setSpareGroupName", "%s", error.c_str());
    setDBError(result, error);
    return -1;
  }
  setDBError(0);
  return 0;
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
