// Binding of the query getPatchUpdateAgentInfo (class GetPatchUpdateAgentInfo):
// software update cache agents, one row of PatchUpdateAgentInfo each (the
// password as stored).  Inputs (first, second) choose the rows:
//   (0, 0)            every agent neither deleted nor hosted by client 2;
//   (0, client)       that client's agents that are not deleted (none for 2);
//   (agent, 0)        the agent with that id, deleted or not;
//   (client, other)   every agent of that client, deleted or not.
#pragma once

#include "Db/CallFamily.h"

// Agent rows are fetched by one of four selects, chosen by which of the two input numbers are
// zero. The shared column list lives in this macro, so whichever select runs, the row has the same
// layout and one binding can read it. The argument must be a string literal, because it is joined
// to its neighbours by literal concatenation; it adds only spacing before the isDeleted column.
#define MM_SELECT_GetPatchUpdateAgentInfo(gap)                                                          \
  "\tselect id, clientId, isLocalDrive, cachePath, username, passwd, isEnabled, autoSyncWithCT, inSyncWithCT" \
  gap ",isDeleted,packageStatus,SWSharePath \n"

// The branches have no BEGIN and END, so each may hold just one statement; the inner IF with its
// ELSE counts as the single statement of the outer branch. When the first input is nonzero, the
// second merely selects its meaning: (7, 0) finds the agent with id 7, and (7, 3) finds the agents
// of client 7, with the 3 not compared to anything else. Rows whose isDeleted is NULL fail the <>1
// test and are left out of the first two forms.
#define MM_BATCH_GetPatchUpdateAgentInfo                                                                 \
  "\tSET NOCOUNT ON \n"                                                                                 \
  "\tdeclare @inUAId int \n"                                                                            \
  "\tset @inUAId=%d \n"                                                                                 \
  "\tdeclare @isClientId int \n"                                                                        \
  "\tset @isClientId=%d \n"                                                                             \
  "if @inUAId=0 \n"                                                                                     \
  "\tif @isClientId=0 \n" MM_SELECT_GetPatchUpdateAgentInfo("")                                        \
  "\tfrom PatchUpdateAgentInfo P where ( P.isDeleted <>1 AND P.clientId<>2 ) \n"                        \
  "\telse \n" MM_SELECT_GetPatchUpdateAgentInfo("")                                                    \
  "\tfrom PatchUpdateAgentInfo P where (P.isDeleted <>1 AND P.clientId<>2 AND P.clientId=@isClientId) \n" \
  "else \n"                                                                                             \
  "\tif @isClientId=0 \n" MM_SELECT_GetPatchUpdateAgentInfo(" ")                                       \
  "\tfrom PatchUpdateAgentInfo P where P.id =@inUAId \n"                                                \
  "\telse \n" MM_SELECT_GetPatchUpdateAgentInfo(" ")                                                   \
  "\tfrom PatchUpdateAgentInfo P where P.clientId = @inUAId \n"                                         \
  "\tSET NOCOUNT OFF"

// The entries keep the order of the shared select list, and the two IN entries keep the order of
// the %d marks; swapping them would turn a search by client into one by agent. isDeleted matters
// to callers that pass a nonzero first input, as those forms can return deleted agents.
#define MM_FAMILY_GetPatchUpdateAgentInfo(QUERY, COL, IN)             \
  QUERY("getPatchUpdateAgentInfo", MM_BATCH_GetPatchUpdateAgentInfo) \
  COL(id, i)                                                         \
  COL(clientId, i)                                                   \
  COL(isLocalDrive, i)                                               \
  COL(cachePath, sN<256>)                                            \
  COL(username, sN<256>)                                             \
  COL(passwd, sN<256>)                                               \
  COL(isEnabled, i)                                                  \
  COL(autoSyncWithCT, i)                                             \
  COL(inSyncWithCT, i)                                               \
  COL(isDeleted, i)                                                  \
  COL(packageStatus, i)                                              \
  COL(swShare, sN<256>)                                              \
  IN(agentOrClientId, i)                                             \
  IN(clientIdOrSelector, i)

// The result can hold no row, one or many, and no select has an ORDER BY, so callers must not rely
// on the order of the agents.
MM_QUERY_FAMILY(GetPatchUpdateAgentInfo)
