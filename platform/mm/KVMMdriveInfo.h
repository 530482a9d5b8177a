// KVMMdriveInfo: the object of one drive (a row of MMDrive): its states,
// counters, controllers and the medium in it.  Members are added by the
// handlers that call them.
//
// Results: 0 on success; -1 on failure, with the code and text kept for
// GetLastError.
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include "platform/mm/KVMMbase.h"

class KVMMdriveInfo : public KVMMbase {
 public:
  // The drive DRIVEID; the second argument is accepted as callers pass it
  // (1) and selects nothing.
  KVMMdriveInfo(int driveId, int) : m_driveId(driveId) {}

  int getDriveId() const { return m_driveId; }

 private:
  int m_driveId;
};
