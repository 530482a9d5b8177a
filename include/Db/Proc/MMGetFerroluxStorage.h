// Binding of the procedure MMGetFerroluxStorage: the cloud storage settings
// behind a storage device or a mount path in one row, none when that storage
// has no cloud settings.  Inputs: device id, 0, 0, mount path id, 0, with
// exactly one of the two ids non-zero.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetFerroluxStorage(PROC, COL, IN)  \
  PROC("MMGetFerroluxStorage", "00010001000400030000") \
  COL(o_deviceId, i)                                   \
  COL(o_licenseType, i)                                \
  COL(o_regionName, sN<65>)                            \
  COL(o_regionDisplayName, sN<257>)                    \
  COL(o_storageClass, i)                               \
  COL(o_replication, i)                                \
  COL(o_credentialId, i)                               \
  COL(o_container, sN<65>)                             \
  COL(o_storageAccount, sN<65>)                        \
  COL(o_applicationId, sN<65>)                         \
  IN(deviceId, i)                                      \
  IN(second, i)                                        \
  IN(third, i)                                         \
  IN(mountPathId, i)                                   \
  IN(fifth, i)

MM_PROC_FAMILY(MMGetFerroluxStorage)
