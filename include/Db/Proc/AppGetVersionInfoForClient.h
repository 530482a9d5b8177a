// Binding of the procedure AppGetVersionInfoForClient: one row for a known
// client, versionInfo its "VersionInfo" client property (NULL when it has
// none); no row for an unknown client.  Input: the client id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_AppGetVersionInfoForClient(PROC, COL, IN)  \
  PROC("AppGetVersionInfoForClient", "00d:0000000000000000") \
  COL(versionInfo, s)                                        \
  IN(clientId, i)

MM_PROC_FAMILY(AppGetVersionInfoForClient)
