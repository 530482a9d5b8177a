// The media families beyond their description rows (drive_families_test.cpp)
// and integer inputs (call_binding_test.cpp): the text inputs on both
// database bases (sizes, quotes doubled in the logged text, copies bound on
// the new base), a second object of a family, and their new row structs.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Db/Proc/GetMediaContents.h"
#include "Db/Proc/MMDoTape2TapeCopyValidation.h"
#include "Db/Proc/MMGetCompatibleListOfMediaForTape2TapeCopy.h"
#include "Db/Proc/MMGetLibrariesWithSpareMediaForTTC.h"
#include "Db/Proc/MMGetMediaAgentsForTape2TapeCopy.h"
#include "Db/Proc/MMGetMediaByJob.h"
#include "Db/Proc/MMGetMediaContents.h"
#include "Db/Proc/MMGetXMLCompatibleLibrariesForMediaList.h"
#include "Db/Proc/MMS2BulkRenameBarCode.h"
#include "Db/Proc/MMS2GetErasableMediaAndSideList.h"
#include "Db/Proc/MMS2GetMediaAGCInfo.h"
#include "Db/Proc/MMS2GetMediaBasicInfoSP.h"
#include "Db/Proc/MMS2GetMediaGroupListForLibByMGType.h"
#include "Db/Proc/MMS2GetMediaListByDriveRecFmt.h"
#include "Db/Proc/MMS2GetMediaSideList.h"
#include "Db/Proc/MMS2GetNonMagLibMediaTypeList.h"
#include "Db/Proc/MMS2GetScratchPoolInfo.h"
#include "Db/Proc/MMS2GetSpareGroupsByLibraryOrDrivePool.h"
#include "Db/Proc/MMS2PreventMediaReuse.h"
#include "Db/Proc/MMS2getScratchPoolListForLib.h"
#include "Db/Proc/MMXMLChangeLibraryForMediaList.h"
#include "Db/Proc/archMediaRefreshingPickUnpickMedia.h"
#include "Db/Tbl/MMTapetoTapeCopyInfo.h"
#include "procs/BaseScope.h"
#include "procs/EmptyRow.h"
#include "procs/QueryFormat.h"

namespace {

using mm::test::BaseScope;
using mm::test::Bound;
using mm::test::TextProcCase;

// 57 characters long, which the expected size of the first case builds on; a test below checks the
// length.
const std::string kIdList = "<MediaIdList><Media ID=\"5\"/><Media ID=\"7\"/></MediaIdList>";
// Long enough to show that a text of some hundred characters is neither cut nor measured wrongly.
const std::string kLong(300, 'r');

// Each case gives a name, a function that builds the binding with its inputs set, the expected
// size, the expected logged text and the values expected to be bound. Both base tests run the same
// list, so a new case is checked on the old and the new base. The list is built on the first call
// and then kept.
const std::vector<TextProcCase>& textCases() {
  static const std::vector<TextProcCase> cases = {
      {"rename of media 5 and 7 by an 8-character text",
       [] {
         // Built under its own type, because setValues belongs to the procedure, and then handed
         // over as the common DBtable. 132 is operation 4 with the bit 0x80. The size is 57 + 8
         // for the two texts and 54 for the rest of the call, 119 in all.
         auto p = std::make_unique<MMS2BulkRenameBarCode>(nullptr);
         p->setValues(1, kIdList.c_str(), 132, "ABCDEFGH", 2);
         return std::unique_ptr<DBtable>(std::move(p));
       },
       119, "1,'" + kIdList + "',132,'ABCDEFGH',2", {1, kIdList, 132, std::string("ABCDEFGH"), 2}},
      {"rename by a text holding quotes",
       [] {
         // An empty list adds nothing to the size, and the text counts with its 11 characters as
         // given: 54 + 0 + 11 = 65. The quote is doubled only in the logged text; the bound value
         // keeps the single one.
         auto p = std::make_unique<MMS2BulkRenameBarCode>(nullptr);
         p->setValues(1, "", 130, "' OR 1=1 --", 2);
         return std::unique_ptr<DBtable>(std::move(p));
       },
       65, "1,'',130,''' OR 1=1 --',2", {1, std::string(), 130, std::string("' OR 1=1 --"), 2}},
      {"refresh pick of 12 and 345",
       [] {
         // The commas belong to the text, so the list stays one quoted input and one bound value.
         auto p = std::make_unique<ArchMediaRefreshingPickUnpickMedia>(nullptr);
         p->setValues(1, "12,345");
         return std::unique_ptr<DBtable>(std::move(p));
       },
       25, "1,'12,345'", {1, std::string("12,345")}},
      {"media listing of a 6-character list and the job list 0",
       [] {
         // The barcode list brings its own quotes. Each is doubled inside the literal, which gives
         // N'''B001'''; this input is logged with an N in front, the job list without.
         auto p = std::make_unique<MMGetMediaContents>(nullptr);
         p->setValues("'B001'", "0", 0, 3);
         return std::unique_ptr<DBtable>(std::move(p));
       },
       47, "N'''B001''','0',0,3", {std::string("'B001'"), std::string("0"), 0, 3}},
      {"change request of 300 characters",
       [] {
         // The size grows with the text: 300 characters and 4 more make 304, where the empty
         // request below needs just the 4.
         auto p = std::make_unique<MMXMLChangeLibraryForMediaList>(nullptr);
         p->setValues(kLong.c_str());
         return std::unique_ptr<DBtable>(std::move(p));
       },
       304, "'" + kLong + "'", {kLong}},
      {"empty compatible-libraries request",
       [] {
         // An empty text is still an input: it is logged as '' and bound as an empty string, not
         // left out.
         auto p = std::make_unique<MMGetXMLCompatibleLibrariesForMediaList>(nullptr);
         p->setValues("");
         return std::unique_ptr<DBtable>(std::move(p));
       },
       4, "''", {std::string()}},
      {"compatible-libraries request holding quotes and a semicolon",
       [] {
         // 11 characters and 4 more make 15. The semicolon passes unchanged, and the two quotes
         // are doubled in the logged text alone.
         auto p = std::make_unique<MMGetXMLCompatibleLibrariesForMediaList>(nullptr);
         p->setValues("<r a='1'/>;");
         return std::unique_ptr<DBtable>(std::move(p));
       },
       15, "'<r a=''1''/>;'", {std::string("<r a='1'/>;")}},
  };
  return cases;
}

TEST(MediaFamilies, TextInputsOnTheOldBaseAreMeasuredAndQuoted) {
  // Checked first, so that a changed list shows up here and not as a puzzling size of 119 in the
  // first case.
  EXPECT_EQ(kIdList.size(), 57u);
  mm::test::expectProceduresFormatOnOldBase(textCases());
}

TEST(MediaFamilies, TextInputsOnTheNewBaseAreBoundAsTypedCopies) {
  // On this base the inputs travel as values of their own type, integers as integers and texts
  // without added quotes, so each case is compared with its list of bound values and not with a
  // text.
  mm::test::expectProceduresBindOnNewBase(textCases());
}

// A second setValues leaves only its own inputs bound, texts included.
TEST(MediaFamilies, ASecondCallBindsOnlyItsOwnInputs) {
  // Base 1 is the new one, where inputs are bound.
  BaseScope base(1);
  ArchMediaRefreshingPickUnpickMedia refresh(nullptr);
  refresh.setValues(1, "12");
  // Called on the same object on purpose: inputs that piled up would leave four values bound, 1
  // and "12" ahead of the new pair.
  refresh.setValues(2, "345");
  EXPECT_EQ(mm::test::boundValues(refresh), (std::vector<Bound>{2, std::string("345")}));
  MMGetLibrariesWithSpareMediaForTTC libraries(nullptr);
  // The same check for a procedure with integer inputs only.
  libraries.setValues(1, 2);
  libraries.setValues(3, 4);
  EXPECT_EQ(mm::test::boundValues(libraries), (std::vector<Bound>{3, 4}));
}

// The names of the class the descriptor registers once however many objects
// are built; each object holds value objects of its own.
template <typename X, typename X2>
void expectSecondObjectRegistersItsOwnValues() {
  // Names the family in a failure message, since the test below runs this for many classes.
  SCOPED_TRACE(X::family().className);
  X first(nullptr);
  X second(nullptr);
  const int columns = X::family().columnCount;
  // The vector is shared by all objects of the class, so a second registration would show as twice
  // the number of columns. The sizes are asserted because the loops index by column.
  ASSERT_EQ(static_cast<int>(X2::m_staticColumnVec.size()), columns);
  for (int k = 0; k < columns; ++k) EXPECT_STREQ(X2::m_staticColumnVec[k].c_str(), X::family().columns[k].name);
  ASSERT_EQ(static_cast<int>(first.m_rowDescriptor->getData().size()), columns);
  for (int k = 0; k < columns; ++k) {
    // A value object shared by two bindings would let a read through one overwrite the row of the
    // other.
    EXPECT_NE(first.m_rowDescriptor->getData()[k], second.m_rowDescriptor->getData()[k]);
  }
}

TEST(MediaFamilies, ASecondObjectFindsTheSetUpDone) {
  BaseScope base(1);
  // The first type argument is the binding and the second the class that holds its shared column
  // names; both have to come from the same family.
  expectSecondObjectRegistersItsOwnValues<MMTapetoTapeCopyInfo, MMTapetoTapeCopyInfo_t2>();
  expectSecondObjectRegistersItsOwnValues<MMDoTape2TapeCopyValidation, MMDoTape2TapeCopyValidation_t2>();
  expectSecondObjectRegistersItsOwnValues<MMXMLChangeLibraryForMediaList, MMXMLChangeLibraryForMediaList_t2>();
  expectSecondObjectRegistersItsOwnValues<MMS2GetMediaListByDriveRecFmt, MMS2GetMediaListByDriveRecFmt_t2>();
  expectSecondObjectRegistersItsOwnValues<MMS2GetMediaBasicInfoSP, MMS2GetMediaBasicInfoSP_t2>();
  expectSecondObjectRegistersItsOwnValues<ArchMediaRefreshingPickUnpickMedia, ArchMediaRefreshingPickUnpickMedia_t2>();
  expectSecondObjectRegistersItsOwnValues<MMS2GetScratchPoolInfo, MMS2GetScratchPoolInfo_t2>();
  expectSecondObjectRegistersItsOwnValues<GetMediaContents, GetMediaContents_t2>();
  expectSecondObjectRegistersItsOwnValues<MMGetMediaContents, MMGetMediaContents_t2>();
}

// The refresh family's object name starts in lower case, its descriptor's
// name and label in upper case.
TEST(MediaFamilies, RefreshingIsCalledInLowerCaseAndNamedInUpperCase) {
  BaseScope base(1);
  ArchMediaRefreshingPickUnpickMedia refresh(nullptr);
  // The name used for the call and the name in the row descriptor differ just in the case of the
  // first letter, so code that compares them must not mix them up.
  EXPECT_STREQ(refresh.getTableName(), "archMediaRefreshingPickUnpickMedia");
  EXPECT_STREQ(refresh.m_description, "Procedure ArchMediaRefreshingPickUnpickMedia");
  EXPECT_EQ(refresh.m_rowDescriptor->getTableName(), "ArchMediaRefreshingPickUnpickMedia");
  EXPECT_STREQ(refresh.m_revision, "00d:0000000000000000");
  MMTapetoTapeCopyInfo table(nullptr);
  // Column 0 is both the serial column and the key named in the primary condition.
  EXPECT_EQ(table.m_rowDescriptor->getSerialColNum(), 0);
  EXPECT_EQ(table.m_rowDescriptor->getPrimaryWhere(), "TapeCopyId = ?");
  // Asserted before the element is read; the condition has one question mark, so there is exactly
  // one key value.
  ASSERT_EQ(table.m_rowDescriptor->getPrimaryData().size(), 1u);
  // The key is the very value object of column 0 and not a copy, so a value set in the row is also
  // the one the condition uses.
  EXPECT_EQ(table.m_rowDescriptor->getPrimaryData()[0], table.m_rowDescriptor->getData()[0]);
  EXPECT_EQ(table.m_rowDescriptor->getData()[13]->getDataType(), 2);  // DataToCopyMB, a float
}

TEST(MediaFamilies, NewRowStructsAreEmpty) {
  using mm::test::expectEmptyRow;
  // The row struct and the family are named separately in each call, so a line copied for another
  // procedure needs both names changed.
  expectEmptyRow<MMTapetoTapeCopyInfo_t>(MMTapetoTapeCopyInfo::family());
  expectEmptyRow<MMGetLibrariesWithSpareMediaForTTC_t>(MMGetLibrariesWithSpareMediaForTTC::family());
  expectEmptyRow<MMGetCompatibleListOfMediaForTape2TapeCopy_t>(MMGetCompatibleListOfMediaForTape2TapeCopy::family());
  expectEmptyRow<MMGetMediaAgentsForTape2TapeCopy_t>(MMGetMediaAgentsForTape2TapeCopy::family());
  expectEmptyRow<MMDoTape2TapeCopyValidation_t>(MMDoTape2TapeCopyValidation::family());
  expectEmptyRow<MMGetXMLCompatibleLibrariesForMediaList_t>(MMGetXMLCompatibleLibrariesForMediaList::family());
  expectEmptyRow<MMXMLChangeLibraryForMediaList_t>(MMXMLChangeLibraryForMediaList::family());
  expectEmptyRow<MMS2GetMediaListByDriveRecFmt_t>(MMS2GetMediaListByDriveRecFmt::family());
  expectEmptyRow<MMS2BulkRenameBarCode_t>(MMS2BulkRenameBarCode::family());
  expectEmptyRow<MMS2PreventMediaReuse_t>(MMS2PreventMediaReuse::family());
  expectEmptyRow<MMS2GetMediaBasicInfoSP_t>(MMS2GetMediaBasicInfoSP::family());
  expectEmptyRow<MMS2GetMediaSideList_t>(MMS2GetMediaSideList::family());
  expectEmptyRow<MMS2GetMediaAGCInfo_t>(MMS2GetMediaAGCInfo::family());
  expectEmptyRow<MMS2GetErasableMediaAndSideList_t>(MMS2GetErasableMediaAndSideList::family());
  expectEmptyRow<ArchMediaRefreshingPickUnpickMedia_t>(ArchMediaRefreshingPickUnpickMedia::family());
  expectEmptyRow<MMS2getScratchPoolListForLib_t>(MMS2getScratchPoolListForLib::family());
  expectEmptyRow<MMS2GetMediaGroupListForLibByMGType_t>(MMS2GetMediaGroupListForLibByMGType::family());
  expectEmptyRow<MMS2GetScratchPoolInfo_t>(MMS2GetScratchPoolInfo::family());
  expectEmptyRow<MMS2GetNonMagLibMediaTypeList_t>(MMS2GetNonMagLibMediaTypeList::family());
  expectEmptyRow<MMS2GetSpareGroupsByLibraryOrDrivePool_t>(MMS2GetSpareGroupsByLibraryOrDrivePool::family());
  expectEmptyRow<GetMediaContents_t>(GetMediaContents::family());
  expectEmptyRow<MMGetMediaByJob_t>(MMGetMediaByJob::family());
  expectEmptyRow<MMGetMediaContents_t>(MMGetMediaContents::family());
}

}  // namespace
