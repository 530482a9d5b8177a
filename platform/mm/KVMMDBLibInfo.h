// KVMMDBLibInfo: the media manager database interface of libraries: the
// media lists of a library as the consoles show them (MediaInfoForGUI).
// Members other than these are added by the handlers that call them.
//
// Results: 0 on success; another code on a database error, kept with its
// text (MMS2BaseError: getLastError gives it) and logged.  Reads run on the
// thread's open transaction when there is one.
// Ownership: a list it fills is the caller's, freed with deleteList.
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include <vector>

#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/MediaInfoForGUI.h"

class KVMMDBLibInfo : public KVMMDBbase {
 public:
  KVMMDBLibInfo() = default;

  // The library's identified media, in media id order, appended to LIST:
  // the media whose MMMedia.LibraryId is the library and that are in no
  // unidentified media group (spare group type 4).  The members filled and
  // their columns: MediaInfoForGUI.h.  Nothing is appended on failure.
  int getMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list);

  // Frees every record of a list these reads filled and empties it.
  static void deleteList(std::vector<MediaInfoForGUI*>& list);
};
