// Binding of the procedure MMGetMagLibInfo: the properties of one disk
// library (host media agent, pools, writers, thresholds, time-outs in
// seconds, space).  Input: the library id.
#pragma once

#include "Db/CallFamily.h"

// Holds the row layout and the input as one list of calls to PROC, COL and IN, which are macro
// parameters, so the same list can be expanded with different definitions. Entries expand in
// written order: the procedure entry, the columns from vendor to hybrid library alias, then the
// single input. The list puts no separators between entries, so the macros passed in must supply
// any that are needed. A line that loses its trailing backslash ends the list early.
#define MM_FAMILY_MMGetMagLibInfo(PROC, COL, IN)  \
  PROC("MMGetMagLibInfo", "00010011003600070000") \
  COL(o_vendor, sN<256>)                          \
  COL(o_model, sN<256>)                           \
  COL(o_softState, i)                             \
  COL(o_enabled, i)                               \
  COL(o_hostClientId, i)                          \
  COL(o_hostName, sN<256>)                        \
  COL(o_attribute, i)                             \
  COL(o_ExtendedAttributes, i)                    \
  COL(o_lowWaterMark, i)                          \
  COL(o_warningWaterMark, i)                      \
  COL(o_StatusReason, i)                          \
  COL(o_DrivePoolId, i)                           \
  COL(o_DrivePoolName, uN<1021>)                  \
  COL(o_MasterPoolId, i)                          \
  COL(o_MasterPoolName, uN<1021>)                 \
  COL(o_libraryAliasName, uN<1021>)               \
  COL(o_maxWritersForLib, i)                      \
  COL(o_totalWritersAllowed, i)                   \
  COL(o_thresholdPercentage, i)                   \
  COL(o_thresholdVariation, i)                    \
  COL(o_mountTimeoutSec, i)                       \
  COL(o_unmountTimeoutSec, i)                     \
  COL(o_cacheMountPeriodInSec, i)                 \
  COL(o_libraryDescription, u)                    \
  COL(o_totalFreeSpaceMB, b)                      \
  COL(o_totalSpaceMB, b)                          \
  COL(o_isAnyDataWritten, i)                      \
  COL(o_outOfSpaceAlertInDays, i)                 \
  COL(o_hybridCloudDiskLibId, i)                  \
  COL(o_mediaAgentDisplayName, uN<1021>)          \
  COL(o_hybridCloudDiskLibAliasName, uN<1021>)    \
  IN(libraryId, i)

// The bare name matches both the suffix of the list macro above and the string in its PROC entry,
// so a rename has to keep all three in step.
MM_PROC_FAMILY(MMGetMagLibInfo)
