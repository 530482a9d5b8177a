// Binding of the table MMExportLocation: one export location per row, a named
// place outside a library to which media are exported.  MMExportLocation_t is
// also the record the export location data-access class fills, one by id or
// an array of all.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_MMExportLocation(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMExportLocation", "1.17.2.2")                                               \
  COL(ExportLocationId, i)                                                            \
  COL(ExportLocation, uN<257>)                                                        \
  COL(Type, i)                                                                        \
  COL(Descript, uN<1025>)                                                             \
  COL(origYDId, i)                                                                    \
  COL(GUID, sN<65>)                                                                   \
  COL(ModifiedTime, i)                                                                \
  KEY(ExportLocationId)                                                               \
  IDENTITY(ExportLocationId)

MM_TABLE_FAMILY(MMExportLocation)
