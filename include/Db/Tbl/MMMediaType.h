// Binding of the table MMMediaType: one media type per row, with its name,
// cleaning and WORM flags, sides, sector size, capacity, error, reuse and age
// thresholds, and how many readers and writers one medium allows at a time.
// MMMediaType_t is also the record the media type data-access class fills.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_MMMediaType(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMMediaType", "1.84.304.2")                                             \
  COL(MediaTypeId, i)                                                            \
  COL(MediaTypeName, sN<33>)                                                     \
  COL(IsCleaningMedia, i)                                                        \
  COL(NumberOfSides, i)                                                          \
  COL(SectorSize, i)                                                             \
  COL(TypeOfMedia, i)                                                            \
  COL(MaxUncompressCapacityMB, i)                                                \
  COL(ShortLengthDurabilityThreshold, i)                                         \
  COL(NumberOfSoftErrorsThreshold, i)                                            \
  COL(NumberOfHardErrorsThreshold, i)                                            \
  COL(NumberOfReUsesThreshold, i)                                                \
  COL(MonthsInUseThreshold, i)                                                   \
  COL(MaxConcurrentReaders, i)                                                   \
  COL(MaxConcurrentWriters, i)                                                   \
  COL(MaxConcurrentReadersAndWriters, i)                                         \
  COL(CostCategoryId, i)                                                         \
  COL(IsWormMedia, i)                                                            \
  KEY(MediaTypeId)                                                               \
  IDENTITY(MediaTypeId)

MM_TABLE_FAMILY(MMMediaType)
