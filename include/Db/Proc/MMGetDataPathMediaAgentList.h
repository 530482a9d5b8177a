// Binding of the procedure MMGetDataPathMediaAgentList: the media agents on
// the data paths of the copies of a subclient's data storage policy, once
// each in client id order.
// Input: subclient id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_MMGetDataPathMediaAgentList(PROC, COL, IN)  \
  PROC("MMGetDataPathMediaAgentList", "00010001027400020000") \
  COL(o_hostClientId, i)                                      \
  COL(o_Name, sN<256>)                                        \
  COL(o_hostName, sN<256>)                                    \
  IN(subclientId, i)

MM_PROC_FAMILY(MMGetDataPathMediaAgentList)
