// Binding of the table HMAction: one media movement action per row, a
// policy's move of media from a source to a destination, with its job,
// state, start time and container.  InTransitId, SourceId and DestinationId
// all name HMLocation; the row descriptor keeps one entry per referenced
// table, so only the last one (DestinationId) remains.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_HMAction(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("HMAction", "1.12.290.2")                                             \
  COL(ActionId, i)                                                            \
  COL(PolicyId, i)                                                            \
  COL(JobId_h, i)                                                             \
  COL(JobId_l, i)                                                             \
  COL(JobType, i)                                                             \
  COL(UserId, i)                                                              \
  COL(Flag, i)                                                                \
  COL(InTransitId, i)                                                         \
  COL(SourceId, i)                                                            \
  COL(DestinationId, i)                                                       \
  COL(StartTime, t)                                                           \
  COL(ContainerId, i)                                                         \
  COL(ActionType, i)                                                          \
  COL(ActionState, i)                                                         \
  COL(ActionQuitTime, i)                                                      \
  COL(SpareGroupId, i)                                                        \
  COL(RecallExpireTime, i)                                                    \
  COL(RecallReason, uN<1025>)                                                 \
  COL(ContainerPattern, uN<1025>)                                             \
  COL(ContainerCapacity, i)                                                   \
  COL(ActionStartTime, i)                                                     \
  KEY(ActionId)                                                               \
  IDENTITY(ActionId)                                                          \
  FOREIGN_KEY(InTransitId, HMLocation, LocationId)                            \
  FOREIGN_KEY(SourceId, HMLocation, LocationId)                               \
  FOREIGN_KEY(DestinationId, HMLocation, LocationId)

MM_TABLE_FAMILY(HMAction)
