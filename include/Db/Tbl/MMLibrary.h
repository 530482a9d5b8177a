// Binding of the table MMLibrary: one library (tape, disk, cloud or shelf) per
// row.  MMLibrary_t is also the record the library data-access class reads and
// writes, so its field order, widths and text sizes are fixed as declared.
#pragma once

#include "Db/TableFamily.h"

// Defines the library row as one ordered list of macro calls, from which MM_TABLE_FAMILY builds
// the binding. The row mixes configuration, current state, counters and timing values, and nothing
// here computes or checks them. It stands in the middle of the table links: it refers to
// MMLibraryType and MMMediaType, while master pools, media, mount paths and scale-out pools refer
// to it by LibraryId. A change to the type of LibraryId therefore has to be matched in those
// bindings.
#define MM_FAMILY_MMLibrary(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES)  \
  TABLE("MMLibrary", "1.74.66.2")                                                \
  COL(LibraryId, i)                                                              \
  COL(LibraryName, sN<129>)                                                      \
  COL(AliasName, uN<513>)                                                        \
  COL(LibrarySoftState, i)                                                       \
  COL(LibraryEnabled, i)                                                         \
  COL(LibraryBroken, i)                                                          \
  COL(LibraryTypeId, i)                                                          \
  COL(BarCodeReaderPresent, i)                                                   \
  COL(LibraryInstallTime, x)                                                     \
  COL(LowWaterMarkMB, i)                                                         \
  COL(LibraryLicenseType, i)                                                     \
  COL(LibraryVendor, sN<17>)                                                     \
  COL(LibraryModel, sN<33>)                                                      \
  COL(FirmwareRevision, sN<33>)                                                  \
  COL(SerialNumber, sN<33>)                                                      \
  COL(WWNNumber, sN<65>)                                                         \
  COL(FiberChannelPort, i)                                                       \
  COL(NumberOfMounts, i)                                                         \
  COL(LastServiceTime, x)                                                        \
  COL(DriveCount, i)                                                             \
  COL(BaseAddress, i)                                                            \
  COL(ExternalGUID, sN<34>)                                                      \
  COL(PrivateData, sN<257>)                                                      \
  COL(LibraryAttribute, i)                                                       \
  COL(MountTimeoutSec, i)                                                        \
  COL(UnmountTimeoutSec, i)                                                      \
  COL(NumberOfSoftErrors, i)                                                     \
  COL(NumberOfHardErrors, i)                                                     \
  COL(DefaultMediaTypeId, i)                                                     \
  COL(InventoryInProgress, i)                                                    \
  COL(IsConvertedToSited, i)                                                     \
  COL(LastFullInventoryTime, i)                                                  \
  COL(InventoryJobId_h, i)                                                       \
  COL(InventoryJobId_l, i)                                                       \
  COL(LibraryStatusReason, i)                                                    \
  COL(OfflineTimeStamp, x)                                                       \
  COL(UseWithinDaysInSec, x)                                                     \
  COL(DriveCleanIntervalInSec, x)                                                \
  COL(VMSDirection, i)                                                           \
  COL(CacheMountPeriodInSec, i)                                                  \
  COL(StdAlnMedRetentionTime, x)                                                 \
  COL(SlotBaseAddress, i)                                                        \
  COL(NumberOfMailSlots, i)                                                      \
  COL(TURIntervalInSec, i)                                                       \
  COL(ConfigParams, sN<257>)                                                     \
  COL(Descript, u)                                                               \
  COL(StdAlnChkIntervalInSec, x)                                                 \
  COL(StdAlnNextChkTime, x)                                                      \
  COL(ReadRetryIntervalInSec, x)                                                 \
  COL(ReadRetryAttempts, i)                                                      \
  COL(RestrictActivity, i)                                                       \
  COL(LibraryStatusEventId, i)                                                   \
  COL(StartVMSElementAddress, i)                                                 \
  COL(ExtendedAttributes, i)                                                     \
  COL(ThresholdPercentage, i)                                                    \
  COL(ThresholdVariation, i)                                                     \
  COL(LibrarySubType, i)                                                         \
  COL(VTLType, i)                                                                \
  COL(origYDId, i)                                                               \
  COL(origLibraryId, i)                                                          \
  COL(LibSvrConfig, s)                                                           \
  COL(WarningWaterMark, i)                                                       \
  COL(OutOfSpaceAlertInDays, i)                                                  \
  KEY(LibraryId)                                                                 \
  IDENTITY(LibraryId)                                                            \
  FOREIGN_KEY(LibraryTypeId, MMLibraryType, LibraryTypeId)                       \
  FOREIGN_KEY(DefaultMediaTypeId, MMMediaType, MediaTypeId)

// The two foreign keys name different tables, which matters because the row descriptor keeps one
// entry per referenced table. A second key to MMMediaType added after the present one would
// displace the DefaultMediaTypeId entry. MountTimeoutSec and UnmountTimeoutSec also exist in
// MMLibraryType under the same names; this binding does not say which of the two values applies,
// so a reader has to choose the table deliberately. LibraryName is sN<129> and AliasName is
// uN<513>, so they differ in both type and size, and a value that fits the alias may not fit the
// name.
MM_TABLE_FAMILY(MMLibrary)
