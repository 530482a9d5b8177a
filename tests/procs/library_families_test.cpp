// The library and device families beyond their description rows
// (drive_families_test.cpp): the three batch texts copied here by hand, what
// the query families format on both database bases, the family read as one
// text without columns, and their new row structs.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "Db/Cursor/MMS2GetMagLibListForEzOperation.h"
#include "Db/Cursor/MMS2GetMountPathInfo.h"
#include "Db/Cursor/MMS2GetNonMagLibInfo.h"
#include "Db/Proc/MMGetDiskLibListForHybridCloud.h"
#include "Db/Proc/MMGetDriveListWC.h"
#include "Db/Proc/MMGetLibSpaceInfoXML.h"
#include "Db/Proc/MMGetMagLibInfo.h"
#include "Db/Proc/MMGetMagLibMaintenance.h"
#include "Db/Proc/MMS2GetCapListForLib.h"
#include "Db/Proc/MMS2GetCompleteSlotView.h"
#include "Db/Proc/MMS2GetDrivePools.h"
#include "Db/Proc/MMS2GetExportSlotView.h"
#include "Db/Proc/MMS2GetLibListByDPAndMA.h"
#include "Db/Proc/MMS2GetLibraryControlProperties.h"
#include "Db/Proc/MMS2GetResourceView.h"
#include "Db/Proc/MMS2GetTopAndBottomSlots.h"
#include "Db/Proc/MMS2getLibList.h"
#include "Db/TableFamilyDesc.h"
#include "procs/BaseScope.h"
#include "procs/EmptyRow.h"
#include "procs/QueryFormat.h"

namespace {

using mm::test::BaseScope;
using mm::test::expectEmptyRow;
using mm::test::given;
using mm::test::withPlaceholder;

// The disk library list batch as stored, nine lines, with its frame.
TEST(LibraryFamilies, DiskLibraryListBatchIsItsTextExactly) {
  // Tabs and the blank before each line feed belong to the text. The literal for the third line is
  // only split for width, and the compiler joins its two halves.
  const std::string batch =
      "SET NOCOUNT ON \n"
      "\tSELECT  ml.libraryId, tmp.MountPathName, \n"
      "\t\t\t\tISNULL((SELECT Cast((Cast(Value as nvarchar(16))) as integer) From OxGlobalParam WHERE Name = "
      "'Tavrido'), 0), \n"
      "\t\t\t\tms.TotalSpaceMB, ms.FreeBytesMB, ml.LowWaterMarkMB \n"
      "\tFROM\tMMLibrary ml, MMMedia mm, MMMediaSide ms, MMMountPath mp, MMS2getMountPathNameGUIView tmp \n"
      "\tWHERE\tml.LibraryTypeId = 3 AND ml.LibraryId = mm.LibraryId AND mm.MediaId = ms.MediaId \n"
      "\tAND\t\tms.MediaSideId = mp.MediaSideId \n"
      "\tAND\t\tmp.MountPathId = tmp.MountPathId \n"
      "\tSET NOCOUNT OFF";
  // The length is checked on the copy first, so a slip in this literal is told apart from a
  // difference in the stored batch. The same 511 underlies the size 1046 used for this query
  // below.
  EXPECT_EQ(batch.size(), 511u);
  EXPECT_EQ(MMS2GetMagLibListForEzOperation::family().inputText, batch);
}

// The mount path batch: its 55 lines as quoted, each after the leading
// whitespace of its line, joined by line feeds.
TEST(LibraryFamilies, MountPathBatchIsItsLinesExactly) {
  // The entries omit the leading whitespace, which the loop below adds, but keep trailing blanks
  // and inner tabs. An entry that goes on in a further indented literal is still one line of the
  // batch; the comma ends the line, not the closing quote.
  const char* const lines[] = {
      "SET NOCOUNT ON ",
      "declare @i_mountPathId integer ",
      "set @i_mountPathId = %d ",
      "declare @TotalChunkSize bigint ",
      "declare @TotalDataWritten bigint ",
      "IF object_id('tempdb.dbo.#tempChunk') is not null DROP TABLE #tempChunk ",
      "IF object_id('tempdb.dbo.#tempVolume') is not null DROP TABLE #tempVolume ",
      "IF object_id('tempdb.dbo.#tempAFCopy') is not null DROP TABLE #tempAFCopy ",
      "SELECT mv.VolumeId, mv.PhysicalBytesMB ",
      "INTO   #tempVolume ",
      "FROM   MMVolume mv, MMMountPath as mmp ",
      "WHERE  mv.MediaSideId = mmp.MediaSideId and mmp.MountPathId = @i_mountPathId ",
      "AND mv.SiloStatus <>3 ",
      "SELECT id, domionId, volumeId ",
      "INTO   #tempChunk ",
      "FROM   archChunk ",
      "WHERE  volumeId IN (SELECT VolumeId FROM #tempVolume) ",
      "SELECT A.archFileId, A.domionId, A.archCopyId, A.physicalsize, A.dedupedSize, B.volumeId ",
      "INTO   #tempAFCopy ",
      "FROM   archChunkMapping A, #tempChunk B ",
      "WHERE  A.archChunkId = B.id AND A.chunkDomionId = B.domionId ",
      "DELETE #tempAFCopy ",
      "FROM   #tempAFCopy A, archFileCopy B ",
      "WHERE  A.archFileId = B.archFileId AND A.domionId = B.domionId ",
      "AND A.archCopyId = B.archCopyId AND isValid <> 1 ",
      "SELECT\t@TotalChunkSize = (ISNULL(SUM(physicalsize), 0)) ",
      "FROM #tempAFCopy as tc, #tempVolume as tv ",
      "WHERE tc.volumeId = tv.VolumeId ",
      "SELECT \t@TotalDataWritten = MS.UsedSpaceInBytes ",
      "FROM\tMMFerroluxStorage MS WITH(READUNCOMMITTED) ",
      "WHERE\tMS.MountPathId = @i_mountPathId ",
      "IF @@ROWCOUNT = 0 ",
      "BEGIN ",
      "SELECT\t@TotalDataWritten  = (ISNULL(SUM(CAST(PhysicalBytesMB AS BIGINT)), 0)) * 1024 * 1024 ",
      "FROM #tempVolume as tv ",
      "END ",
      "select ",
      "CASE WHEN mp.MountPathTypeId = 7 AND  ms.freebytesmb = 1048576  /*MOUNT_PATH_EXTERNAL_REMOTE_HOST*/ ",
      "THEN   -1 ",
      "ELSE  ms.freebytesmb END, ",
      "CASE WHEN mp.MountPathTypeId = 7 AND  ms.TotalSpaceMB = 1048576  /*MOUNT_PATH_EXTERNAL_REMOTE_HOST*/ ",
      "THEN -1",
      "ELSE  ms.TotalSpaceMB END, ",
      "mp.isenabled, mp.isOffline, mp.offlineReason, ",
      "mp.numberofwriters, mp.maxconcurrentwriters, mt.maxconcurrentwriters, mp.MountPathTypeId, "
        "@TotalChunkSize AS TotalChunkSize, @TotalDataWritten AS TotalDataWritten, mp.MaxDataToWriteMB, ",
      "mp.MagneticSpaceRsrvInMB, mp.MagneticChunkFileIncrSizeMB, mp.Attribute, mm.mediaid, mm.Descript, "
        "mmaf.FreedBytes AS appSizeFreedBytes ",
      "from MMMountPath as mp, MMMediaSide as ms, MMMediaType as mt, MMMedia as mm, (select "
        "ISNULL(SUM(CapacityFreedBytes), 0) AS FreedBytes from MMDeletedAF where MountPathId = "
        "@i_mountPathId ) mmaf ",
      "where mt.mediatypeid = mm.mediatypeid and ",
      "mm.mediaid = ms.mediaid and ",
      "ms.mediasideid = mp.mediasideid ",
      "and mp.mountpathid = @i_mountPathId ",
      "DROP TABLE #tempChunk ",
      "DROP TABLE #tempAFCopy ",
      "DROP TABLE #tempVolume ",
      "SET NOCOUNT OFF",
  };
  // A forgotten comma would silently join two neighbouring lines into one entry. The count turns
  // that into a compile error, and it also keeps the loop within the array.
  static_assert(std::size(lines) == 55);
  std::string expected;
  for (int n = 1; n <= 55; ++n) {
    // One tab is the usual lead. The exceptions below are tied to line numbers counted from 1, so
    // inserting a line in the array means moving each later number as well.
    std::string lead = "\t";
    if (n == 1) lead = "";
    if (n == 34 || n == 35) lead = "\t\t";
    if (n == 38) lead = "\t" + std::string(8, ' ');
    if (n == 39 || n == 40 || n == 42) lead = std::string(13, ' ');
    if (n == 41) lead = "\t\t   ";
    if (n == 43) lead = "\t" + std::string(13, ' ');
    // The line feed goes before each line but the first, so the batch neither starts nor ends with
    // one.
    if (n > 1) expected += "\n";
    expected += lead + lines[n - 1];
  }
  const std::string batch = MMS2GetMountPathInfo::family().inputText;
  EXPECT_EQ(batch, expected);
  // The one conversion, in line 3.
  EXPECT_EQ(batch.find('%'), batch.find("set @i_mountPathId = %d ") + std::strlen("set @i_mountPathId = "));
  // The first and the last percent sign are the same one. A second would be taken as another
  // conversion when the batch is formatted with its single value.
  EXPECT_EQ(batch.find('%'), batch.rfind('%'));
}

// The library properties batch, written from its steps: the frame, its one
// conversion and the quoted fragments in the order the steps take them.
TEST(LibraryFamilies, LibraryPropertiesBatchHoldsItsStepsInOrder) {
  const std::string batch = MMS2GetNonMagLibInfo::family().inputText;
  // Each entry is a fragment, not a whole line. The text between fragments is not compared, so
  // this checks presence and order, unlike the two exact comparisons above. New statements in the
  // batch go unnoticed unless a fragment for them is added at the right place.
  const char* const steps[] = {
      "SET NOCOUNT ON \n",
      "SET @i_libraryId = %d",
      "@l_BayId",
      "@l_StartVMSElementAddress",
      "@l_StartVMSSlotName varchar(256)",
      "select BayId from MMBay where LibraryId = @i_libraryId",
      "select StartVMSElementAddress from MMLibrary where LibraryId = @i_libraryId",
      "@l_StartVMSElementAddress > 0",
      "ElementAddress = @l_StartVMSElementAddress",
      "BayId = @l_BayId",
      "@l_SpareGroupId integer",
      "LibraryId = @i_libraryId and SpareGroupType = 2",
      "@l_patternId integer",
      "@l_PatternStr varchar(255)",
      "@l_driveCount integer",
      "where MD.MasterPoolId in",
      "MMBarCodePatterns as mbp, MMBarCodePatternConditions as mbpc,",
      "MMSpareGroupToPatterns as msgp",
      "msgp.PatternId = mbp.PatternId and mbpc.PatternId = mbp.PatternId",
      "msgp.spareGroupId = @l_SpareGroupId",
      "and mbpc.patternType = 64",
      "where PatternId = @l_patternId",
      "ml.librarytypeid",
      "slotcount=(select count(*) from MMSlot as mt, MMBay as mb where mt.bayid = mb.bayid",
      "and mb.libraryid = ml.libraryid and mt.slotType = 1",
      "slotedmediacount=(select count(*) from MMSlot as ms, MMBay as mb where ms.bayid = mb.bayid",
      "and isoccupied=1 and mb.libraryid = ml.libraryid and ms.slotType = 1",
      "mailSlotCount = (select count(*) from MMSlot as mt, MMBay as mb where mt.bayid = mb.bayid",
      "and mb.libraryid = ml.libraryid and mt.slotType = 2",
      "mountedmediacount=(select count(*) from MMMedia where medialocation=2 and libraryid = ml.libraryid)",
      "onlinelms=(select count(*) from MMLibraryController as mc where mc.libraryid = ml.libraryid",
      "and mc.librarycontrolleractive = 1",
      "@l_StartVMSSlotName",
      "@l_patternId",
      "@l_PatternStr",
      "ml.Descript",
      "from MMLibrary as ml, MMSpareGroup as ms",
      "where ms.libraryid = ml.libraryid",
      "and ms.sparegrouptype = 2",
      "and ml.libraryid = @i_libraryId \n\tSET NOCOUNT OFF",
  };
  // The result is the position of the last fragment, which the check of the batch's end needs.
  const size_t at = mm::test::expectStepsInOrder(batch, steps);
  // This stops the test when a step was not found, because adding a length to npos would give a
  // meaningless position below.
  ASSERT_NE(at, std::string::npos);
  // The last fragment must reach exactly to the end of the batch, so nothing may follow SET
  // NOCOUNT OFF.
  EXPECT_EQ(batch.size(), at + std::strlen(steps[std::size(steps) - 1]));
  // The only conversion has to be the library id. The rest of the batch refers to the variable
  // @i_libraryId, so the value is put in once.
  EXPECT_EQ(batch.find('%'), batch.find("SET @i_libraryId = %d") + std::strlen("SET @i_libraryId = "));
  EXPECT_EQ(batch.find('%'), batch.rfind('%'));
}

TEST(LibraryFamilies, QueriesFormatTheirBatchOnBothBases) {
  const char* disk = MMS2GetMagLibListForEzOperation::family().inputText;
  const char* mountPath = MMS2GetMountPathInfo::family().inputText;
  const char* library = MMS2GetNonMagLibInfo::family().inputText;
  // The expected size is twice the length of the unformatted text plus 12. It does not depend on
  // the value: mount path 31 and mount path -2147483648 expect the same size, though the second
  // puts 11 characters in place of the two of %d and so makes the text 9 longer.
  const unsigned long mountPathSize = 2 * (std::strlen(mountPath) + 12);
  const unsigned long librarySize = 2 * (std::strlen(library) + 12);
  // The disk library batch has no conversion, so 2, 0 and -9 must each leave the text as stored,
  // with size 2 * (511 + 12) = 1046. The other two batches must show the given number in place of
  // their conversion. The lowest int is written as -2147483647 - 1 because 2147483648 itself does
  // not fit an int.
  mm::test::expectQueriesFormatOnBothBases({
      {"disk libraries (2)", [] { return given<MMS2GetMagLibListForEzOperation>(2); }, 1046, disk},
      {"disk libraries (0)", [] { return given<MMS2GetMagLibListForEzOperation>(0); }, 1046, disk},
      {"disk libraries (-9)", [] { return given<MMS2GetMagLibListForEzOperation>(-9); }, 1046, disk},
      {"mount path 31", [] { return given<MMS2GetMountPathInfo>(31); }, mountPathSize, withPlaceholder(mountPath, "31")},
      {"mount path -2147483648", [] { return given<MMS2GetMountPathInfo>(-2147483647 - 1); }, mountPathSize,
       withPlaceholder(mountPath, "-2147483648")},
      {"library 7", [] { return given<MMS2GetNonMagLibInfo>(7); }, librarySize, withPlaceholder(library, "7")},
  });
  // The size above is computed from the batch itself and would follow a change in it. This fixed
  // length of 2681 characters pins it down independently.
  EXPECT_EQ(mountPathSize, 2u * (2681 + 12));
}

// The library space procedure has no column: no row struct field, no
// registered column, no indicators, on either base; the hybrid cloud list
// has its one text column and hands its indicator over.
TEST(LibraryFamilies, TheSpaceProcedureIsReadAsOneTextWithoutColumns) {
  {
    // The inner block ends this scope and its objects before the other base is set up below.
    BaseScope base(1);
    MMGetLibSpaceInfoXML space(nullptr);
    EXPECT_STREQ(space.m_columnList, "");
    EXPECT_STREQ(space.m_description, "Procedure MMGetLibSpaceInfoXML");
    EXPECT_STREQ(space.m_revision, "00010009000000000000");
    // Without columns there is no indicator array at all, so code that handles a row of this
    // procedure must not index it.
    EXPECT_EQ(space.connObject()->indicators(), nullptr);
    // On this base the descriptor exists even though it describes nothing; the assertion keeps the
    // next two lines from using a null pointer.
    ASSERT_NE(space.m_rowDescriptor, nullptr);
    EXPECT_EQ(space.m_rowDescriptor->getStructDef(), "");
    EXPECT_TRUE(space.m_rowDescriptor->getData().empty());
    EXPECT_TRUE(MMGetLibSpaceInfoXML_t2::m_staticColumnVec.empty());
    EXPECT_EQ(MMGetLibSpaceInfoXML_t2::m_type, 2);
    // The hybrid cloud list is the contrast: a single column is enough to give it indicators and
    // one descriptor cell. Its text pointer is null until a row is read.
    MMGetDiskLibListForHybridCloud hybrid(nullptr);
    EXPECT_NE(hybrid.connObject()->indicators(), nullptr);
    EXPECT_EQ(hybrid.m_rowDescriptor->getData().size(), 1u);
    EXPECT_EQ(hybrid.getDataPtr()->o_xml, nullptr);
  }
  BaseScope base(0);
  MMGetLibSpaceInfoXML space(nullptr);
  // On this base the same procedure has no descriptor, where the other base gives an empty one.
  // Code that runs on both has to test the pointer before using it.
  EXPECT_EQ(space.m_rowDescriptor, nullptr);
  EXPECT_EQ(space.connObject()->indicators(), nullptr);
}

TEST(LibraryFamilies, NewRowStructsAreEmpty) {
  // Each line pairs a row struct with the family that describes its columns, and the two must
  // belong together for the check to mean anything. A family that gains a row struct of its own
  // needs a line here.
  expectEmptyRow<MMS2GetNonMagLibInfo_t>(MMS2GetNonMagLibInfo::family());
  expectEmptyRow<MMS2getLibList_t>(MMS2getLibList::family());
  expectEmptyRow<MMS2GetLibListByDPAndMA_t>(MMS2GetLibListByDPAndMA::family());
  expectEmptyRow<MMGetMagLibInfo_t>(MMGetMagLibInfo::family());
  expectEmptyRow<MMGetMagLibMaintenance_t>(MMGetMagLibMaintenance::family());
  expectEmptyRow<MMS2GetMagLibListForEzOperation_t>(MMS2GetMagLibListForEzOperation::family());
  expectEmptyRow<MMS2GetLibraryControlProperties_t>(MMS2GetLibraryControlProperties::family());
  expectEmptyRow<MMS2GetTopAndBottomSlots_t>(MMS2GetTopAndBottomSlots::family());
  expectEmptyRow<MMS2GetCapListForLib_t>(MMS2GetCapListForLib::family());
  expectEmptyRow<MMS2GetResourceView_t>(MMS2GetResourceView::family());
  expectEmptyRow<MMS2GetExportSlotView_t>(MMS2GetExportSlotView::family());
  expectEmptyRow<MMS2GetCompleteSlotView_t>(MMS2GetCompleteSlotView::family());
  expectEmptyRow<MMGetDriveListWC_t>(MMGetDriveListWC::family());
  expectEmptyRow<MMGetDiskLibListForHybridCloud_t>(MMGetDiskLibListForHybridCloud::family());
  expectEmptyRow<MMS2GetDrivePools_t>(MMS2GetDrivePools::family());
  expectEmptyRow<MMS2GetMountPathInfo_t>(MMS2GetMountPathInfo::family());
}

// The four 511-byte texts of a new drive list row are zero over their whole
// width, not only in their first byte.
TEST(LibraryFamilies, DriveListRowZeroesItsLongTextsWhole) {
  // A const object without an initializer compiles only if the struct initializes its own members,
  // so the zeros checked here come from the struct and not from this declaration.
  const MMGetDriveListWC_t row;
  for (const char* text : {row.o_aliasName, row.o_dmsDrivePoolName, row.o_dmsDPMAName, row.o_externalGUID}) {
    // The whole width is compared because a string comparison would stop at the first zero byte
    // and miss leftovers behind it. ASSERT ends the test at the first nonzero byte and prints its
    // index, in place of up to 4 * 511 = 2044 failures.
    for (int k = 0; k < 511; ++k) ASSERT_EQ(text[k], '\0') << k;
  }
  // This ties the 511 of the loop to the real width of the field. It works because the member is
  // an array; on the pointer used in the loop, sizeof would give the size of a pointer.
  EXPECT_EQ(sizeof row.o_aliasName, 511u);
  // The job id list is a pointer and not a fixed array, so its empty state is null and it must be
  // tested before it is read.
  EXPECT_EQ(row.o_jobIdList, nullptr);
}

}  // namespace
