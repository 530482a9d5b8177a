// KVMMDeviceInfo: the devices behind mount paths; here, switching a media
// agent's access to a device (a row of MMDeviceController) on or off.
//
// Results: 0 on success; else the database's error code (a controller
// without a row is "no row changed"), kept with its text for GetLastError.
// Each change is one statement: on the thread's open transaction when there
// is one, else committed by itself.
// Thread-safety: an object belongs to one thread.  Not copyable (KVMMbase).
#pragma once

#include "platform/db/SqlValue.h"
#include "platform/mm/KVMMbase.h"

class KVMMDeviceInfo : public KVMMbase {
 public:
  // The argument is accepted as callers pass it (1) and selects nothing.
  explicit KVMMDeviceInfo(int);

  // Sets DeviceControllerEnabled of the controller to 1 / 0.
  int enableDeviceController(int deviceControllerId);
  int disableDeviceController(int deviceControllerId);

  // The device's own row (MMDevice): its name (at most 512 bytes; longer
  // is refused), its enabled state.  0, or -1 with GetLastError (a device
  // without a row is "no row changed").
  int renameDevice(int deviceId, char* name);
  int enableDevice(int deviceId);
  int disableDevice(int deviceId);

 private:
  int setEnabled(int deviceControllerId, int enabled);
  // Runs SQL (?1 the device id, ?2 VALUE) on the device's row.
  int changeDevice(int deviceId, const char* sql, const mm::db::SqlValue& value);
};
