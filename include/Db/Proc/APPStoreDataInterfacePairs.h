// Binding of the procedure APPStoreDataInterfacePairs: stores the data
// interface pairs of a serialized App::CreateOrUpdateDataInterfacePairsReq
// as pipelines (archPipeline; a pair whose two clients and interfaces are
// stored already gets the new status) and returns one row per stored pair:
// both client ids, names and interfaces and the status (active).  Inputs:
// the request text, an integer (0).  A document that does not parse gives an
// error code, no row and no change.  Run without a transaction it commits at
// once; inside the thread's open transaction it shares its fate.
#pragma once

#include "Db/CallFamily.h"

#define MM_FAMILY_APPStoreDataInterfacePairs(PROC, COL, IN)  \
  PROC("APPStoreDataInterfacePairs", "00d:0000000000000000") \
  COL(sourceClientId, i)                                     \
  COL(sourceClientName, s)                                   \
  COL(sourceClientInterface, sN<65>)                         \
  COL(destClientId, i)                                       \
  COL(destClientName, s)                                     \
  COL(destClientInterface, sN<65>)                           \
  COL(active, i)                                             \
  IN(requestXml, s)                                          \
  IN(reserved, i)

MM_PROC_FAMILY(APPStoreDataInterfacePairs)
