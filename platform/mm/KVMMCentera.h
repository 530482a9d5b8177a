// KVMMCentera: the Centera content-addressed storage clusters behind mount
// paths of type 1 (table MMCenteraCluster).  Members are added by the
// handlers that call them.
//
// Results: 0 on success; -1 on failure, with the code and text kept for
// GetLastError (the database's code, or 100 when the mount path has no
// cluster).  Reads run on the thread's open transaction when there is one.
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include "platform/mm/KVMMbase.h"
#include "platform/mm/MMCenteraInfoMsg.h"

class KVMMCentera : public KVMMbase {
 public:
  // The int argument is accepted as callers pass it (1) and selects nothing.
  explicit KVMMCentera(int) {}

  // The cluster of MOUNTPATHID into INFO (the one of the lowest
  // CenteraClusterId when the mount path has several); INFO is left alone
  // on failure.
  int getCenteraInfoByMountPath(int mountPathId, MMCenteraInfoMsg& info);
};
