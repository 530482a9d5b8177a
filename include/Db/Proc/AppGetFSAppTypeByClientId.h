// Binding of the procedure AppGetFSAppTypeByClientId: the application type
// of the file system agent a client can have, by its operating system's
// type: one row and 0 for a Windows (33) or Unix (29) client; result code 4
// when its operating system allows no file system agent; 100 for an unknown
// client.  Inputs: the client id and three values callers pass as 0.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_AppGetFSAppTypeByClientId(PROC, COL, IN)  \
  PROC("AppGetFSAppTypeByClientId", "00010001000200020000") \
  COL(o_appType, i)                                         \
  IN(clientId, i)                                           \
  IN(second, i)                                             \
  IN(third, i)                                              \
  IN(fourth, i)

MM_PROC_FAMILY(AppGetFSAppTypeByClientId)
