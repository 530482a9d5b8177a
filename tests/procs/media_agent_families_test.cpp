// The media agent, catalog server and storage policy families beyond their
// description rows (drive_families_test.cpp): the five batches copied here
// by hand line by line, what they format on both database bases, the two
// families named lower-case in the database, and their new row structs.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Db/Cursor/MMGetArchGroupAndCopyIdForStoreId.h"
#include "Db/Cursor/MMS2GetCatalogServerList.h"
#include "Db/Cursor/MMS2GetMediaAgentInfo.h"
#include "Db/Cursor/archGroupCopyNameBarcode.h"
#include "Db/Cursor/archGroupInfo.h"
#include "Db/Proc/MMGetDataPathMediaAgentList.h"
#include "Db/Proc/MMGetMAListForLibrary.h"
#include "Db/Proc/MMGetMAListForSharingMountPath.h"
#include "Db/Proc/MMS2GetAGCsAssociatedWithMA.h"
#include "Db/Proc/MMS2GetMediaAgentList.h"
#include "Db/Proc/MMS2GetMediaAgentsForMagLib.h"
#include "Db/Proc/MMS2IdxCacheUnshareGetSPconflictListforMA.h"
#include "Db/TableFamilyDesc.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "procs/BaseScope.h"
#include "procs/EmptyRow.h"
#include "procs/QueryFormat.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::BatchCase;
using mm::test::given;
using mm::test::withPlaceholder;

// Pins the text of the five cursor batches against copies held here, so any edit to a batch, even
// of a tab or a trailing space, has to be repeated in this table. The batches still carry their %d
// conversions at this point; filling them in is left to the formatting test below.
TEST(MediaAgentFamilies, BatchesAreTheirLinesExactly) {
  // Each case holds a label for failure messages, the batch under test, its expected lines and its
  // length in characters. The length counts one separator between consecutive lines and none after
  // the last: the five lines of the barcode batch hold 15 + 36 + 48 + 65 + 16 = 180 characters,
  // and four separators make 184. A changed line therefore needs its length changed too. SQL
  // oddities such as the doubled SET NOCOUNT ON or the spelling @arhchGroupId are part of the
  // expected text and must stay as they are.
  const BatchCase cases[] = {
      {"media agent information",
       MMS2GetMediaAgentInfo::family().inputText,
       {"SET NOCOUNT ON ",
        "DECLARE @i_MACLientId Integer ",
        "DECLARE @i_CatServerId\tInteger ",
        "DECLARE @i_flags\tInteger ",
        "DECLARE @dlpProperties  Integer ",
        "SET @i_MACLientId = %d ",
        "Set @i_CatServerId = (Select C.CatalogServerClientId ",
        "\t\t\t\tfrom IdxAccessPath A ",
        "\t\t\t\t\tInner Join IdxCache C On C.IdxCacheId = A.IdxCacheId and C.IdxCacheType = 1 ",
        "\t\t\t\twhere A.ClientId = @i_MACLientId) ",
        "set @i_flags = (Select A.flags from IdxAccessPath A ",
        "\t\t\t\t\tInner Join IdxCache C On C.IdxCacheId = A.IdxCacheId and C.IdxCacheType = 1 ",
        "\t\t\t\twhere A.ClientId = @i_MACLientId) ",
        "select @dlpProperties = SUM(cast(ISNULL(attrVal, 0) as int)) from ",
        "app_clientprop WITH (NOLOCK) where componentNameId = @i_MACLientId and attrname in ('dlpEnableAutomaticDecryption', 'enableDLP') and modified = 0 ",
        "select cl.name, cl.net_hostname, cl.ctHostName, cl.kvdPort, cl.tidorcPort, ",
        "\tmh.mmhosttype, mh.mmhostsoftstate, mh.mmhostenabled, mh.OfflineReason, ",
        "\t(CASE WHEN @dlpProperties = 2 THEN mh.Attribute|16384 ",
        "\t ELSE mh.Attribute END) AS Attribute, ",
        "\tmh.ScanIntervalInSec, ",
        "\tnumLibraries=(select count(*) from MMLibraryController as mc WITH (NOLOCK)  where mc.ClientId = @i_MACLientId), ",
        "\tnumdrives=(select count(*) from MMDriveController WITH (NOLOCK)  where ClientId = @i_MACLientId), ",
        "\tisCentorServer = (select sum(platformType) from APP_Platform where clientId = mh.clientid), ",
        "\tinstallDir = (select install_dir from APP_Platform where clientId = @i_MACLientId and platformType = 4), ",
        "\tmh.MaxReservations, ",
        "\tcatalogServerClientId = @i_CatServerId, ",
        "\tcatalogServerName = (select name from APP_Client WITH (NOLOCK) where id = @i_CatServerId), ",
        "\tflags = @i_flags, ",
        "\tcl.clientDescription , mh.RolesBitMask ",
        "from MMHost as mh WITH (NOLOCK) , App_client as cl WITH (NOLOCK) ",
        "where mh.clientid = @i_MACLientId AND cl.id = @i_MACLientId ",
        "\tSET NOCOUNT OFF"},
       1796},
      {"catalog servers",
       MMS2GetCatalogServerList::family().inputText,
       {"SET NOCOUNT ON ",
        "SELECT C.CatalogServerClientId, ",
        "\tname = (select case when C.CatalogServerClientId = 0 Then '' else AC.name end), ",
        "\tC.Description, C.IdxCacheId, ",
        "\tpath = '' ",
        "FROM IdxCache C ",
        "\tINNER JOIN IdxPool P ON P.IdxPoolId = C.IdxPoolId AND P.isShared = 1 ",
        "\tLEFT OUTER JOIN APP_Client AC ON C.CatalogServerClientId = AC.id ",
        "WHERE C.IdxCacheType = 1 ",
        "\tSET NOCOUNT OFF"},
       371},
      {"storage policy properties",
       ArchGroupInfo::family().inputText,
       {"SET NOCOUNT ON ",
        "DECLARE @i_archGroupId integer ",
        "SET @i_archGroupId  = %d ",
        "DECLARE @l_defaultCopyId integer ",
        "DECLARE @l_hostClientId integer ",
        "DECLARE @l_drivePoolId integer ",
        "DECLARE @l_drivePoolType integer ",
        "DECLARE @l_libraryId integer ",
        "SET @l_defaultCopyId = (SELECT defaultCopy FROM archGroup WHERE id = @i_archGroupId) ",
        "SET @l_hostClientId = 0 ",
        "SET @l_drivePoolId = 0 ",
        "SET @l_drivePoolType = 0 ",
        "SET @l_libraryId = 0 ",
        "SELECT @l_hostClientId = ISNULL(hostClientId, 0), @l_drivePoolId = ISNULL(drivePoolId, 0) ",
        "FROM   MMDataPath WHERE CopyId = @l_defaultCopyId AND (flag & 1) > 0 ",
        "IF @l_drivePoolId <> 0 ",
        "BEGIN ",
        "   SELECT @l_drivePoolType = a.DrivePoolType, @l_libraryId = c.LibraryId ",
        "   FROM   MMDrivePool a, MMMasterPool c ",
        "   WHERE  a.DrivePoolId = @l_drivePoolId AND a.MasterPoolId = c.MasterPoolId ",
        "END ",
        "SELECT id, 2, @l_defaultCopyId, maxStreams, type, incrSP, ",
        "\tSIBlockSizeKB, AuxCopyAlertGB, AuxCopyAlertDays, flags, ",
        "\t(SELECT name FROM archGroupCopy WHERE id = @l_defaultCopyId), ",
        "\t(SELECT COUNT(*) from archGroupCopy where archGroupId = @i_archGroupId and (dedupeFlags & 262144) > 0), ",
        "\t(SELECT COUNT(*) from archStream where archGroupCopyId = @l_defaultCopyId), ",
        "\t(SELECT COUNT(*) from APP_Application where dataArchGrpId = @i_archGroupId or logArchGrpID = @i_archGroupId), ",
        " \t@l_hostClientId , @l_libraryId, @l_drivePoolId, @l_drivePoolType, timeZoneType, ",
        " \t(SELECT TimeZoneID FROM SchedTimeZone WHERE TimeZoneStdName = AG.timeZone), timeZone, name, description, SubclientExtensionTimeStamp, logSP, ",
        "\t(SELECT name from archGroup WITH (NOLOCK) where id = AG.logSP), ",
        "\t(SELECT COUNT(*) from archGroup WITH (NOLOCK) where logSP = @i_archGroupId) ",
        "FROM archGroup AG WITH (NOLOCK) WHERE id = @i_archGroupId ",
        "\tSET NOCOUNT OFF"},
       1733},
      {"policy and copy of a store",
       MMGetArchGroupAndCopyIdForStoreId::family().inputText,
       {"SET NOCOUNT ON ",
        "SET NOCOUNT ON ",
        "DECLARE \t@i_storeid   \tinteger ",
        "DECLARE     @arhchGroupId          integer ",
        "DECLARE     @copyId          integer ",
        "SET\t\t@arhchGroupId = 0 ",
        "set @i_storeid    = %d ",
        "create   TABLE  #archGroupidTable (archGroupId integer, copyId integer,dedupeFlags integer) ",
        "\tINSERT INTO #archGroupidTable select distinct AGC.archgroupid,ACS.CopyId,AGC.dedupeFlags  from archGroupCopy AGC ",
        "\tINNER JOIN archCopySidbStore ACS ON AGC.id = ACS.CopyId ",
        "\twhere ACS.SIDBStoreID = @i_storeid ",
        "\t If ( (select COUNT(distinct archgroupid) from #archGroupidTable  ) > 1) ",
        "\t  BEGIN ",
        "                  select @arhchGroupId=archGroupId , @copyId=copyId from #archGroupidTable where ( dedupeFlags & 268435456) = 268435456 ",
        "\t  END ",
        "\t Else IF( (select COUNT(distinct archgroupid) from #archGroupidTable) = 1) ",
        "\t  BEGIN ",
        "\t      select top 1  @arhchGroupId=archGroupId,@copyId = copyId  from  #archGroupidTable ",
        "\t  END ",
        "\t ELSE ",
        "\t  BEGIN ",
        "    \t\tSET @arhchGroupId = 0 ",
        "\t\t\tSET @copyId = 0 ",
        "\t  END ",
        "DROP TABLE  #archGroupidTable ",
        "select @arhchGroupId, @copyId ",
        "\tSET NOCOUNT OFF"},
       1065},
      {"copy, policy and barcode",
       ArchGroupCopyNameBarcode::family().inputText,
       {"SET NOCOUNT ON ",
        "SELECT\tAG.name, AGC.name, M.Barcode ",
        "FROM\tarchGroup AG, archGroupCopy AGC, MMMedia M ",
        "WHERE\tAG.id = AGC.archGroupId AND AGC.id = %d AND M.MediaId = %d ",
        "\tSET NOCOUNT OFF"},
       184},
  };
  // Line counts kept apart from the table, matched to the cases by position, so a new case needs
  // its count at the same index. They catch a slip the compiler accepts: with a comma missing
  // between two literals, C++ joins them into one string and the list comes out one line short.
  const size_t lineCounts[] = {32, 10, 33, 27, 5};
  mm::test::expectBatchesAreTheirLines(cases);
  for (size_t k = 0; k < std::size(cases); ++k) EXPECT_EQ(cases[k].lines.size(), lineCounts[k]) << cases[k].what;
}

// Sizes: twice the batch and 12 for each integer input, conversion or not.
TEST(MediaAgentFamilies, QueriesFormatTheirBatchOnBothBases) {
  // The expected texts start from the family's own batch, so this test judges only the formatting;
  // the wording is already pinned above. This batch takes its client id once, into @i_MACLientId,
  // and uses the variable from there on, so one replacement is enough. Its Attribute column gains
  // 16384 only when the two client properties sum to 2; with no matching property rows the sum is
  // NULL and the ELSE branch returns Attribute unchanged.
  const char* info = MMS2GetMediaAgentInfo::family().inputText;
  // No conversion in this batch, so the expected text is the batch itself, whatever integer the
  // query is given.
  const char* catalog = MMS2GetCatalogServerList::family().inputText;
  // The drive pool variables are set to 0 before the lookup because a SELECT that assigns from no
  // rows leaves its variables alone. A policy without a matching data path thus reports 0 for
  // host, library, pool and pool type, and the IF skips the pool join.
  const char* policy = ArchGroupInfo::family().inputText;
  // The batch picks its answer by the number of distinct policies found for the store: with
  // several, the copy whose dedupeFlags has bit 268435456; with exactly one, the first row; with
  // none, zeros for both policy and copy.
  const char* store = MMGetArchGroupAndCopyIdForStoreId::family().inputText;
  // Two conversions, filled one per call from the inside out: 11 goes to AGC.id, then 23 to
  // M.MediaId, the order in which the query takes its arguments. The inner temporary lives until
  // the end of the full expression, so its c_str() stays valid for the outer call.
  const std::string names =
      withPlaceholder(withPlaceholder(ArchGroupCopyNameBarcode::family().inputText, "11").c_str(), "23");
  // The size doubles the sum of batch length and 12 per integer. Media agent: 2 * (1796 + 12) =
  // 3616. Barcode, with two integers: 2 * (184 + 24) = 416. The catalog query counts its integer
  // although the batch has no place for it: 2 * (371 + 12) = 766, and 5 and -3 must give the same
  // text.
  mm::test::expectQueriesFormatOnBothBases({
      {"media agent 17", [] { return given<MMS2GetMediaAgentInfo>(17); }, 3616, withPlaceholder(info, "17")},
      {"catalog servers (5)", [] { return given<MMS2GetCatalogServerList>(5); }, 766, catalog},
      {"catalog servers (-3)", [] { return given<MMS2GetCatalogServerList>(-3); }, 766, catalog},
      {"storage policy 4", [] { return given<ArchGroupInfo>(4); }, 3490, withPlaceholder(policy, "4")},
      {"store 9", [] { return given<MMGetArchGroupAndCopyIdForStoreId>(9); }, 2154, withPlaceholder(store, "9")},
      {"copy 11, medium 23", [] { return given<ArchGroupCopyNameBarcode>(11, 23); }, 416, names},
  });
}

// The class, its descriptor, its label and its constructor's error line take
// the capital; only the name given to the database keeps the lower case.
class MediaAgentFamiliesDb : public mm::test::DbTest {};

// Checks one query class in two passes: first built without a transaction, to compare its names,
// then built with a join that fails, to read the names in the error it logs. The first argument is
// the database name and the second the class name; they differ only in the case of the first
// letter, so swapping them makes the comparisons fail.
template <typename X>
void expectNamedLowerOnlyInTheDatabase(const char* object, const char* cls) {
  // Both instantiations share these lines, so the class name in the trace tells which one failed.
  SCOPED_TRACE(cls);
  BaseScope base(1);
  {
    X query(nullptr);
    EXPECT_STREQ(query.getTableName(), object);
    EXPECT_EQ(query.m_description, std::string("Cursor ") + cls);
    // Fatal, because the next line dereferences the pointer. It returns from this helper alone,
    // before the join hook is installed, so the other class is still checked and no hook is left
    // behind.
    ASSERT_NE(query.m_rowDescriptor, nullptr);
    EXPECT_EQ(query.m_rowDescriptor->getTableName(), cls);
  }
  // Forces the constructor down its error path. The hook has to be in place before the second
  // query is built.
  mm::db::fault::setJoinHook([](DBtable*) { throw std::runtime_error("join refused"); });
  DBtran tran;
  // Has to exist before the query is built, or the constructor's error line would go by
  // uncaptured.
  mm::log::Capture log;
  { X query(&tran); }
  // The hook is set through a free function and outlasts this helper, so it is cleared before the
  // checks; otherwise later joins would be refused as well.
  mm::db::fault::setJoinHook(nullptr);
  // The match stops at "[0x" so that the hexadecimal value after it, which is not fixed, plays no
  // part.
  EXPECT_TRUE(log.contains(std::string(cls) + " Constructor [0x"));
  // The logged source path follows the lower-case name too, as the headers are named after the
  // database object: include/Db/Cursor/archGroupInfo.h for ArchGroupInfo.
  EXPECT_TRUE(log.contains(std::string("include/Db/Cursor/") + object + ".h"));
}

// Runs on the database fixture, as the helper opens a DBtran for its failing join.
TEST_F(MediaAgentFamiliesDb, PolicyQueriesAreNamedLowerOnlyInTheDatabase) {
  expectNamedLowerOnlyInTheDatabase<ArchGroupInfo>("archGroupInfo", "ArchGroupInfo");
  expectNamedLowerOnlyInTheDatabase<ArchGroupCopyNameBarcode>("archGroupCopyNameBarcode",
                                                              "ArchGroupCopyNameBarcode");
}

// Covers all twelve families whose headers are included, not just the five with batches above.
// Each row struct must be paired with the family of the same name, since the helper is given the
// two separately.
TEST(MediaAgentFamilies, NewRowStructsAreEmpty) {
  mm::test::expectEmptyRow<MMS2GetMediaAgentList_t>(MMS2GetMediaAgentList::family());
  mm::test::expectEmptyRow<MMS2GetMediaAgentInfo_t>(MMS2GetMediaAgentInfo::family());
  mm::test::expectEmptyRow<MMS2GetMediaAgentsForMagLib_t>(MMS2GetMediaAgentsForMagLib::family());
  mm::test::expectEmptyRow<MMGetMAListForLibrary_t>(MMGetMAListForLibrary::family());
  mm::test::expectEmptyRow<MMGetMAListForSharingMountPath_t>(MMGetMAListForSharingMountPath::family());
  mm::test::expectEmptyRow<MMGetDataPathMediaAgentList_t>(MMGetDataPathMediaAgentList::family());
  mm::test::expectEmptyRow<MMS2GetCatalogServerList_t>(MMS2GetCatalogServerList::family());
  mm::test::expectEmptyRow<MMS2IdxCacheUnshareGetSPconflictListforMA_t>(
      MMS2IdxCacheUnshareGetSPconflictListforMA::family());
  mm::test::expectEmptyRow<ArchGroupInfo_t>(ArchGroupInfo::family());
  mm::test::expectEmptyRow<MMS2GetAGCsAssociatedWithMA_t>(MMS2GetAGCsAssociatedWithMA::family());
  mm::test::expectEmptyRow<ArchGroupCopyNameBarcode_t>(ArchGroupCopyNameBarcode::family());
  mm::test::expectEmptyRow<MMGetArchGroupAndCopyIdForStoreId_t>(MMGetArchGroupAndCopyIdForStoreId::family());
}

// Built over memory full of 0xff, every 511-byte text of the two media agent
// lists is zero throughout, not only in its first byte.
TEST(MediaAgentFamilies, MediaAgentListRowsClearTheirTextsWhole) {
  // The returned count is checked as well, so the test cannot pass by finding no 511-byte text to
  // look at: each list must have exactly four. Changing the number or the length of these texts in
  // a row means changing the figures here.
  EXPECT_EQ(mm::test::expectFixedTextsClearedWhole<MMGetMAListForLibrary_t>(MMGetMAListForLibrary::family(), 511), 4);
  EXPECT_EQ(mm::test::expectFixedTextsClearedWhole<MMGetMAListForSharingMountPath_t>(
                MMGetMAListForSharingMountPath::family(), 511),
            4);
}

}  // namespace
