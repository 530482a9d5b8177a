// Binding of the table HMPolicy: one media movement policy per row, with its
// destination and in-transit locations, container and container pattern,
// delay and quit times.  HMPolicy_t is shared field for field with the media
// movement engine, which fills records of its own: its order and widths are
// a layout contract.  It owns its Descript text.  DestinationId and
// InTransitId both name HMLocation; the row descriptor keeps one entry per
// referenced table, so only the later one (InTransitId) remains.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_HMPolicy(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("HMPolicy", "1.15.290.2")                                             \
  COL(PolicyId, i)                                                            \
  COL(PolicyName, uN<513>)                                                    \
  COL(Flag, i)                                                                \
  COL(DestinationId, i)                                                       \
  COL(InTransitId, i)                                                         \
  COL(Descript, u)                                                            \
  COL(OfflineReason, i)                                                       \
  COL(ContainerId, i)                                                         \
  COL(ContainerPattern, uN<1025>)                                             \
  COL(ContainerPatternNumber, b)                                              \
  COL(ContainerCapacity, i)                                                   \
  COL(DelayTimeInMinutes, i)                                                  \
  COL(QuitTimeInMinutes, i)                                                   \
  KEY(PolicyId)                                                               \
  IDENTITY(PolicyId)                                                          \
  FOREIGN_KEY(DestinationId, HMLocation, LocationId)                          \
  FOREIGN_KEY(InTransitId, HMLocation, LocationId)                            \
  FOREIGN_KEY(ContainerId, MMContainer, ContainerId)

MM_TABLE_FAMILY(HMPolicy)
