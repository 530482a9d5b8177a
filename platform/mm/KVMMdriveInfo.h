// KVMMdriveInfo: the object of one drive (a row of MMDrive): its states,
// counters, controllers and the medium in it.  Members are added by the
// handlers that call them.
//
// Results: 0 on success; -1 on failure, with the code and text kept for
// GetLastError.  The getters read the drive's row once, at the first of
// them; a drive without a row, or a failed read, gives -1 from each
// (GetLastError: 100 for no row, else the database code).
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include "platform/mm/KVMMbase.h"

class KVMMdriveInfo : public KVMMbase {
 public:
  // The drive DRIVEID; the second argument is accepted as callers pass it
  // (1) and selects nothing.
  KVMMdriveInfo(int driveId, int) : m_driveId(driveId) {}

  int getDriveId() const { return m_driveId; }

  // The medium the drive holds (MMDrive.MediaId; 0 when none known).
  int getMediaID();
  // 1 when the drive holds a medium (MMDrive.DriveOccupied), else 0.
  int isDriveOccupied();
  // Why the drive is offline (MMDrive.OfflineReason; 0 for none).
  int getOfflineReason();

 private:
  bool load();

  int m_driveId;
  bool m_loaded = false;
  int m_mediaId = 0;
  int m_occupied = 0;
  int m_offlineReason = 0;
};
