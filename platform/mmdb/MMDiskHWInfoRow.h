// MMDiskHWInfo_t: one disk of a scale-out node (a row of the table
// MMDiskHWInfo), as MMDiskHWInfoDB fills it.  A layout contract with that
// class: fields, order and widths are fixed.  Fields named IntN, BigN, TextN
// (N = position) have no meaning that this library reads.
//
// Ownership: owns its one heap text (allocated with new[]), which the
// destructor frees; copies are deleted so it is freed once.
// Thread-safety: a record belongs to the thread that built it.
#pragma once

struct MMDiskHWInfo_t {
  int DiskId = 0;
  int DeviceId = 0;
  char SerialNumber[101] = {};
  int HostId = 0;  // the node's client id
  int Int5 = 0;
  int Int6 = 0;
  long long Big7 = 0;
  long long StateFlags = 0;  // 0x1 configured, 0x4 recovery under way, 0x8 replacement failed
  char Text9[1025] = {};
  char DiskPath[1025] = {};
  char Text11[1025] = {};
  char Text12[1025] = {};
  long long Size13 = 0;
  long long Size14 = 0;
  int ReplaceErrorCode = 0;
  char* Text16 = nullptr;  // owned; null when absent
  int Int17 = 0;
  char Text18[65] = {};
  char Text19[17] = {};
  char Text20[33] = {};
  char Text21[33] = {};
  char Text22[1025] = {};
  char Text23[1025] = {};
  int DiskStatusFlags = 0;  // 0x4 IO test success, 0x8 IO test failure, 0x10 brick good, 0x20 brick bad
  int SmartFlags = 0;       // 0x4 S.M.A.R.T good, 0x10 S.M.A.R.T bad, 0x40 IO test failure
  int CountsAsDrive = 0;    // 1: the disk is counted as a drive
  char Text27[65] = {};

  MMDiskHWInfo_t() = default;
  ~MMDiskHWInfo_t();
  MMDiskHWInfo_t(const MMDiskHWInfo_t&) = delete;
  MMDiskHWInfo_t& operator=(const MMDiskHWInfo_t&) = delete;
};
