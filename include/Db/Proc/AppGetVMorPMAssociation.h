// Binding of the procedure AppGetVMorPMAssociation: the clients on the other
// side of a client's virtual/physical association, one row each (id and
// name): the virtual clients of a physical client (second input 1), the
// physical clients of a virtual one (0).  Inputs: the client id, 1 when it
// is not a virtual client.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_AppGetVMorPMAssociation(PROC, COL, IN)  \
  PROC("AppGetVMorPMAssociation", "00010005027800020000") \
  COL(o_ClientId, i)                                      \
  COL(o_ClientName, sN<256>)                              \
  IN(clientId, i)                                         \
  IN(notVirtual, i)

MM_PROC_FAMILY(AppGetVMorPMAssociation)
