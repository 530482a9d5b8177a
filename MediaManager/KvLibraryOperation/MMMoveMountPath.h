// MMMoveMountPath: the checks particular to moving a mount path (a folder of
// a disk library on a media agent): whether it holds backup data, and
// whether a space reclamation job runs on it.  Codes and logs as
// MMMoveJob.h says.
//
// Ownership: DEBUG must outlive the object.  Thread-safety: one thread.
#pragma once

#include "MediaManager/KvLibraryOperation/MMMoveJob.h"

class MMMoveMountPath : public MMMoveJob {
 public:
  static constexpr int kOperationType = 125;

  MMMoveMountPath(MMDebug& debug, long long jobId);

  // EMPTY: no volume of the mount path's media side, nor one cached on the
  // mount path, holds backup data (attribute bit 512 clear on a side that
  // received a backup): 0 or 261.
  int checkIfMountPathIsEmpty(int mountPathId, bool& empty);

  // 0 when no space reclamation job runs on a store with a volume on the
  // mount path, 66039 when one does, 261 when that cannot be read.
  int checkIfSpaceReclamationJobIsRunning(int mountPathId);
};
