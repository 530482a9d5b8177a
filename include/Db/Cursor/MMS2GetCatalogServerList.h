// Binding of the query MMS2GetCatalogServerList: every regular index cache
// (type 1) of a shared index pool, with the catalog server client it uses
// (0 and an empty name when it has none).  The batch has no conversion: its
// one input is passed and changes nothing.
#pragma once

#include "Db/CallFamily.h"

#define MM_BATCH_MMS2GetCatalogServerList \
  "SELECT C.CatalogServerClientId, \n" \
  "\tname = (select case when C.CatalogServerClientId = 0 Then '' else AC.name end), \n" \
  "\tC.Description, C.IdxCacheId, \n" \
  "\tpath = '' \n" \
  "FROM IdxCache C \n" \
  "\tINNER JOIN IdxPool P ON P.IdxPoolId = C.IdxPoolId AND P.isShared = 1 \n" \
  "\tLEFT OUTER JOIN APP_Client AC ON C.CatalogServerClientId = AC.id \n" \
  "WHERE C.IdxCacheType = 1"

#define MM_FAMILY_MMS2GetCatalogServerList(QUERY, COL, IN)             \
  QUERY("MMS2GetCatalogServerList", MM_BATCH_MMS2GetCatalogServerList) \
  COL(o_clientid, i)                                                   \
  COL(o_clientname, sN<256>)                                           \
  COL(o_profileName, sN<256>)                                          \
  COL(o_profileId, i)                                                  \
  COL(o_directoryName, sN<256>)                                        \
  IN(unused, i)

MM_QUERY_FAMILY(MMS2GetCatalogServerList)
