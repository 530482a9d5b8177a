// The drive, drive pool, master drive pool, tape rotation and media manager
// parameter (thresholds, barcode patterns, conflicting arrays) families as
// their description gives them, copied here by hand: object name, revision
// stamp, struct schema, column count, first and last column, inputs and
// old-base argument format.
#include <gtest/gtest.h>

#include <string>

#include "Db/Cursor/MMS2GetDriveInfo.h"
#include "Db/Cursor/MMS2GetDriveRecFormats.h"
#include "Db/Cursor/MMS2GetLibListForEZTapeRotate.h"
#include "Db/Cursor/MMS2GetMasterPoolInfo.h"
#include "Db/Cursor/getDrivePoolListForLib.h"
#include "Db/Proc/MMS2GetDriveControlProperties.h"
#include "Db/Proc/MMS2GetDriveListV2.h"
#include "Db/Proc/MMS2GetBarCodePatternsList.h"
#include "Db/Proc/MMS2GetDrivePoolInfo.h"
#include "Db/Proc/MMS2GetDrivePoolList.h"
#include "Db/Proc/MMS2GetDrivePoolMAsForLibrary.h"
#include "Db/Proc/MMS2GetDrivePoolMediaTypes.h"
#include "Db/Proc/MMS2GetDrivePoolRecFormats.h"
#include "Db/Proc/MMS2GetDrivePoolsForDrive.h"
#include "Db/Proc/MMS2GetDriveThresholds.h"
#include "Db/Proc/MMS2GetDriveThroughPut.h"
#include "Db/Proc/MMS2GetLibraryThresholds.h"
#include "Db/Proc/MMS2GetMediaThresholds.h"
#include "Db/Proc/MMS2GetStdAlnDrivesListForEZTapeRotate.h"
#include "Db/Proc/MMS2getMasterPoolListForLib.h"
#include "Db/Proc/SMGetConflictingArrayInfo.h"
#include "Db/TableFamilyDesc.h"

namespace {

struct Expected {
  const mm::db::TableFamilyDesc& family;
  int kind;
  const char* stamp;
  const char* schema;
  int columns;
  const char* first;
  const char* last;
  int inputs;
  const char* format;  // procedures only
  const char* object = nullptr;  // where it differs from the class name
};

TEST(DriveFamilies, MatchTheirHandCopiedDescriptions) {
  const Expected expected[] = {
      {MMS2GetDriveListV2::family(), 2, "00010010020000020000",
       "i|u1021|i|s256|i|i|i|i|i|i|i|i|s256|i|s256|i|i|i|i|i|i|i|i|i|i|s256|b|i|i|i|i|i|i|u1025|i|i|i|i|i|i|i|i|s513|",
       43, "o_driveId", "o_LSCTName", 2, "%d,%d"},
      {MMS2GetDriveControlProperties::family(), 2, "00010003029400020000",
       "i|s256|i|s256|i|i|i|s256|s256|i|i|u1021|i|i|", 14, "o_DriveControllerId", "o_DriveAccessible", 1, "%d"},
      {MMS2GetDrivePoolsForDrive::family(), 2, "00010003000200030000", "i|u1021|i|s511|u1021|", 5, "drivePoolId",
       "mediaAgentDisplayName", 1, "%d"},
      {MMS2GetDriveThroughPut::family(), 2, "00010001030400020000", "i|i|b|b|", 4, "o_DataWritten",
       "o_ReadDuration", 2, "%d,%d"},
      {MMS2GetDriveInfo::family(), 3, "",
       "i|s256|i|i|i|i|i|i|i|s256|s256|s256|i|s256|s256|i|i|i|i|i|i|i|i|i|i|i|i|i|i|s256|i|s256|i|i|s256|i|i|i|i|u|",
       40, "o_hostClientId", "o_description", 2, nullptr},
      {MMS2GetDriveRecFormats::family(), 3, "", "i|s256|", 2, "recFormatId", "recFormatName", 1, nullptr},
      {MMS2GetStdAlnDrivesListForEZTapeRotate::family(), 2, "00010005029400010000",
       "i|s257|u1025|i|i|i|i|i|i|s257|i|i|i|i|i|i|i|i|s257|u1025|i|i|i|i|i|i|", 26, "o_DriveId", "o_LibraryTypeId",
       1, "%d"},
      {MMS2GetDrivePoolList::family(), 2, "00010005003600020000", "i|u1021|i|i|i|i|s256|i|s256|i|s256|", 11,
       "o_drivePoolId", "o_hostClientName", 3, "%d,%d,%d"},
      {MMS2GetDrivePoolInfo::family(), 2, "00010014003600030000",
       "i|s256|u1021|u1021|i|i|i|i|i|i|u1021|u1021|i|i|i|i|u1021|u1021|i|b|i|u1021|u1021|", 23, "o_libraryId",
       "o_DrivePoolDescription", 1, "%d"},
      {MMS2GetDrivePoolMediaTypes::family(), 2, "00010001030400020000", "i|s256|i|", 3, "mediaTypeId",
       "isWormMedia", 1, "%d"},
      {MMS2GetDrivePoolRecFormats::family(), 2, "00010001030400020000", "i|s256|i|i|", 4, "recFormatId",
       "BarcodeReaderPresent", 1, "%d"},
      {MMS2GetDrivePoolMAsForLibrary::family(), 2, "00010001030400020000", "i|s256|", 2, "hostClientId",
       "hostName", 1, "%d"},
      {MMS2getMasterPoolListForLib::family(), 2, "00010002029400020000", "i|u1021|i|i|i|", 5, "o_masterPoolId",
       "o_numHosts", 2, "%d,%d"},
      {MMS2GetLibListForEZTapeRotate::family(), 3, "", "i|i|i|i|i|i|i|i|i|i|i|i|i|i|u4097|u|", 16, "o_libraryId",
       "o_description", 1, nullptr},
      {GetDrivePoolListForLib::family(), 3, "", "i|s257|", 2, "id", "name", 1, nullptr, "getDrivePoolListForLib"},
      {MMS2GetMasterPoolInfo::family(), 3, "", "i|i|i|i|i|i|u|", 7, "o_totalDrives", "o_description", 1, nullptr},
      {MMS2GetMediaThresholds::family(), 2, "00010001030400040000", "i|s256|i|i|i|i|i|i|", 8, "mediaTypeId",
       "shortLengthDurabilityThreshold", 1, "%d"},
      {MMS2GetDriveThresholds::family(), 2, "00010001030400030000", "i|s256|i|i|i|i|i|i|i|", 9, "driveTypeId",
       "cleaningDurationSec", 1, "%d"},
      {MMS2GetLibraryThresholds::family(), 2, "00010001030400030000", "i|s256|i|i|i|i|", 6, "libraryTypeId",
       "hardErrsLifeTimeThreshold", 1, "%d"},
      {MMS2GetBarCodePatternsList::family(), 2, "00010002020800020000",
       "i|i|s256|s256|s256|s256|s256|s256|s256|s256|s256|s256|i|i|", 14, "o_patternId", "o_isSelected", 1, "%d"},
      {SMGetConflictingArrayInfo::family(), 2, "00d:0000000000000000", "i|s2049|i|s2049|i|s2049|i|s2049|s|", 9,
       "o_ArrayId", "o_AliasName", 0, ""},
  };
  for (const Expected& e : expected) {
    const mm::db::TableFamilyDesc& f = e.family;
    SCOPED_TRACE(f.className);
    const std::string object = e.object ? e.object : f.className;
    EXPECT_EQ(f.objectName, object);
    EXPECT_EQ(f.kind, e.kind);
    EXPECT_EQ(f.texts().displayName, std::string(e.kind == 2 ? "Procedure " : "Cursor ") + f.className);
    EXPECT_EQ(f.headerPath, std::string(e.kind == 2 ? "include/Db/Proc/" : "include/Db/Cursor/") + object + ".h");
    EXPECT_STREQ(f.version, e.stamp);
    EXPECT_EQ(f.texts().structSchema, e.schema);
    ASSERT_EQ(f.columnCount, e.columns);
    EXPECT_STREQ(f.columns[0].name, e.first);
    EXPECT_STREQ(f.columns[f.columnCount - 1].name, e.last);
    EXPECT_EQ(f.inputCount, e.inputs);
    if (e.format) {
      EXPECT_STREQ(f.inputText, e.format);
    }
  }
  EXPECT_EQ(MMS2GetDriveRecFormats::family().texts().columnList, "recFormatId, recFormatName");
  EXPECT_EQ(MMS2GetDrivePoolMediaTypes::family().texts().columnList, "mediaTypeId, mediaTypeName, isWormMedia");
  EXPECT_EQ(MMS2GetDrivePoolRecFormats::family().texts().columnList,
            "recFormatId, recFormatName, ClientId, BarcodeReaderPresent");
  EXPECT_EQ(MMS2GetDrivePoolInfo::family().columns[19].letter, 'b');  // the one 64-bit column
  EXPECT_STREQ(MMS2GetDrivePoolInfo::family().columns[19].name, "o_UnitCost");
}

// The quoted fragments of the drive information batch, in the order the
// batch runs them, and its two conversions.
TEST(DriveFamilies, DriveInfoBatchHoldsItsStepsInOrder) {
  const std::string batch = MMS2GetDriveInfo::family().inputText;
  const char* const steps[] = {
      "SET NOCOUNT ON \n",
      "@i_drivePoolId",
      "@i_driveId",
      "@top_oneClientId",
      "if object_id('tempdb.dbo.#tmpDrvProps') is not null DROP TABLE #tmpDrvProps",
      "create table #tmpDrvProps (driveId integer, clientId integer, clientName char(255)",
      "descript nvarchar(max))",
      "from MMDrive md, MMDriveController mc, APP_Client cl, MMDrivePool mp, MMDriveType mdt",
      "mc.clientid = cl.id",
      "md.drivetypeid = mdt.drivetypeid",
      "md.driveid = mc.driveid",
      "mp.drivepoolid = mc.drivepoolid",
      "mc.driveid = @i_driveId",
      "cl.id asc",
      "set driveElementAddress = (MD.DriveNumber + ML.BaseAddress -1)",
      "MD.DriveId = tt.DriveId AND MD.MasterPoolId = MMP.MasterPoolId",
      "MMP.LibraryId = ML.LibraryId",
      "delete from #tmpDrvProps where driveCtrlActive = 0",
      "select top 1 clientId from #tmpDrvProps",
      "clientId <> @top_oneClientId",
      "delete from #tmpDrvProps where drivePoolId <> @i_drivePoolId",
      "select count(*) from #tmpDrvProps",
      "'Multiple'",
      "select top 1 clientId, RTRIM(clientName)",
      "serialNumber, RTRIM(driveModel)",
      "driveAttributes, descript \nfrom #tmpDrvProps",
      "DROP TABLE #tmpDrvProps \n\tSET NOCOUNT OFF",
  };
  size_t at = 0;
  for (const char* step : steps) {
    const size_t found = batch.find(step, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step;
    at = found;
  }
  const size_t first = batch.find("%d");
  const size_t second = batch.find("%d", first + 1);
  EXPECT_LT(first, batch.find("@i_driveId = "));
  EXPECT_NE(second, std::string::npos);
  EXPECT_EQ(batch.find("%d", second + 1), std::string::npos);
  EXPECT_EQ(batch.find('%', second + 1), std::string::npos);
}

}  // namespace
