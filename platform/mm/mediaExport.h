// mediaExport: the media export service's searches: the media that fit the
// criteria of an export, and the media an export job left.
//
// Selection rules (the service's):
//   - getMediaList: the media of the criteria's library (any library for
//     0) that are not exported (no export location), and, when storage
//     policies are named, that hold data of a copy of one of them
//     (MMMediaArchFiles); in media id order.  The further criteria values
//     are the export task's and select nothing here.
//   - getMediaListByJobId: the media holding data of the job (its archive
//     files), in media id order.
// Each found medium's description is its further text; its display
// attributes are MMMedia.Attributes.
//
// Ownership: the records appended to LIST are the caller's (freeList).
// Thread-safety: one object per thread; reads run on the thread's
// connection.
#pragma once

#include <cstdint>
#include <list>

#include "platform/mm/MediaExportRecords.h"

class mediaExport {
 public:
  mediaExport() = default;
  mediaExport(const mediaExport&) = delete;
  mediaExport& operator=(const mediaExport&) = delete;

  // Appends the media that fit ARGS: 1 when the search ran, 0 when it
  // failed (nothing appended).
  int getMediaList(const mediaExportArgs_t* args, std::list<exportMediaInfoForGUI*>* list);
  // Appends the media of job JOBID: true when they were read.
  bool getMediaListByJobId(int64_t jobId, std::list<exportMediaInfoForGUI*>* list);
  // Frees every record of LIST and empties it.
  static void freeList(std::list<exportMediaInfoForGUI*>& list);
};
