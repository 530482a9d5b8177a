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
  int Int4 = 0;
  int Int5 = 0;  // 2 to 1000: credential names fill the device user name template
  int Int6 = 0;
  int Int7 = 0;
  int Int8 = 0;
  int Int9 = 0;
  int Int10 = 0;
  int Int11 = 0;
  int Int12 = 0;
  int Int13 = 0;
  int Int14 = 0;
  int Int15 = 0;
  char Text16[257] = {};
  int Int17 = 0;
  int Int18 = 0;
  int Int19 = 0;
  int Int20 = 0;
  int VendorId = 0;  // 400: the cloud storage service
};
