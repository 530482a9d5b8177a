// Binding of the table JMAdminJobInfoTable: the details of administrative
// jobs, one row per job keyed by job id and Domion id, each referring to the
// job's row in JMJobInfo.  The move checks read it to learn whether a job of
// a kind (opType) runs.  Nine heap texts, owned by the row.
#pragma once

#include "Db/TableFamily.h"

// Every line of the list but the last ends in a backslash, which joins the lines into one macro. A
// new column needs its own backslash, and a // comment between entries would swallow the rest of
// the list, because lines are joined before comments are removed. Job ids (jobId, dependantJobId,
// sourceJobId) and the object and byte totals use code b, not i, so variables that receive them
// should have the field's own type. servStart and servEnd are x, whereas currentWriteTime,
// writeTime, fromTime and toTime are i. The second key column, domionId, is the last of the 52
// columns.
#define MM_FAMILY_JMAdminJobInfoTable(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("JMAdminJobInfoTable", "1.42.210.3")                                              \
  COL(jobId, b)                                                                           \
  COL(opType, i)                                                                          \
  COL(status, i)                                                                          \
  COL(servStart, x)                                                                       \
  COL(servEnd, x)                                                                         \
  COL(archGrpID, i)                                                                       \
  COL(archGrpName, s)                                                                     \
  COL(AP_NumDays, i)                                                                      \
  COL(AP_IsForecast, i)                                                                   \
  COL(AP_SeqNum, i)                                                                       \
  COL(AC_NewMediaFlag, i)                                                                 \
  COL(ER_BkpLevel, i)                                                                     \
  COL(ER_DbName, s)                                                                       \
  COL(ER_Destination, s)                                                                  \
  COL(ER_SendCount, i)                                                                    \
  COL(ER_MediasUsed, s)                                                                   \
  COL(TotalObjects, b)                                                                    \
  COL(ObjectsDone, b)                                                                     \
  COL(ObjectsFailed, b)                                                                   \
  COL(archGrpCopyID, i)                                                                   \
  COL(LibraryID, i)                                                                       \
  COL(MI_InventoryType, i)                                                                \
  COL(currentWriteTime, i)                                                                \
  COL(noOfStreams, i)                                                                     \
  COL(appID, i)                                                                           \
  COL(dependantJobId, b)                                                                  \
  COL(workFlowId, i)                                                                      \
  COL(srcMediaAgent, s)                                                                   \
  COL(destMediaAgent, s)                                                                  \
  COL(drivePoolId, i)                                                                     \
  COL(mediaId, i)                                                                         \
  COL(sourceJobId, b)                                                                     \
  COL(TotalSize, b)                                                                       \
  COL(noOfStreamsAllocated, i)                                                            \
  COL(maxRestarts, i)                                                                     \
  COL(restartInterval, i)                                                                 \
  COL(embeddedObjects, b)                                                                 \
  COL(uncompBytes, b)                                                                     \
  COL(numFiles, b)                                                                        \
  COL(skippedItems, b)                                                                    \
  COL(writeTime, i)                                                                       \
  COL(reportType, i)                                                                      \
  COL(cloudId, i)                                                                         \
  COL(reportSetId, i)                                                                     \
  COL(reportName, s)                                                                      \
  COL(reportSetName, s)                                                                   \
  COL(fromTime, i)                                                                        \
  COL(toTime, i)                                                                          \
  COL(subTaskId, i)                                                                       \
  COL(otherOpName, s)                                                                     \
  COL(nwTransBytes, b)                                                                    \
  COL(domionId, i)                                                                        \
  KEY(jobId)                                                                              \
  KEY(domionId)                                                                           \
  FOREIGN_KEY(jobId, JMJobInfo, jobId, domionId, domionId)

// Here the list becomes the binding. Its two KEY entries form one key, so a lookup by jobId alone
// leaves out half of it and may match rows of several Domion ids. The foreign key has five
// arguments, the referenced table and two column pairs: jobId to jobId and domionId to domionId. A
// macro passed as FOREIGN_KEY must accept this longer form as well as the three-argument form of
// IdxSIDBSubStore. Since the row owns its nine heap texts, it must not be duplicated byte by byte:
// two rows would then claim the same text. No IDENTITY entry appears, so the job id comes from the
// writer.
MM_TABLE_FAMILY(JMAdminJobInfoTable)
