// Binding of the query archGroupInfo (class ArchGroupInfo): one storage
// policy's properties with its default copy and the host, drive pool and
// library of that copy's default data path (0 where there is none).
#pragma once

#include "Db/CallFamily.h"

// The batch resolves a policy in steps: its default copy, then that copy's data path with flag bit
// 1, then the type and library of the path's drive pool, and last one row from archGroup with
// these values and several counts. The four path variables are set to 0 first because a SELECT
// that assigns variables leaves them unchanged when it finds no row. A copy without such a path
// thus reports 0 for all four, and a drive pool id with no matching pool keeps type and library at
// 0. An unknown policy id gives no row.
#define MM_BATCH_ArchGroupInfo \
  "DECLARE @i_archGroupId integer \n" \
  "SET @i_archGroupId  = %d \n" \
  "DECLARE @l_defaultCopyId integer \n" \
  "DECLARE @l_hostClientId integer \n" \
  "DECLARE @l_drivePoolId integer \n" \
  "DECLARE @l_drivePoolType integer \n" \
  "DECLARE @l_libraryId integer \n" \
  "SET @l_defaultCopyId = (SELECT defaultCopy FROM archGroup WHERE id = @i_archGroupId) \n" \
  "SET @l_hostClientId = 0 \n" \
  "SET @l_drivePoolId = 0 \n" \
  "SET @l_drivePoolType = 0 \n" \
  "SET @l_libraryId = 0 \n" \
  "SELECT @l_hostClientId = ISNULL(hostClientId, 0), @l_drivePoolId = ISNULL(drivePoolId, 0) \n" \
  "FROM   MMDataPath WHERE CopyId = @l_defaultCopyId AND (flag & 1) > 0 \n" \
  "IF @l_drivePoolId <> 0 \n" \
  "BEGIN \n" \
  "   SELECT @l_drivePoolType = a.DrivePoolType, @l_libraryId = c.LibraryId \n" \
  "   FROM   MMDrivePool a, MMMasterPool c \n" \
  "   WHERE  a.DrivePoolId = @l_drivePoolId AND a.MasterPoolId = c.MasterPoolId \n" \
  "END \n" \
  "SELECT id, 2, @l_defaultCopyId, maxStreams, type, incrSP, \n" \
  "\tSIBlockSizeKB, AuxCopyAlertGB, AuxCopyAlertDays, flags, \n" \
  "\t(SELECT name FROM archGroupCopy WHERE id = @l_defaultCopyId), \n" \
  "\t(SELECT COUNT(*) from archGroupCopy where archGroupId = @i_archGroupId and (dedupeFlags & 262144) > 0), \n" \
  "\t(SELECT COUNT(*) from archStream where archGroupCopyId = @l_defaultCopyId), \n" \
  "\t(SELECT COUNT(*) from APP_Application where dataArchGrpId = @i_archGroupId or logArchGrpID = @i_archGroupId), \n" \
  " \t@l_hostClientId , @l_libraryId, @l_drivePoolId, @l_drivePoolType, timeZoneType, \n" \
  " \t(SELECT TimeZoneID FROM SchedTimeZone WHERE TimeZoneStdName = AG.timeZone), timeZone, name, description, SubclientExtensionTimeStamp, logSP, \n" \
  "\t(SELECT name from archGroup WITH (NOLOCK) where id = AG.logSP), \n" \
  "\t(SELECT COUNT(*) from archGroup WITH (NOLOCK) where logSP = @i_archGroupId) \n" \
  "FROM archGroup AG WITH (NOLOCK) WHERE id = @i_archGroupId"

// The entries follow the select list by position. domionId is the constant 2 from the batch, not a
// table value. numAllStreams counts the archStream rows of the default copy alone, while
// numDeDupCopies looks at every copy of the policy and counts those with bit 262144 in
// dedupeFlags. numApplications counts an application once even if it uses the policy for both data
// and logs, since the two tests are joined by OR.
#define MM_FAMILY_ArchGroupInfo(QUERY, COL, IN)  \
  QUERY("archGroupInfo", MM_BATCH_ArchGroupInfo) \
  COL(archGroupId, i)                            \
  COL(domionId, i)                               \
  COL(defaultCopyId, i)                          \
  COL(maxStreams, i)                             \
  COL(type, i)                                   \
  COL(incrSP, i)                                 \
  COL(SIBlockSizeKB, i)                          \
  COL(AuxCopyAlertGB, i)                         \
  COL(AuxCopyAlertDays, i)                       \
  COL(flags, i)                                  \
  COL(defaultCopyName, uN<1021>)                 \
  COL(numDeDupCopies, i)                         \
  COL(numAllStreams, i)                          \
  COL(numApplications, i)                        \
  COL(hostClientId, i)                           \
  COL(libraryId, i)                              \
  COL(drivePoolId, i)                            \
  COL(drivePoolType, i)                          \
  COL(timeZoneType, i)                           \
  COL(timeZoneId, i)                             \
  COL(timeZone, uN<1021>)                        \
  COL(archGroupName, uN<1021>)                   \
  COL(archGroupDescript, u)                      \
  COL(SubclientExtensionTimeStamp, i)            \
  COL(logSP, i)                                  \
  COL(logSPName, uN<1021>)                       \
  COL(SPCountIsLogSPFor, i)                      \
  IN(archGroupId, i)

// Names found by subquery, such as defaultCopyName, timeZoneId and logSPName, are NULL when
// nothing matches, unlike the path ids with their preset 0. SPCountIsLogSPFor looks the other way
// from logSP: it counts the policies that name this one as their log policy.
MM_QUERY_FAMILY(ArchGroupInfo)
