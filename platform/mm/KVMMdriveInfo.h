// KVMMdriveInfo: the object of one drive (a row of MMDrive): its states,
// counters, controllers and the medium in it.  Members are added by the
// handlers that call them.
//
// Results: 0 on success; -1 on failure, with the code and text kept for
// GetLastError.  The getters read the drive's row once, at the first of
// them; a drive without a row gives -1 from each (GetLastError: error 28,
// "Invalid drive.", whose catalogue text the handlers answer), a failed read
// -1 with the database code.  The state setters write the drive's row (or
// its controllers' rows) on the thread's open transaction when there is
// one, else by themselves; resetDrive and doScsi2ReleaseReset ask the drive
// hardware through platform/effects (family LibraryHardware: recorded,
// answered from configuration, "not reachable" when nothing answers).
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include <string>

#include "platform/mm/KVMMbase.h"

class DBtable;

class KVMMdriveInfo : public KVMMbase {
 public:
  // The media manager error codes of the object's own failures.
  static constexpr int kErrInvalidDrive = 28;        // the drive has no row
  static constexpr int kErrNoDriveController = 200;  // no such controller of the drive (in that pool)

  // A drive object not bound to a drive yet (setDriveId, or calls that name
  // their drive).  The argument is accepted as callers pass it (1).
  explicit KVMMdriveInfo(int) {}
  // The drive DRIVEID; the second argument is accepted as callers pass it
  // (1) and selects nothing.
  KVMMdriveInfo(int driveId, int) : m_driveId(driveId) {}

  int getDriveId() const { return m_driveId; }
  // Binds the object to DRIVEID; a row read before is forgotten.
  void setDriveId(int driveId);

  // The medium the drive holds (MMDrive.MediaId; 0 when none known).
  int getMediaID();
  // 1 when the drive holds a medium (MMDrive.DriveOccupied), else 0.
  int isDriveOccupied();
  // Why the drive is offline (MMDrive.OfflineReason; 0 for none).
  int getOfflineReason();
  // The drive's alias name (MMDrive.AliasName); null when the row cannot be
  // read.  The text stays valid until the object changes drive.
  const char* getDriveAliasName();
  // 1 when the drive is enabled (MMDrive.DriveEnabled not 0), else 0.
  int getDriveEnabled();
  // The drive's attribute word (MMDrive.Attributes); -1 when the row cannot
  // be read, told apart from a word of all bits by GetLastError's code.
  int getAttribute();
  // The name of the media agent (APP_Client.name) whose controller reaches
  // the drive in drive pool DRIVEPOOLID (of several, the lowest controller
  // id); null when there is none (kErrNoDriveController) or it cannot be
  // read.  The text stays valid until the next call.
  const char* getHost(int drivePoolId);

  // Asks the drive hardware to reset the drive ("resetDrive", target the
  // drive id, arguments the drive id and DRIVEPOOLID).
  int resetDrive(int drivePoolId);
  // Asks the drive hardware to release and reset the SCSI-2 reservation of
  // drive DRIVEID ("doScsi2ReleaseReset", target and argument the drive id);
  // the object need not be bound to it.  A failure answered without a text
  // keeps the empty text.  The int is accepted as callers pass it (1).
  int doScsi2ReleaseReset(int driveId, int);

  // Zeroes the drive's counters since its last cleaning (soft and hard
  // errors, minutes used); with LIFETIMETOO (a drive that was replaced) also
  // its lifetime counters (mounts, backups, restores, soft and hard errors,
  // minutes used).
  int resetDriveCounters(bool lifetimeToo);
  // Enables or disables controller CONTROLLERID of the drive
  // (MMDriveController.DriveControllerEnabled); a controller that is not
  // one of the drive's fails with kErrNoDriveController.
  int setDriveControllerEnabledByUser(int controllerId);
  int setDriveControllerDisabledByUser(int controllerId);
  // Enables (ENABLED) or disables the drive (MMDrive.DriveEnabled).
  int markDriveState(bool enabled);
  // Marks the drive broken (BROKEN) or fixed (MMDrive.DriveBroken).
  int markDriveStateBroken(bool broken);

 private:
  bool load();
  // Keeps CODE and TEXT as the last error; returns -1.
  int fail(int code, const std::string& text);
  int setControllerEnabled(int controllerId, int enabled);
  int setDriveColumn(const char* setList, int value);
  // Keeps CODE, the result of a write of the drive's row through TABLE (no
  // row changed: the drive is unknown); 0 or -1.
  int driveWritten(DBtable& table, int code);

  int m_driveId = 0;
  bool m_loaded = false;
  int m_mediaId = 0;
  int m_occupied = 0;
  int m_offlineReason = 0;
  int m_enabled = 0;
  int m_attributes = 0;
  std::string m_alias;
  std::string m_host;
};
