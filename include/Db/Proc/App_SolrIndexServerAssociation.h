// Binding of the procedure App_SolrIndexServerAssociation: the client names
// of the index servers associated with a media agent, one row each, in name
// order.  Input: the media agent's client id.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_App_SolrIndexServerAssociation(PROC, COL, IN)  \
  PROC("App_SolrIndexServerAssociation", "00010001000200030000") \
  COL(o_indexServerClientName, sN<2049>)                         \
  IN(clientId, i)

MM_PROC_FAMILY(App_SolrIndexServerAssociation)
