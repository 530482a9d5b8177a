// MMSMountpathInfo: the mount path record of the mount path object API
// (KVMMmountPath::getMountPathInfo, getMountPathInfoByVolume, and the
// KVMMmountPath constructor).  A layout contract with that class: fields,
// order and widths are fixed; the fields this library does not read are
// named by their position: the first is the mount path id, the third the
// mount path's name, the eleventh and twelfth pointers of the object's own.
// A new record is all zero (null pointers).
// Ownership: owns nothing (the name belongs to the caller); copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct MMSMountpathInfo {
  int Int1 = 0;
  int Int2 = 0;
  char* Name3 = nullptr;
  int Int4 = 0;
  int Int5 = 0;
  int Int6 = 0;
  int Int7 = 0;
  int Int8 = 0;
  int Int9 = 0;
  int Int10 = 0;
  void* Pointer11 = nullptr;
  void* Pointer12 = nullptr;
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

