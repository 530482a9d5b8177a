// Binding of the table simInstalledPackages: the software packages installed on
// each client with their service-pack level.  The database names the table with
// a lower-case s; the class and its row descriptor's table name use an upper-case S.
#pragma once

#include "Db/TableFamily.h"

// Lists the columns of the installed-packages table and their relations as macro calls, to be
// expanded by whichever macros are passed in. Two KEY entries make up the key, so a row is found
// by client and package together: (4, 20) and (5, 20) are the same package on two clients and two
// separate rows. The id column is the identity but no part of the key, so code that works by key
// does not go by id. Both key columns also refer to the id column of another table.
#define MM_FAMILY_SimInstalledPackages(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES) \
  TABLE("simInstalledPackages", "1.15.276.7")                                              \
  COL(id, i)                                                                               \
  COL(ClientId, i)                                                                         \
  COL(simPackageID, i)                                                                     \
  COL(OpTime, t)                                                                           \
  COL(OpType, sN<26>)                                                                      \
  COL(UserID, i)                                                                           \
  COL(HighestSP, i)                                                                        \
  COL(AdditionalPatches, s)                                                                \
  COL(MissingPatches, s)                                                                   \
  COL(Node, sN<511>)                                                                       \
  COL(IsActive, i)                                                                         \
  COL(SpMinorVersion, i)                                                                   \
  COL(Baseline, i)                                                                         \
  COL(BaselineDeltaSP, s)                                                                  \
  COL(BaselineDeltaUpdate, s)                                                              \
  COL(SPVersionId, i)                                                                      \
  COL(UPNumber, i)                                                                         \
  KEY(ClientId)                                                                            \
  KEY(simPackageID)                                                                        \
  IDENTITY(id)                                                                             \
  FOREIGN_KEY(ClientId, APP_client, id)                                                    \
  FOREIGN_KEY(simPackageID, simPackage, id)

// The name given here must match the list macro's ending, upper-case S included, while the string
// in the TABLE entry keeps the database's spelling; changing one does not change the other.
MM_TABLE_FAMILY(SimInstalledPackages)
