// KVMMDBLibInfo: the media manager database interface of libraries: the
// media lists of a library as the consoles show them (MediaInfoForGUI), and
// the medium in a drive.  Members other than these are added by the handlers
// that call them.
//
// Results: 0 on success; another code on a database error, kept with its
// text (MMS2BaseError: getLastError gives it) and logged.  Reads run on the
// thread's open transaction when there is one.  Lists are in media id order;
// the members filled and their columns: MediaInfoForGUI.h.
// Ownership: a list it fills is the caller's, freed with deleteList.
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include <vector>

#include "platform/db/SqlValue.h"

#include "platform/mm/KVMMDBbase.h"
#include "platform/mm/MediaInfoForGUI.h"

class KVMMDBLibInfo : public KVMMDBbase {
 public:
  KVMMDBLibInfo() = default;

  // Each appends to LIST the media of the library LIBRARYID (MMMedia.LibraryId)
  // that its rule selects; nothing is appended on failure.
  //   getMediaListForGUI              identified media: in no unidentified
  //                                   media group (spare group type 4)
  //   getUnidentifiedMediaListForGUI  media in an unidentified media group
  //   getAssignedMediaListByLibrary   media holding data of a storage policy
  //                                   copy (an MMMediaDataCopy row)
  //   getExportedMediaListForGUI      media with an export location
  //                                   (ExportLocationId not 0)
  int getMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list);
  int getUnidentifiedMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list);
  int getAssignedMediaListByLibrary(int libraryId, std::vector<MediaInfoForGUI*>& list);
  int getExportedMediaListForGUI(int libraryId, std::vector<MediaInfoForGUI*>& list);

  // The medium that the drive DRIVEID holds (MMDrive.MediaId) into RECORD,
  // its drive members from that drive: 0; 100 when the drive has no row or
  // holds no medium that has one (RECORD untouched).
  int getDriveMediaForGUI(int driveId, MediaInfoForGUI& record);

  // Frees every record of a list these reads filled and empties it.
  static void deleteList(std::vector<MediaInfoForGUI*>& list);

 private:
  int read(const char* tag, const char* where, const std::vector<mm::db::SqlValue>& params, int driveId,
           std::vector<MediaInfoForGUI*>& list);
};
