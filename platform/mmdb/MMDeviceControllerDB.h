// MMDeviceControllerDB: reads of MMDeviceController, the media agents'
// access to the devices behind mount paths.  Rows carry UserPassword in its
// stored form; this class never decrypts or logs it.
//
// Results (MMBaseDB): 0, 100 when the controller has no row, else a
// database failure, logged and kept with its text.  Reads run on TRAN when
// given, else on the thread's open transaction when there is one.
// Ownership: DEBUG must outlive the object.  Thread-safety: an object
// belongs to one thread at a time.
#pragma once

#include "Db/Tbl/MMDeviceController.h"
#include "platform/mmdb/MMBaseDB.h"

class DBtran;

class MMDeviceControllerDB : public MMBaseDB {
 public:
  explicit MMDeviceControllerDB(MMDebug& debug) : MMBaseDB(debug) {}

  // The row of DEVICECONTROLLERID into ROW; ROW is left alone on failure.
  int getInfo(int deviceControllerId, MMDeviceController_t& row, DBtran* tran = nullptr);
  // Makes the media agents that reach cloud mount path MOUNTPATHID through
  // its data paths its pruners: the procedure MMSetPrunerMAForCloudMountPath
  // (its data paths marked).  0; a database code when it could not run; the
  // procedure's own code (-1: no such mount path) otherwise.
  int setPrunerMAForCloudMountPath(int mountPathId, DBtran* tran = nullptr);
  // The controller through which the media agent HOSTID (its client id)
  // reaches the device DEVICEID into ROW: the lowest DeviceControllerId of
  // the pair when it has several.
  int getInfoByHstAndDeviceId(int hostId, int deviceId, MMDeviceController_t& row, DBtran* tran = nullptr);
};
