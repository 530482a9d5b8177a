// MMDeviceDB: the devices (table MMDevice), read into MMDevice_t (MMDeviceRow.h).
// Members are added by the handlers that call them.
//
// Results (MMBaseDB.h): 0; 100 when the row asked for does not exist, or when
// a write changed no row; another code on a database error, logged and kept
// with its text.  Every statement runs on the thread's open transaction when
// there is one, else in autocommit.
// Ownership: DEBUG must outlive the object.  Thread-safety: an object belongs
// to one thread at a time.
#pragma once

#include "platform/mmdb/MMBaseDB.h"
#include "platform/mmdb/MMDeviceRow.h"

class DBtran;

class MMDeviceDB : public MMBaseDB {
 public:
  explicit MMDeviceDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The device that holds the mount path MOUNTPATHID (the lowest DeviceId
  // of MMMountPathToStorageDevice, the device every mount path reader
  // takes) into RECORD; RECORD is left alone on failure.
  int getInfoByMountPath(int mountPathId, MMDevice_t& record, DBtran* tran = nullptr);
  // The device DEVICEID into RECORD; RECORD is left alone on failure.
  int getInfo(int deviceId, MMDevice_t& record, DBtran* tran = nullptr);
};
