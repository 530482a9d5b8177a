// Binding of the table MMDriveType: one drive type per row, with its cleaning
// thresholds, rated throughput and default media type.
#pragma once

#include "Db/TableFamily.h"

// Describes the drive type row as an ordered list of macro calls that MM_TABLE_FAMILY then uses.
// The SoftErrs, HardErrs and MtsUsed thresholds each come as a pair, a SinceClean column and a
// LifeTime column, so one limit of a pair cannot stand in for the other. The row holds limits and
// no counts; comparing a drive with them is left to the code that reads the row.
#define MM_FAMILY_MMDriveType(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES)  \
  TABLE("MMDriveType", "1.77.304.2")                                               \
  COL(DriveTypeId, i)                                                              \
  COL(DriveTypeName, sN<17>)                                                       \
  COL(TypeOfDrive, i)                                                              \
  COL(EjectIfStandAlone, i)                                                        \
  COL(SoftErrsSinceCleanThreshold, i)                                              \
  COL(SoftErrsLifeTimeThreshold, i)                                                \
  COL(HardErrsSinceCleanThreshold, i)                                              \
  COL(HardErrsLifeTimeThreshold, i)                                                \
  COL(MtsUsedSinceCleanThreshold, i)                                               \
  COL(MtsUsedLifeTimeThreshold, i)                                                 \
  COL(CanBeCleaned, i)                                                             \
  COL(CleaningDurationSec, i)                                                      \
  COL(RatedThroughputInMBPerSec, f)                                                \
  COL(CostCategoryId, i)                                                           \
  COL(DefaultMediaTypeId, i)                                                       \
  KEY(DriveTypeId)                                                                 \
  IDENTITY(DriveTypeId)                                                            \
  FOREIGN_KEY(DefaultMediaTypeId, MMMediaType, MediaTypeId)

// RatedThroughputInMBPerSec is the one column typed f, so code that handles the i columns alike
// has to treat it apart. CostCategoryId is a plain column here, while DefaultMediaTypeId is
// registered as a link to MMMediaType.
MM_TABLE_FAMILY(MMDriveType)
