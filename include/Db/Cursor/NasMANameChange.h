// Binding of the query NasMANameChange: after a client's host name changed,
// every client property "proxy host name" that holds the old host name (of
// any client: the client id takes no part) is set to the new one; one row,
// dummyReturn, the number of properties changed.  Inputs: the client id,
// the new host name, the old host name.  Run without a transaction it
// commits at once; inside the thread's open transaction it shares its fate.
#pragma once

#include "Db/CallFamily.h"

#define MM_BATCH_NasMANameChange                                                                                 \
  "\tSET NOCOUNT ON \n"                                                                                         \
  "\tdeclare @clId int declare @newClHostName nvarchar(1024) declare @oldClHostName nvarchar(1024) \n"          \
  "\tset @clId=%d set @newClHostName='%s' set @oldClHostName='%s' \n"                                           \
  "\tupdate APP_ClientProp set attrVal = @newClHostName where attrName = 'proxy host name' and attrVal = "      \
  "@oldClHostName \n"                                                                                           \
  "\tselect @@rowcount \n"                                                                                      \
  "\tset nocount off\t\t\t\t\t\t\t-- Need something to satisfy the fact that this is a cursor and is supposed " \
  "to return some data"

#define MM_FAMILY_NasMANameChange(QUERY, COL, IN)     \
  QUERY("NasMANameChange", MM_BATCH_NasMANameChange) \
  COL(dummyReturn, i)                                \
  IN(clientId, i)                                    \
  IN(newHostName, s)                                 \
  IN(oldHostName, s)

MM_QUERY_FAMILY(NasMANameChange)
