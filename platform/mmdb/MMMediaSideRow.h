// MMMediaSide_t: one row of the table MMMediaSide (one side of a medium), as
// MMMediaSideDB fills it.  A layout contract with that class: fields, order
// and widths are fixed.  Fields named IntN, TextN (N = position) have no
// meaning that this library reads.
//
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct MMMediaSide_t {
  int MediaSideId = 0;
  int MediaId = 0;
  char SideName[81] = {};
  int Int4 = 0;
  int Int5 = 0;
  int Int6 = 0;
  int Int7 = 0;
  int Int8 = 0;
  int Int9 = 0;
  int Int10 = 0;
  long long TotalSpaceMB = 0;
  long long FreeBytesMB = 0;
  long long LastBackupTime = 0;
  long long Big14 = 0;
  int Int15 = 0;
  int Int16 = 0;
  int Int17 = 0;
  char Text18[65] = {};
  char Text19[34] = {};
  int Int20 = 0;
  int Int21 = 0;
  int Int22 = 0;
  int Int23 = 0;
};
