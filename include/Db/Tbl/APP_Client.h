// Binding of the table APP_Client: one client computer of the domain per row.
// APP_Client_t is also the record the client data-access calls fill, so its
// field order, widths and text sizes are fixed as declared.
#pragma once

#include "Db/TableFamily.h"

// Passes each entry to whichever six macros the caller supplies, so the column table, key lists
// and checks all come from this single list. The order of the COL entries becomes the order of
// kColumns, and with it that of columnList, structSchema and the generated DDL. Since id is both
// the sole key and the identity, tableDdl marks that column PRIMARY KEY AUTOINCREMENT and adds no
// separate key clause, and orderBy is "id". The two single-column foreign keys give a
// foreignKeyCount of 2.
#define MM_FAMILY_APP_Client(TABLE, COL, KEY, IDENTITY, FOREIGN_KEY, SET_VALUES)  \
  TABLE("APP_Client", "1.63.2.10")                                                \
  COL(id, i)                                                                      \
  COL(name, sN<511>)                                                              \
  COL(simOperatingSystemId, i)                                                    \
  COL(net_hostname, sN<511>)                                                      \
  COL(client_password, sN<511>)                                                   \
  COL(refTime, x)                                                                 \
  COL(modified, x)                                                                \
  COL(offlineEntity, i)                                                           \
  COL(offlineTimeStamp, x)                                                        \
  COL(ctHostName, sN<511>)                                                        \
  COL(clientDescription, s)                                                       \
  COL(jobResultDir, sN<511>)                                                      \
  COL(clientSkewTime, i)                                                          \
  COL(kvdPort, i)                                                                 \
  COL(tidorcPort, i)                                                              \
  COL(status, i)                                                                  \
  COL(releaseId, i)                                                               \
  COL(spaceCheckFlags, i)                                                         \
  COL(ccpId, i)                                                                   \
  COL(ccpTime, x)                                                                 \
  COL(origYDId, i)                                                                \
  COL(GUID, sN<65>)                                                               \
  COL(specialClientFlags, i)                                                      \
  COL(displayName, sN<511>)                                                       \
  KEY(id)                                                                         \
  IDENTITY(id)                                                                    \
  FOREIGN_KEY(simOperatingSystemId, simOperatingSystem, id)                       \
  FOREIGN_KEY(releaseId, simAllOrvexRel, id)

// The name given here is also the className that findTableFamily compares exactly, so "APP_client"
// does not find this family although the foreign keys of APP_Application spell it that way.
// MM_DEFINE_TABLE_FAMILY builds the header path from the same name, so the file name has to agree
// with it.
MM_TABLE_FAMILY(APP_Client)
