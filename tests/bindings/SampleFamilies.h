// Two families declared only for the tests, each in the form of
// include/Db/FAMILIES.md (they live here so that no schema or family list
// picks them up):
//   KindSample  every column kind, two key columns beside an identity
//               column that is not a key, two foreign keys to one table,
//               a two-column foreign key and a whole-row setValues;
//   RaceSample  built by nothing but the registration race test, so its
//               class is still unregistered when that test starts.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_KindSample(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("kindSample", "1.0.0.1")                                                \
  COL(code, sN<9>)                                                              \
  COL(part, i)                                                                  \
  COL(big, b)                                                                   \
  COL(stamp, x)                                                                 \
  COL(ratio, f)                                                                 \
  COL(taken, t)                                                                 \
  COL(label, sN<8>)                                                             \
  COL(nlabel, uN<9>)                                                            \
  COL(note, s)                                                                  \
  COL(nnote, u)                                                                 \
  COL(serial, i)                                                                \
  KEY(code)                                                                     \
  KEY(part)                                                                     \
  IDENTITY(serial)                                                              \
  FOREIGN_KEY(part, MMPart, PartId)                                             \
  FOREIGN_KEY(big, MMPart, BigId)                                               \
  FOREIGN_KEY(stamp, MMClock, StampId)                                          \
  FOREIGN_KEY(code, MMCode, CodeName, label, LabelName)                         \
  SET_VALUES()

MM_TABLE_FAMILY(KindSample)

#define MM_FAMILY_RaceSample(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("RaceSample", "1.0.0.1")                                                \
  COL(a, i)                                                                     \
  COL(b, s)                                                                     \
  COL(c, x)                                                                     \
  KEY(a)

MM_TABLE_FAMILY(RaceSample)
