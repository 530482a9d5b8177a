// KVMMspareGroup: the object of one media group (a row of MMSpareGroup),
// for the changes the media group requests make: rename, delete, water
// mark, and moving media between groups.
//
// Rules kept here (the media group's platform rules):
//   - renameSpareGroup: the new name is not empty, fits the name column (768
//     bytes) and is not the name of another group of the same library.
//   - deleteSpareGroup: a group that still holds media is not deleted (its
//     media would point at no group); its barcode pattern associations go
//     with it.
//   - moveBetweenSpares(target, count): the target must be another group of
//     the same library; COUNT media of the group move, the lowest media ids
//     first; a COUNT of 0 moves them all.
//   - getMediaList: the group's media in media id order, as a new array the
//     caller releases with deleteMediaList; null when the group holds none
//     or the read fails (then COUNT is 0).
//
// Results: 0 on success; -1 on failure, with the error kept for
// GetLastError (a database code and its text; a refused change
// mm::db::kErrRefused; a group without a row mm::db::kErrNoRowChanged).
// Each change is one engine call: on the thread's open transaction when
// there is one, else committed by itself.
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include <string>

#include "platform/mm/KVMMbase.h"
#include "platform/mm/MediaIdRecords.h"

class KVMMspareGroup : public KVMMbase {
 public:
  // The group GROUPID; the second argument is accepted as callers pass it
  // (1) and selects nothing.  Nothing is read until a call needs it.
  KVMMspareGroup(int groupId, int);

  int renameSpareGroup(const char* name);
  // Deletes group GROUPID (the object's own, as callers pass it); the flag
  // is accepted as callers pass it (false).
  int deleteSpareGroup(int groupId, bool);
  int moveBetweenSpares(int targetGroupId, int count);
  // The group's name, or null when it has no row (the pointer stays valid
  // until the object's next call).
  const char* getName();
  // The group's library id; 0 when it has no row.
  int getLibID();
  // The group's low water mark; 0 when it has no row.
  int getLowWaterMark();
  int setLowWaterMark(int value);
  MediaIdInfo* getMediaList(int& count);
  static void deleteMediaList(MediaIdInfo* list);

 private:
  // Reads the group's row into the members: 0, 100 when there is none, or
  // a database code (kept).
  int readRow();

  int m_groupId;
  bool m_read = false;
  std::string m_name;
  int m_libraryId = 0;
  int m_lowWaterMark = 0;
};
