// Binding of the procedure MM_DDBMoveCheckISBackupOrAuxCopyRunning: the
// running backup and auxiliary copy jobs that use a deduplication store, one
// row per job in job id order.
// Inputs: the store id; 1 to list backups; 1 to list auxiliary copies.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MM_DDBMoveCheckISBackupOrAuxCopyRunning(PROC, COL, IN)  \
  PROC("MM_DDBMoveCheckISBackupOrAuxCopyRunning", "00010005001200090000") \
  COL(JobId, b)                                                           \
  IN(storeId, i)                                                          \
  IN(backups, i)                                                          \
  IN(auxiliaryCopies, i)

MM_PROC_FAMILY(MM_DDBMoveCheckISBackupOrAuxCopyRunning)
