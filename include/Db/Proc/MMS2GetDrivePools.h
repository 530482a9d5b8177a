// Binding of the procedure MMS2GetDrivePools: the drive pools of a domain,
// one row each, with the library, state, drive count and host of each.
// Input: the domain id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetDrivePools(PROC, COL, IN)  \
  PROC("MMS2GetDrivePools", "00010002029400020000") \
  COL(libraryId, i)                                 \
  COL(libraryAliasName, uN<1021>)                   \
  COL(BarCodeReaderPresent, i)                      \
  COL(drivePoolId, i)                               \
  COL(drivePoolName, uN<1021>)                      \
  COL(softState, i)                                 \
  COL(enabled, i)                                   \
  COL(drivePoolType, i)                             \
  COL(maxDrivesToSwitch, i)                         \
  COL(totalDrives, i)                               \
  COL(hostClientId, i)                              \
  COL(hostName, sN<256>)                            \
  COL(LibraryType, i)                               \
  IN(domainId, i)

MM_PROC_FAMILY(MMS2GetDrivePools)
