// The one read behind every media list of the consoles (KVMMDBLibInfo,
// KVMMDBSpareGroup): the media that a condition selects, as MediaInfoForGUI
// records, in media id order.  Each list's own rule is its condition,
// written beside the list's member.
//
// Thread-safety: runs on the calling thread's connection (inside its open
// transaction when there is one).
#pragma once

#include <string>
#include <vector>

#include "platform/db/SqlValue.h"
#include "platform/mm/MediaInfoForGUI.h"

namespace mm::mmlists {

// Appends to LIST one new record per medium (MMMedia m) for which WHERE
// holds, its inputs ?1, ?2, ... bound to PARAMS (never spliced).  The drive
// of a medium is DRIVEID when it is not 0, else the lowest drive that holds
// it.  Returns 0; the database code with ERROR its text (nothing appended).
int readMediaForGUI(const char* where, const std::vector<mm::db::SqlValue>& params, int driveId,
                    std::vector<MediaInfoForGUI*>& list, std::string& error);

// Frees every record of LIST and empties it.
void freeMediaList(std::vector<MediaInfoForGUI*>& list);

}  // namespace mm::mmlists
