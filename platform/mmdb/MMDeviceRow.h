// MMDevice_t: one row of the table MMDevice, as MMDeviceDB fills it.  A
// layout contract with that class: fields, order and widths are fixed.
// Fields named IntN, TextN (N = position) have no meaning that this library
// reads.
//
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct MMDevice_t {
  int DeviceId = 0;
  char DeviceName[513] = {};  // the device's path
  int DeviceEnabled = 0;
  int DeviceBroken = 0;  // non-zero: marked broken
  int Int5 = 0;  // 2 to 1000: credential names fill the device user name template
  int DeviceTypeId = 0;
  int OfflineReason = 0;
  int UniqueIdType = 0;  // the kind of UniqueId
  int LUN = 0;           // logical unit number
  int Attributes = 0;    // attribute bits, passed on whole
  int Int11 = 0;
  int Int12 = 0;
  int Int13 = 0;
  int Int14 = 0;
  int Int15 = 0;
  char UniqueId[257] = {};
  int Int17 = 0;
  int Int18 = 0;
  int Int19 = 0;
  int Int20 = 0;
  int VendorId = 0;  // 400: the cloud storage service
};
