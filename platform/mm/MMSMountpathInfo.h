// MMSMountpathInfo: the mount path record of the mount path object API
// (KVMMmountPath::getMountPathInfo, getMountPathInfoByVolume, and the
// KVMMmountPath constructor).  A layout contract with that class: fields,
// order and widths are fixed; none has a meaning that this library reads, so
// each is named by its position.  A new record is all zero.
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct MMSMountpathInfo {
  int Int1 = 0;
  int Int2 = 0;
  long long Big3 = 0;
  int Int4 = 0;
  int Int5 = 0;
  int Int6 = 0;
  int Int7 = 0;
  int Int8 = 0;
  int Int9 = 0;
  int Int10 = 0;
  long long Big11 = 0;
  long long Big12 = 0;
  int Int13 = 0;
  int Int14 = 0;
  int Int15 = 0;
  int Int16 = 0;
  int Int17 = 0;
  int Int18 = 0;
  int Int19 = 0;
  int Int20 = 0;
  long long Big21 = 0;
  int Int22 = 0;
};
