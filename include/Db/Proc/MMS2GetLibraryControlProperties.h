// Binding of the procedure MMS2GetLibraryControlProperties: one row per
// library controller of a library, with its host, states, SCSI id, type and
// connection type.  Input: the library id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMS2GetLibraryControlProperties(PROC, COL, IN)  \
  PROC("MMS2GetLibraryControlProperties", "00010004003600020000") \
  COL(o_LibraryControllerId, i)                                   \
  COL(o_LibraryControllerName, sN<256>)                           \
  COL(o_LibraryControllerHostClientId, i)                         \
  COL(o_LibraryControllerHostName, sN<256>)                       \
  COL(o_IsLibraryControllerActive, i)                             \
  COL(o_LibraryControllerSoftState, i)                            \
  COL(o_IsLibraryControllerAlive, i)                              \
  COL(o_IsLibraryControllerEnabled, i)                            \
  COL(o_LibraryControllerSCSIId, sN<256>)                         \
  COL(o_LibraryControllerTypeId, i)                               \
  COL(o_connectionTypeId, i)                                      \
  IN(libraryId, i)

MM_PROC_FAMILY(MMS2GetLibraryControlProperties)
