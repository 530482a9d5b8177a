// Binding of the query MMGetArchGroupAndCopyIdForStoreId: the storage policy
// and copy that own a deduplication store, always one row.  "arhchGroupId"
// is the column's name in the database.
#pragma once

#include "Db/CallFamily.h"

// The store id is written into the batch once, and the temporary table then holds each distinct
// group, copy and flags row for it. The count of distinct groups picks the branch. With one group,
// top 1 takes a single row even if several of its copies use the store. With several, such as
// groups 4 and 7, the row whose dedupeFlags has bit 28 (268435456) set decides; if none has it,
// the group id keeps the 0 set at the start. With none, both results are 0.
#define MM_BATCH_MMGetArchGroupAndCopyIdForStoreId \
  "SET NOCOUNT ON \n" \
  "DECLARE \t@i_storeid   \tinteger \n" \
  "DECLARE     @arhchGroupId          integer \n" \
  "DECLARE     @copyId          integer \n" \
  "SET\t\t@arhchGroupId = 0 \n" \
  "set @i_storeid    = %d \n" \
  "create   TABLE  #archGroupidTable (archGroupId integer, copyId integer,dedupeFlags integer) \n" \
  "\tINSERT INTO #archGroupidTable select distinct AGC.archgroupid,ACS.CopyId,AGC.dedupeFlags  from archGroupCopy AGC \n" \
  "\tINNER JOIN archCopySidbStore ACS ON AGC.id = ACS.CopyId \n" \
  "\twhere ACS.SIDBStoreID = @i_storeid \n" \
  "\t If ( (select COUNT(distinct archgroupid) from #archGroupidTable  ) > 1) \n" \
  "\t  BEGIN \n" \
  "                  select @arhchGroupId=archGroupId , @copyId=copyId from #archGroupidTable where ( dedupeFlags & 268435456) = 268435456 \n" \
  "\t  END \n" \
  "\t Else IF( (select COUNT(distinct archgroupid) from #archGroupidTable) = 1) \n" \
  "\t  BEGIN \n" \
  "\t      select top 1  @arhchGroupId=archGroupId,@copyId = copyId  from  #archGroupidTable \n" \
  "\t  END \n" \
  "\t ELSE \n" \
  "\t  BEGIN \n" \
  "    \t\tSET @arhchGroupId = 0 \n" \
  "\t\t\tSET @copyId = 0 \n" \
  "\t  END \n" \
  "DROP TABLE  #archGroupidTable \n" \
  "select @arhchGroupId, @copyId"

// The final select returns two variables without column names, so only the order of the COL
// entries says which is the group and which the copy.
#define MM_FAMILY_MMGetArchGroupAndCopyIdForStoreId(QUERY, COL, IN)                      \
  QUERY("MMGetArchGroupAndCopyIdForStoreId", MM_BATCH_MMGetArchGroupAndCopyIdForStoreId) \
  COL(arhchGroupId, i)                                                                   \
  COL(copyId, i)                                                                         \
  IN(storeId, i)

MM_QUERY_FAMILY(MMGetArchGroupAndCopyIdForStoreId)
