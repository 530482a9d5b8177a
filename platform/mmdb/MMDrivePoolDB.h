// MMDrivePoolDB: the drive pools (table MMDrivePool), read into MMDrivePool_t.
// Members are added by the handlers that call them.
//
// Results (MMBaseDB.h): 0; 100 when the row asked for does not exist, or when
// a write changed no row; another code on a database error, logged and kept
// with its text.  Every statement runs on the thread's open transaction when
// there is one, else in autocommit.
// Ownership: DEBUG must outlive the object.  Thread-safety: an object belongs
// to one thread at a time.
#pragma once

#include "Db/Tbl/MMDrivePool.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMDrivePoolDB : public MMBaseDB {
 public:
  explicit MMDrivePoolDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The drive pool through which the media agent CLIENTID writes over the
  // device controller DEVICECONTROLLERID into ROW: the media agent's drive
  // pool in the master pool of a mount path on the controller's device (the
  // lowest DrivePoolId, as the device controller procedures take it); ROW
  // is left alone on failure.
  // The drive pool DRIVEPOOLID into ROW; ROW is left alone on failure.
  int getInfo(int drivePoolId, MMDrivePool_t& row, DBtran* tran = nullptr);
  int getInfoByDeviceControllerID(int deviceControllerId, int clientId, MMDrivePool_t& row, DBtran* tran = nullptr);
  // SUPPORTED: a drive of the pool DRIVEPOOLID (one with a controller row in
  // it) is of a drive type that MMRecFmtMedTyp links to the recording format
  // FORMATID.  0; a database code (SUPPORTED untouched) when it cannot be
  // read.
  int isFormatSupported(int drivePoolId, int formatId, bool& supported, DBtran* tran = nullptr);
};
