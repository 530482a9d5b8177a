// Binding of the table MMResourceToJob: the jobs that hold resource reservations,
// one row per reservation and job.
#pragma once

#include "Db/TableFamily.h"

// Describes a job's hold on a reservation as a list of macro calls that MM_TABLE_FAMILY expands.
// The row is identified by RCID alone: ReservationId and the two job id columns lie outside the
// key, so a search by reservation or by job has to name those columns itself. The reservation's
// link to MMResource and the destination media group are registered as foreign keys.
#define MM_FAMILY_MMResourceToJob(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("MMResourceToJob", "1.19.14.1")                                               \
  COL(ReservationId, i)                                                               \
  COL(JobId_h, i)                                                                     \
  COL(JobId_l, i)                                                                     \
  COL(Priority, i)                                                                    \
  COL(PreEmptable, i)                                                                 \
  COL(InUse, i)                                                                       \
  COL(ReserveBitMask, i)                                                              \
  COL(ReleaseTime, i)                                                                 \
  COL(ReservationType, i)                                                             \
  COL(RCID, i)                                                                        \
  COL(PrimaryRCID, i)                                                                 \
  COL(ClientTokenId, i)                                                               \
  COL(DestMediaGroupId, i)                                                            \
  COL(LogicalReleased, i)                                                             \
  COL(Flag, i)                                                                        \
  COL(CIEngineCoreId, i)                                                              \
  COL(AppClientId, i)                                                                 \
  KEY(RCID)                                                                           \
  FOREIGN_KEY(ReservationId, MMResource, ReservationId)                               \
  FOREIGN_KEY(DestMediaGroupId, MMMediaGroup, MediaGroupId)

// A job id takes two columns, JobId_h and JobId_l, and a comparison has to cover both, since rows
// of different jobs may agree in one of them. RCID has no IDENTITY entry, and PrimaryRCID is not
// registered as a foreign key.
MM_TABLE_FAMILY(MMResourceToJob)
