// The drive pool, master drive pool and tape rotation families beyond their
// description rows (drive_families_test.cpp): the names of the one family
// whose object name is lower-case, the batch texts copied here by hand, what
// the query families format on both database bases, and their new row
// structs.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Db/Cursor/MMGetChunkInfoByJob.h"
#include "Db/Cursor/MMS2GetLibListForEZTapeRotate.h"
#include "Db/Cursor/MMS2GetMasterPoolInfo.h"
#include "Db/Cursor/getDrivePoolListForLib.h"
#include "Db/Cursor/getPatchUpdateAgentInfo.h"
#include "Db/Proc/APPStoreDataInterfacePairs.h"
#include "Db/Proc/AppGetVMorPMAssociation.h"
#include "Db/Proc/EntityNameToIdConverter.h"
#include "Db/Proc/MMGetCloudControllerListForCloudMA.h"
#include "Db/Proc/MMGetNFSCacheInfo.h"
#include "Db/Proc/MMIsEntityHasArchiverJob.h"
#include "Db/Proc/MMS2GetDrivePoolInfo.h"
#include "Db/Proc/MMS2GetDrivePoolList.h"
#include "Db/Proc/MMS2GetDrivePoolMAsForLibrary.h"
#include "Db/Proc/MMS2GetDrivePoolMediaTypes.h"
#include "Db/Proc/MMS2GetDrivePoolRecFormats.h"
#include "Db/Proc/MMS2GetStdAlnDrivesListForEZTapeRotate.h"
#include "Db/Proc/MMS2getMasterPoolListForLib.h"
#include "Db/Proc/MMSetCGConfigOnMA.h"
#include "Db/Proc/RptGetUpdateBaseline.h"
#include "Db/TableFamilyDesc.h"
#include "procs/BaseScope.h"
#include "procs/EmptyRow.h"
#include "procs/QueryFormat.h"

namespace {

using mm::test::BaseScope;
using mm::test::expectEmptyRow;
using mm::test::given;
using mm::test::withPlaceholder;

// The class takes the upper-case G; only the object name handed to the
// table object keeps the lower-case one.
TEST(PoolFamilies, DrivePoolListForLibIsNamedLowerOnlyInTheDatabase) {
  // Fixes the base while the objects below are built and lets it go at the end of the test.
  BaseScope base(1);
  GetDrivePoolListForLib pools(nullptr);
  // This is the name that has to match the object in the database; the description and m_name
  // checked next keep the capital G, so neither can stand in for it.
  EXPECT_STREQ(pools.getTableName(), "getDrivePoolListForLib");
  EXPECT_STREQ(pools.m_description, "Cursor GetDrivePoolListForLib");
  EXPECT_EQ(GetDrivePoolListForLib_t2::m_name, "GetDrivePoolListForLib");
  // The contrast: here the lower-case "get" is part of the class name too, so the table name and
  // the description agree.
  MMS2getMasterPoolListForLib masters(nullptr);
  EXPECT_STREQ(masters.getTableName(), "MMS2getMasterPoolListForLib");
  EXPECT_STREQ(masters.m_description, "Procedure MMS2getMasterPoolListForLib");
  EXPECT_STREQ(masters.m_revision, "00010002029400020000");
}

// The two batches written out character by character, with their frame.
TEST(PoolFamilies, BatchesAreTheirTemplatesExactly) {
  // Tabs, spaces before line ends and line breaks are part of the comparison, so a
  // harmless-looking reformat of the batch fails here. The single %d is where the library id goes.
  const std::string pools =
      "SET NOCOUNT ON \n\tDECLARE @i_libraryId\tinteger \n\tSET @i_libraryId = %d \n\tSELECT MDP.DrivePoolId, \n"
      "\t\t   MDP.DrivePoolName \n\tFROM MMDrivePool MDP \n"
      "\tINNER JOIN MMMasterPool MSP ON MDP.MasterPoolId = MSP.MasterPoolId \n"
      "\tWHERE MSP.LibraryId = @i_libraryId \n\tSET NOCOUNT OFF";
  // Checks the copy above before it is used: a slip in typing shows as a wrong length here and not
  // as a fault of the family text. The two characters of %d are included in the 266.
  EXPECT_EQ(pools.size(), 266u);
  EXPECT_EQ(GetDrivePoolListForLib::family().inputText, pools);

  // Two of the seven result columns are counted in subqueries: reservations without an interrupted
  // job, and drives that pass four conditions (soft state 1, enabled, not broken, no cleaning
  // required). The pool body tests check the same two rules on the SQLite side, so a change to one
  // side needs the other.
  const std::string master =
      "SET NOCOUNT ON \n"
      "\tDECLARE @i_masterPoolId Integer \n"
      "\tSET @i_masterPoolId = %d \n"
      "\tselect mm.totaldrives, \n"
      "\treservedDrives = (select count(*) from MMResource where MasterPoolId = \n"
      "\t\t\t\t\t\t@i_masterPoolId and HasJobInterrupted = 0), \n"
      "\tgooddrives=(select count(*) from MMDrive as md where md.masterpoolid = \n"
      "\t\t\t\t\tmm.masterpoolid and md.drivesoftstate = 1 and md.driveenabled = 1 \n"
      "\t\t\t\t\tand md.drivebroken = 0 and md.cleaningrequired = 0), \n"
      "\tmm.maxswitchforhost, mm.masterpoolsoftstate, mm.masterpoolenabled, mm.Descript \n"
      "\tfrom MMMasterPool as mm \n"
      "\twhere mm.masterpoolid = @i_masterPoolId \n"
      "\tSET NOCOUNT OFF";
  // This length also explains the size of 1214 expected when the batch is formatted: 2 * (595 +
  // 12).
  EXPECT_EQ(master.size(), 595u);
  EXPECT_EQ(MMS2GetMasterPoolInfo::family().inputText, master);
}

// The steps of the library list batch in the order it runs them, inside
// the frame, with no conversion at all.
TEST(PoolFamilies, LibraryListBatchHoldsItsStepsInOrder) {
  // Copied into a std::string for the searches below.
  const std::string batch = MMS2GetLibListForEZTapeRotate::family().inputText;
  // These are fragments, not the whole batch, and their order is the point: the temporary table
  // must exist before it is filled, and be read before it is dropped. The insert puts four zeros
  // into numSpares, DefSGlowWaterMark, numTotalSlots and numTapes, which the later "set" steps
  // then fill.
  const char* const steps[] = {
      "SET NOCOUNT ON \n",
      "if object_id('tempdb.dbo.#tmpResults') is not null DROP TABLE #tmpResults",
      "create table #tmpResults (libraryId int, libraryAttribute int, extendedAttributes int, libraryTypeId int, "
      "librarySoftState int, LibraryEnalbed int, LibraryBroken int, BarCodeReaderPresent int, DriveCount int, "
      "LibraryStatusReason int, numSpares int, DefSGlowWaterMark int, numTotalSlots int, numTapes int, "
      "libraryName nvarchar(1024), description nvarchar(max))",
      "insert into #tmpResults select ML.LibraryId, ML.LibraryAttribute, ML.ExtendedAttributes, ML.LibraryTypeId, "
      "ML.LibrarySoftState, ML.LibraryEnabled, ML.LibraryBroken, ML.BarCodeReaderPresent, ML.DriveCount, "
      "ML.LibraryStatusReason, 0, 0, 0, 0, ML.AliasName, ML.Descript",
      "where ML.LibraryId > 0 AND ML.LibraryTypeId IN(1, 2)",
      "set numSpares",
      "MM.IsInMediaGroup = 0",
      "MM.MediaLocation IN(1, 2)",
      "MS.LibraryId = MM.LibraryId AND SpareGroupType = 2",
      "set DefSGlowWaterMark",
      "order by MS.SpareGroupId",
      "set numTotalSlots",
      "MMBay",
      "set numTapes",
      "select libraryId, libraryAttribute, extendedAttributes, libraryTypeId, librarySoftState, LibraryEnalbed, "
      "LibraryBroken, BarCodeReaderPresent, DriveCount, LibraryStatusReason, numSpares, DefSGlowWaterMark, "
      "numTotalSlots, numTapes, libraryName, description from #tmpResults",
      "DROP TABLE #tmpResults \n\tSET NOCOUNT OFF",
  };
  // A result of npos means that the steps were not found in this order.
  ASSERT_NE(mm::test::expectStepsInOrder(batch, steps), std::string::npos);
  // The last "SET NOCOUNT OFF" must start 15 characters, its own length, before the end, so
  // nothing may follow it, not even a line break.
  EXPECT_EQ(batch.rfind("SET NOCOUNT OFF"), batch.size() - std::strlen("SET NOCOUNT OFF"));
  // With no percent sign the batch takes no value, which is why the next test expects the same
  // text for each input of this family.
  EXPECT_EQ(batch.find('%'), std::string::npos);
}

// Each case gives a label, a function that builds the object with its input, the expected buffer
// size and the expected text. Building is left to a function so that it can happen under the base
// being tested.
TEST(PoolFamilies, QueriesFormatTheirBatchOnBothBases) {
  const char* pools = GetDrivePoolListForLib::family().inputText;
  const char* master = MMS2GetMasterPoolInfo::family().inputText;
  const char* libraries = MMS2GetLibListForEZTapeRotate::family().inputText;
  // The fixed sizes below follow the same rule: 2 * (266 + 12) is 556 and 2 * (595 + 12) is 1214.
  // The size depends on the template and not on the value. The longest int, -2147483648, has 11
  // characters and replaces the 2 of %d, so it adds 9, which the 12 extra cover.
  const unsigned long librariesSize = 2 * (std::strlen(libraries) + 12);
  // The lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit an int, and
  // the minus sign is applied only afterwards. The library list gets 2, 0 and -7 and must show the
  // unchanged template for all three.
  mm::test::expectQueriesFormatOnBothBases({
      {"pools of library 12", [] { return given<GetDrivePoolListForLib>(12); }, 556, withPlaceholder(pools, "12")},
      {"pools of library -2147483648", [] { return given<GetDrivePoolListForLib>(-2147483647 - 1); }, 556,
       withPlaceholder(pools, "-2147483648")},
      {"master pool 9", [] { return given<MMS2GetMasterPoolInfo>(9); }, 1214, withPlaceholder(master, "9")},
      {"master pool -40", [] { return given<MMS2GetMasterPoolInfo>(-40); }, 1214, withPlaceholder(master, "-40")},
      {"libraries (2)", [] { return given<MMS2GetLibListForEZTapeRotate>(2); }, librariesSize, libraries},
      {"libraries (0)", [] { return given<MMS2GetLibListForEZTapeRotate>(0); }, librariesSize, libraries},
      {"libraries (-7)", [] { return given<MMS2GetLibListForEZTapeRotate>(-7); }, librariesSize, libraries},
  });
}

// Each call names the row struct as template argument and passes the family of the class that
// reads into it, so a new pair needs a line of its own here.
TEST(PoolFamilies, NewRowStructsAreEmpty) {
  expectEmptyRow<MMS2GetStdAlnDrivesListForEZTapeRotate_t>(MMS2GetStdAlnDrivesListForEZTapeRotate::family());
  expectEmptyRow<MMS2GetDrivePoolList_t>(MMS2GetDrivePoolList::family());
  expectEmptyRow<MMS2GetDrivePoolInfo_t>(MMS2GetDrivePoolInfo::family());
  expectEmptyRow<MMS2GetDrivePoolMediaTypes_t>(MMS2GetDrivePoolMediaTypes::family());
  expectEmptyRow<MMS2GetDrivePoolRecFormats_t>(MMS2GetDrivePoolRecFormats::family());
  expectEmptyRow<MMS2GetDrivePoolMAsForLibrary_t>(MMS2GetDrivePoolMAsForLibrary::family());
  expectEmptyRow<MMS2getMasterPoolListForLib_t>(MMS2getMasterPoolListForLib::family());
  expectEmptyRow<MMS2GetLibListForEZTapeRotate_t>(MMS2GetLibListForEZTapeRotate::family());
  expectEmptyRow<GetDrivePoolListForLib_t>(GetDrivePoolListForLib::family());
  expectEmptyRow<MMS2GetMasterPoolInfo_t>(MMS2GetMasterPoolInfo::family());
  // From here on the families have no other check in this file: neither their batch text nor their
  // names are tested above.
  expectEmptyRow<MMGetChunkInfoByJob_t>(MMGetChunkInfoByJob::family());
  expectEmptyRow<GetPatchUpdateAgentInfo_t>(GetPatchUpdateAgentInfo::family());
  expectEmptyRow<MMIsEntityHasArchiverJob_t>(MMIsEntityHasArchiverJob::family());
  expectEmptyRow<EntityNameToIdConverter_t>(EntityNameToIdConverter::family());
  expectEmptyRow<RptGetUpdateBaseline_t>(RptGetUpdateBaseline::family());
  expectEmptyRow<AppGetVMorPMAssociation_t>(AppGetVMorPMAssociation::family());
  expectEmptyRow<APPStoreDataInterfacePairs_t>(APPStoreDataInterfacePairs::family());
  expectEmptyRow<MMGetCloudControllerListForCloudMA_t>(MMGetCloudControllerListForCloudMA::family());
  expectEmptyRow<MMSetCGConfigOnMA_t>(MMSetCGConfigOnMA::family());
  expectEmptyRow<MMGetNFSCacheInfo_t>(MMGetNFSCacheInfo::family());
}

}  // namespace
