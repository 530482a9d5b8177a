// Binding of the table APP_Application: one application (sub-client) of a
// client per row.  Two foreign keys name archGroup; the row descriptor keeps one
// entry per referenced table, so only the later one (logArchGrpID) remains.
// The first is registered under the local name dataArchGrpId, as the database
// describes it.
#pragma once

#include "Db/TableFamily.h"

#define MM_FAMILY_APP_Application(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES)  \
  TABLE("APP_Application", "1.38.2.9")                                                 \
  COL(id, i)                                                                           \
  COL(clientId, i)                                                                     \
  COL(appTypeId, i)                                                                    \
  COL(instance, i)                                                                     \
  COL(backupSet, i)                                                                    \
  COL(appNumber, i)                                                                    \
  COL(dataArchGrpID, i)                                                                \
  COL(logArchGrpID, i)                                                                 \
  COL(refTime, x)                                                                      \
  COL(modified, x)                                                                     \
  COL(subclientName, sN<257>)                                                          \
  COL(subclientStatus, i)                                                              \
  COL(ccpId, i)                                                                        \
  COL(ccpTime, x)                                                                      \
  COL(origYDId, i)                                                                     \
  COL(GUID, sN<65>)                                                                    \
  KEY(id)                                                                              \
  IDENTITY(id)                                                                         \
  FOREIGN_KEY(clientId, APP_client, id)                                                \
  FOREIGN_KEY(appTypeId, APP_WexType, type)                                            \
  FOREIGN_KEY(instance, APP_InstanceName, id)                                          \
  FOREIGN_KEY(backupSet, APP_BackupSetName, id)                                        \
  FOREIGN_KEY(dataArchGrpId, archGroup, id)                                            \
  FOREIGN_KEY(logArchGrpID, archGroup, id)

MM_TABLE_FAMILY(APP_Application)
