// KVMMDBDriveInfo: the media manager database interface of drives: the
// alias name, description and attribute bits of a drive (MMDrive) and the
// controller through which it is accessible (MMDriveController).  Members
// are added by the handlers that call them.
//
// Results: 0 on success; -1 on failure, with the database code and its text
// kept (MMS2BaseError: getDBError, getLastError) and, for a drive or
// controller that has no row, the media manager error code (getErrorCode:
// 28 "Invalid drive.", 200 "No drive controller.").  Each call runs on TRAN
// when given, else on the thread's open transaction when there is one, else
// by itself.
// Thread-safety: an object belongs to one thread.  Not copyable.
#pragma once

#include "platform/mm/KVMMDBbase.h"

class DBtran;

class KVMMDBDriveInfo : public KVMMDBbase {
 public:
  KVMMDBDriveInfo() = default;

  int setAliasName(int driveId, const char* alias, DBtran* tran);
  // The drive's description (MMDrive.Descript, of any length).
  int setDescription(int driveId, const char* description, DBtran* tran);
  // The drive's attribute word (MMDrive.Attributes) into ATTRIBUTES.
  int getDriveAttribute(int driveId, int& attributes);
  // Sets the attribute bits of MASK to those of VALUE and keeps every other
  // bit: Attributes = (Attributes & ~MASK) | (VALUE & MASK).  A bit of MASK
  // that VALUE gives as it is stored therefore keeps its state.
  int setDriveAttributeByMask(int driveId, int value, int mask, DBtran* tran);
  // Marks the drive accessible through its controller CONTROLLERID
  // (MMDriveController.DriveAccessible 1); a controller that is not one of
  // the drive's fails with error 200.
  int setDriveAccessibleByDrvNCtrlId(int driveId, int controllerId, DBtran* tran);

 private:
  // Keeps the result CODE of a write of drive DRIVEID made through TABLE;
  // no row changed is MISSINGCODE with MISSINGTEXT.  0 or -1.
  template <class Table>
  int written(Table& table, int code, int driveId, int missingCode, const char* missingText);
};
