// Binding of the table HMHistory: one medium moved by a media movement action
// per row: what moved, from where to where, when, by which job and user, and
// with what export result.
#pragma once

#include "Db/TableFamily.h"

// Lists the columns of a history row that carries names beside ids: PolicyName, UserName and the
// three location texts sit in the row next to PolicyId, UserId and the location ids. A reader can
// thus show a move without looking those names up in other tables. One action can have many rows,
// since the key is HistoryId: if action 40 moves media 7 and 8, both rows hold ActionId 40 but
// have different HistoryId values.
#define MM_FAMILY_HMHistory(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("HMHistory", "1.15.210.2")                                             \
  COL(HistoryId, i)                                                            \
  COL(ActionId, i)                                                             \
  COL(PolicyId, i)                                                             \
  COL(PolicyName, uN<513>)                                                     \
  COL(JobId_h, i)                                                              \
  COL(JobId_l, i)                                                              \
  COL(JobType, i)                                                              \
  COL(UserId, i)                                                               \
  COL(UserName, sN<256>)                                                       \
  COL(MediaId, i)                                                              \
  COL(BarCode, sN<257>)                                                        \
  COL(SourceId, i)                                                             \
  COL(DestinationId, i)                                                        \
  COL(State, i)                                                                \
  COL(StartTime, t)                                                            \
  COL(EndTime, t)                                                              \
  COL(SourceLocation, uN<513>)                                                 \
  COL(DestinationLocation, uN<513>)                                            \
  COL(InTransitId, i)                                                          \
  COL(InTransitLocation, uN<513>)                                              \
  COL(ExportError, i)                                                          \
  COL(DueBackTime, b)                                                          \
  COL(ActionType, i)                                                           \
  KEY(HistoryId)                                                               \
  IDENTITY(HistoryId)

// No foreign key is declared, so the ids are plain numbers as far as this binding goes. StartTime
// and EndTime have type t but DueBackTime has type b, so they cannot be treated as the same kind
// of field.
MM_TABLE_FAMILY(HMHistory)
