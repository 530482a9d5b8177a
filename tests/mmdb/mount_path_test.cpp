// Mount paths read through the table binding MMMountPath and through
// MMMountPathDB: every column lands in its field at full width, a library's
// mount paths come in MountPathId order, and the stored password form is
// passed through untouched and never logged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Db/TableFamilyDesc.h"
#include "Db/Tbl/MMMountPath.h"
#include "platform/db/DBtable.h"
#include "platform/log/LogSink.h"
#include "platform/mmdb/MMMountPathDB.h"
#include "support/TestDb.h"

namespace {

using mm::db::SqlValue;

// Widening to int64_t first lets plain ints and the time stamps above 32 bits take the same path
// into SqlValue.
SqlValue num(long long value) { return SqlValue(int64_t{value}); }
SqlValue text(const std::string& value) { return SqlValue(value); }

// Test rows hold this in UserPassword: an opaque stand-in for the stored
// form, never a password.
const std::string kStoredForm = "opaque-stored-form-placeholder";

// Column values of one mount path; every integer differs from the others so
// a field filled from the wrong column shows.
std::vector<std::pair<std::string, SqlValue>> mountPathRow(int id, int libraryId, const std::string& name,
                                                           const std::string& user, const std::string& stored) {
  // With id 5 the integers run from MediaSideId 6 up to StagingMountPathId 23, Attribute becomes
  // 0x2005 and the time stamp 2^40 + 5. The time stamp needs more than 32 bits: cut to an int it
  // would read back as plain 5. For the values to stay distinct, the caller must pick a libraryId
  // that is neither 1 nor within id to id + 18, and an id below 0x2000 so that the OR adds it
  // unchanged.
  return {{"MountPathId", num(id)},
          {"MountPathName", text(name)},
          {"MediaSideId", num(id + 1)},
          {"UserName", text(user)},
          {"UserPassword", text(stored)},
          {"IsEnabled", num(1)},
          {"NumberOfWriters", num(id + 2)},
          {"MaxConcurrentWriters", num(id + 3)},
          {"CurrentFileMarker", num(id + 4)},
          {"IsOffline", num(id + 5)},
          {"OfflineReason", num(id + 6)},
          {"MountPathTypeId", num(id + 7)},
          {"OffLineTimeStamp", num((1LL << 40) + id)},
          {"origYDdomionID", num(id + 8)},
          {"origYDmediaSideID", num(id + 9)},
          {"MaxDataToWriteMB", num(id + 10)},
          {"MagneticSpaceRsrvInMB", num(id + 11)},
          {"Attribute", num(0x2000 | id)},
          {"MasterPoolId", num(id + 12)},
          {"LibraryId", num(libraryId)},
          {"RMStatus", num(id + 13)},
          {"RMStatusUpdateTime", num(id + 14)},
          {"OrigYDMountPathId", num(id + 15)},
          {"MagneticChunkFileIncrSizeMB", num(id + 16)},
          {"MountPathOfflineReasonEventId", num(id + 17)},
          {"StagingMountPathId", num(id + 18)}};
}

// The expected values repeat the offsets of mountPathRow, so both lists have to change together.
// The three texts are left to the caller because they differ from test to test. EXPECT rather than
// ASSERT makes one run report every wrong field.
void expectRow(const MMMountPath_t& row, int id, int libraryId) {
  EXPECT_EQ(row.MountPathId, id);
  EXPECT_EQ(row.MediaSideId, id + 1);
  EXPECT_EQ(row.IsEnabled, 1);
  EXPECT_EQ(row.NumberOfWriters, id + 2);
  EXPECT_EQ(row.MaxConcurrentWriters, id + 3);
  EXPECT_EQ(row.CurrentFileMarker, id + 4);
  EXPECT_EQ(row.IsOffline, id + 5);
  EXPECT_EQ(row.OfflineReason, id + 6);
  EXPECT_EQ(row.MountPathTypeId, id + 7);
  EXPECT_EQ(row.OffLineTimeStamp, (1LL << 40) + id);
  EXPECT_EQ(row.origYDdomionID, id + 8);
  EXPECT_EQ(row.origYDmediaSideID, id + 9);
  EXPECT_EQ(row.MaxDataToWriteMB, id + 10);
  EXPECT_EQ(row.MagneticSpaceRsrvInMB, id + 11);
  EXPECT_EQ(row.Attribute, 0x2000 | id);
  EXPECT_EQ(row.MasterPoolId, id + 12);
  EXPECT_EQ(row.LibraryId, libraryId);
  EXPECT_EQ(row.RMStatus, id + 13);
  EXPECT_EQ(row.RMStatusUpdateTime, id + 14);
  EXPECT_EQ(row.OrigYDMountPathId, id + 15);
  EXPECT_EQ(row.MagneticChunkFileIncrSizeMB, id + 16);
  EXPECT_EQ(row.MountPathOfflineReasonEventId, id + 17);
  EXPECT_EQ(row.StagingMountPathId, id + 18);
}

// The test parameter becomes the value of DBtable::b_newDBBase. The members, including the
// database, are constructed before SetUp runs, so they come into being before the switch is set
// for the test.
class MountPathTable : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { DBtable::b_newDBBase = GetParam(); }
  // The switch is static and outlives the fixture. Without this reset, a run with 0 would carry
  // over into later tests that expect 1.
  void TearDown() override { DBtable::b_newDBBase = 1; }

  mm::test::TestDb db;
  MMDebug debug;
};

TEST(MountPathRow, NewRowIsAllZeroAndEmpty) {
  // A const object without an initialiser compiles only if the type initialises itself, so the
  // zeros checked below come from the record and not from this test.
  const MMMountPath_t row;
  const auto& family = MMMountPath::family();
  const char* bytes = reinterpret_cast<const char*>(&row);
  int integers = 0;
  // Walking the binding's column descriptions instead of naming fields keeps the check in step
  // with the table. A positive width marks a text, which counts as empty when its first byte is
  // NUL; the other columns are integers, eight bytes wide for letter x and four otherwise.
  for (int k = 0; k < family.columnCount; ++k) {
    const mm::db::ColumnBinding& column = family.columns[k];
    if (column.width > 0) {
      EXPECT_EQ(bytes[column.offset], '\0') << column.name;
      continue;
    }
    ++integers;
    const std::size_t size = column.letter == 'x' ? sizeof(long long) : sizeof(int);
    // Both strings are built with an explicit size, so NUL bytes are kept and the whole integer is
    // compared, not just the part before the first zero byte.
    EXPECT_EQ(std::string(bytes + column.offset, size), std::string(size, '\0')) << column.name;
  }
  // The 26 columns less MountPathName, UserName and UserPassword leave 23 integers. The count also
  // proves that the loop did visit them.
  EXPECT_EQ(integers, 23);
}

// The binding keeps a 1,025-byte work area for MountPathName right behind
// its row buffer; the 26 null indicators start at the next 8-byte boundary.
TEST(MountPathRow, IndicatorsFollowTheNameWorkArea) {
  MMMountPath table(nullptr);
  const char* row = reinterpret_cast<const char*>(table.getDataPtr());
  const std::size_t afterWork = sizeof(MMMountPath_t) + 1025;
  // Integer division rounds up to a multiple of 8: 9 becomes 16, while 16 stays 16. If the record
  // size is itself a multiple of 8, the 1,025 bytes leave a remainder of 1 and 7 bytes are
  // skipped.
  const std::size_t indicatorsAt = (afterWork + 7) / 8 * 8;
  EXPECT_EQ(reinterpret_cast<const char*>(table.connObject()->indicators()), row + indicatorsAt);
  EXPECT_EQ(MMMountPath::kColumnCount, 26);
}

// The widest texts each column holds come back whole; one character more is
// cut so the field keeps its NUL.
TEST_P(MountPathTable, FullWidthTextsRoundTripAndLongerOnesAreCut) {
  // Row 5 fills each text column to its limit of 4096, 1024 and 2048 characters, and row 6 has one
  // more in each. Both must read back as the same texts, so the trailing N, U and S are lost.
  const std::string name(4096, 'n');
  const std::string user(1024, 'u');
  const std::string stored = kStoredForm + std::string(2048 - kStoredForm.size(), 's');
  db.insert("MMMountPath", mountPathRow(5, 3, name, user, stored));
  db.insert("MMMountPath", mountPathRow(6, 3, name + "N", user + "U", stored + "S"));

  // The capture starts before either read and so covers the table binding as well as
  // MMMountPathDB. Both stored texts begin with kStoredForm, so the one search at the end finds a
  // leak from either row.
  mm::log::Capture capture;
  MMMountPath table(nullptr);
  // The condition has to be set before getOneRow, since it is what selects row 5 over row 6.
  ASSERT_EQ(table.setWhere("MountPathId = %d", 5), 0);
  ASSERT_EQ(getOneRow(&table, false, -1, 0), 0);
  expectRow(*table.getDataPtr(), 5, 3);
  EXPECT_EQ(table.getDataPtr()->MountPathName, name);
  EXPECT_EQ(table.getDataPtr()->UserName, user);
  EXPECT_EQ(table.getDataPtr()->UserPassword, stored);

  MMMountPathDB access(debug);
  MMMountPath_t row;
  ASSERT_EQ(access.getInfo(6, row), 0);
  expectRow(row, 6, 3);
  EXPECT_EQ(row.MountPathName, name);
  EXPECT_EQ(row.UserName, user);
  EXPECT_EQ(row.UserPassword, stored);
  EXPECT_FALSE(capture.contains(kStoredForm));
}

TEST_P(MountPathTable, LibraryListComesInMountPathIdOrder) {
  // The ids go in unsorted, so 4, 7, 9 can only result from ordering in the read. Row 5 of library
  // 8 would land between 4 and 7 if the library filter were lost.
  for (int id : {9, 4, 7}) db.insert("MMMountPath", mountPathRow(id, 3, "mp" + std::to_string(id), "", ""));
  db.insert("MMMountPath", mountPathRow(5, 8, "other library", "", ""));

  MMMountPathDB access(debug);
  MMMountPath_t* list = nullptr;
  int count = -1;
  ASSERT_EQ(access.getListForLibrary(3, list, count), 0);
  // ASSERT stops the test here, before the loop could index past a shorter list.
  ASSERT_EQ(count, 3);
  const int ids[] = {4, 7, 9};
  for (int k = 0; k < count; ++k) {
    expectRow(list[k], ids[k], 3);
    EXPECT_EQ(list[k].MountPathName, "mp" + std::to_string(ids[k]));
  }
  // The caller owns the list and hands it back through DeleteList, which also sets the caller's
  // pointer to null.
  MMMountPathDB::DeleteList(list);
  EXPECT_EQ(list, nullptr);
}

TEST_P(MountPathTable, UnknownMountPathIsOneHundredAndLeavesTheRowAlone) {
  db.insert("MMMountPath", mountPathRow(4, 3, "mp4", "", ""));
  MMMountPathDB access(debug);

  MMMountPath_t row;
  // The marker -7 differs from what a new row holds, so a getInfo that cleared the row before
  // finding nothing would be noticed.
  row.MountPathId = -7;
  EXPECT_EQ(access.getInfo(5, row), 100);
  EXPECT_EQ(access.getDBError(), 100);
  EXPECT_EQ(row.MountPathId, -7);
}

// A tape library has no mount path: that is success with an empty list, not
// the end-of-rows code that callers would take for a failed read.
TEST_P(MountPathTable, LibraryWithoutMountPathsIsZeroWithAnEmptyList) {
  db.insert("MMMountPath", mountPathRow(4, 3, "mp4", "", ""));
  MMMountPathDB access(debug);

  MMMountPath_t row;
  // Pointer and count start with values that are wrong for an empty result, which shows that the
  // call resets both.
  MMMountPath_t* list = &row;
  int count = 12;
  EXPECT_EQ(access.getListForLibrary(8, list, count), 0);
  EXPECT_EQ(access.getDBError(), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0);
  // DeleteList must accept the null pointer, so callers can release an empty list without a check.
  MMMountPathDB::DeleteList(list);
}

TEST_P(MountPathTable, DatabaseErrorIsReportedAndLogged) {
  // Without the table the statement itself fails, which must stay distinct both from success, 0,
  // and from no row found, 100.
  db.exec("DROP TABLE MMMountPath");
  MMMountPathDB access(debug);
  mm::log::Capture capture;

  MMMountPath_t row;
  const int infoCode = access.getInfo(4, row);
  EXPECT_NE(infoCode, 0);
  EXPECT_NE(infoCode, 100);
  // This is compared before the next call on the same object, because getDBError describes the
  // latest operation.
  EXPECT_EQ(access.getDBError(), infoCode);
  EXPECT_NE(std::string(access.getErrorText()), "");

  MMMountPath_t* list = nullptr;
  int count = 0;
  const int listCode = access.getListForLibrary(3, list, count);
  EXPECT_NE(listCode, 0);
  EXPECT_NE(listCode, 100);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0);
  // One capture serves both calls, and the method name in the message tells them apart. At least
  // one line is required, so further error lines do no harm.
  EXPECT_GE(capture.count(mm::log::Level::Error, "MMMountPathDB::getInfo"), 1);
  EXPECT_GE(capture.count(mm::log::Level::Error, "MMMountPathDB::getListForLibrary"), 1);
}

// Each TEST_P above runs twice, once per value of the switch, while the two MountPathRow tests run
// once. The value 1 is also the one TearDown restores.
INSTANTIATE_TEST_SUITE_P(Bases, MountPathTable, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("NewBase") : std::string("OldBase");
                         });

}  // namespace
