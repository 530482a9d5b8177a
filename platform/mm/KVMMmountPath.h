// KVMMmountPath: the mount path object: adding, removing and changing mount
// paths and the requests to the media manager about them.  Built on nothing
// (a request about mount paths named by id) or on a mount path record (to
// add that mount path).  Members are added by the handlers that call them.
//
// Results: 0 on success; -1 on failure, with the code and text kept for
// GetLastError.
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include "platform/mm/KVMMbase.h"
#include "platform/mm/MMSMountpathInfo.h"

class KVMMmountPath : public KVMMbase {
 public:
  // The int argument is accepted as callers pass it (1) and selects nothing.
  explicit KVMMmountPath(int) {}
  // Keeps a copy of INFO, the mount path the object is about.
  KVMMmountPath(const MMSMountpathInfo& info, int) : m_info(info) {}

  const MMSMountpathInfo& info() const { return m_info; }

 private:
  MMSMountpathInfo m_info;
};
