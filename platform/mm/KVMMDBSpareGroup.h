// KVMMDBSpareGroup: the media manager database interface of spare media
// groups (the media of a group, its name, water marks, attributes and
// default media type).  Members are added by the handlers that call them.
//
// Results: 0 on success; -1 on failure, with the database code and its text
// kept (MMS2BaseError: getErrorCode, getDBError, getLastError).
// Ownership: a list it fills is the caller's, freed with deleteList.
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include <vector>

#include "Db/Tbl/MMSpareGroup.h"
#include "platform/mm/KVMMDBbase.h"
#include "platform/db/SqlValue.h"
#include "platform/mm/MediaInfoForGUI.h"

class DBtran;

class KVMMDBSpareGroup : public KVMMDBbase {
 public:
  KVMMDBSpareGroup() = default;

  // Appends to LIST the media of the media group GROUPID (MMMedia.SpareGroupId,
  // any kind of group), in media id order, as the media lists of the
  // consoles show them (MediaInfoForGUI.h); nothing on failure.
  int getMediaListInGroupForGUI(int groupId, std::vector<MediaInfoForGUI*>& list);

  // Creates the spare group of ROW (its name, library, water marks, type,
  // attributes and media type; the name bound, never spliced) and sets ID
  // to its new id.  -1 on failure (nothing written).  Runs on TRAN when it
  // is open, else on the thread's open transaction if any, else commits by
  // itself.
  int createSpareGroup(MMSpareGroup_t& row, int& id, DBtran* tran);

  // Frees every record of a list it filled and empties it.
  static void deleteList(std::vector<MediaInfoForGUI*>& list);

  // Setters of one group's column (the name bound, never spliced; a name of
  // 1 to 768 bytes that no other group of the group's library holds, else
  // kErrRefused): 0; -1 on failure, nothing written (a group without a row
  // is kErrNoRowChanged).  The last argument is accepted as callers pass it
  // (null): each runs on the thread's open transaction when there is one,
  // else commits by itself.
  int setSpareGroupName(int groupId, const char* name, DBtran*);
  int setHighWaterMark(int groupId, int value, DBtran*);
  int setAttributes(int groupId, int value, DBtran*);
  int setMediaType(int groupId, int mediaTypeId, DBtran*);

 private:
  int setColumn(const char* tag, const char* column, int groupId, const mm::db::SqlValue& value);
};
