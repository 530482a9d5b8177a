// Binding of the procedure MMS2GetStdAlnDrivesListForEZTapeRotate: the
// stand-alone drives, one row each, with the medium and volume in the drive
// and the library that holds it.  Input: the library type of stand-alone
// drives (callers pass 2).
#pragma once

#include "Db/CallFamily.h"

// Describes one procedure call as a list macro: its name and signature text, 26 result columns and
// one input, each entry handed to whichever PROC, COL and IN macros the user supplies. Defining it
// generates nothing; the list takes effect only where it is expanded. Drive columns come first,
// then medium, volume and library columns. Text sizes belong to the individual column: the names
// and bar code here use 257 and 1025, where sibling bindings mostly have 256 and 1021, so don't
// copy a size across. Every line but the last needs its trailing backslash, and a // comment
// inside would swallow the entries after it.
#define MM_FAMILY_MMS2GetStdAlnDrivesListForEZTapeRotate(PROC, COL, IN)  \
  PROC("MMS2GetStdAlnDrivesListForEZTapeRotate", "00010005029400010000") \
  COL(o_DriveId, i)                                                      \
  COL(o_DriveName, sN<257>)                                              \
  COL(o_AliasName, uN<1025>)                                             \
  COL(o_DriveSoftState, i)                                               \
  COL(o_DriveEnabled, i)                                                 \
  COL(o_DriveBroken, i)                                                  \
  COL(o_CleaningRequired, i)                                             \
  COL(o_DriveOccupied, i)                                                \
  COL(o_MediaId, i)                                                      \
  COL(o_BarCode, sN<257>)                                                \
  COL(o_MediaAttributes, i)                                              \
  COL(o_MediaFlags, i)                                                   \
  COL(o_VolumeId, i)                                                     \
  COL(o_VolumeState, i)                                                  \
  COL(o_VolumeFlags, i)                                                  \
  COL(o_MountStatus, i)                                                  \
  COL(o_DriveAttributes, i)                                              \
  COL(o_LibraryId, i)                                                    \
  COL(o_LibraryName, sN<257>)                                            \
  COL(o_LibAliasName, uN<1025>)                                          \
  COL(o_LibrarySoftState, i)                                             \
  COL(o_LibraryEnabled, i)                                               \
  COL(o_LibraryBroken, i)                                                \
  COL(o_LibraryAttribute, i)                                             \
  COL(o_LibExtendedAttr, i)                                              \
  COL(o_LibraryTypeId, i)                                                \
  IN(libraryTypeId, i)

// Takes the bare procedure name, spelled as in the MM_FAMILY_ macro above, so renaming one means
// renaming both.
MM_PROC_FAMILY(MMS2GetStdAlnDrivesListForEZTapeRotate)
