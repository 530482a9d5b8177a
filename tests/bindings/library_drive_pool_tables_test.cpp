// The library, drive and master drive pool bindings read rows the way their
// callers select them: one row by id, and the master drive pools of a
// library in MasterPoolId order, on both database bases.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Db/Tbl/MMDrive.h"
#include "Db/Tbl/MMDriveType.h"
#include "Db/Tbl/MMLibrary.h"
#include "Db/Tbl/MMLibraryType.h"
#include "Db/Tbl/MMMasterPool.h"
#include "platform/db/DBtable.h"
#include "support/TestDb.h"

namespace {

using mm::db::SqlValue;

// Converting to int64_t gives a small literal such as 7 and a wide one such as 1LL << 40 the same
// SqlValue type.
SqlValue num(long long value) { return SqlValue(int64_t{value}); }
// The argument must not be null, because a std::string is built from it.
SqlValue text(const char* value) { return SqlValue(std::string(value)); }

// The parameter selects the database base through a process-wide static. SetUp sets it after db
// has been constructed and before the test body creates its binding objects. TearDown restores 1
// for whatever runs next.
class LibraryDrivePoolTables : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { DBtable::b_newDBBase = GetParam(); }
  void TearDown() override { DBtable::b_newDBBase = 1; }

  // The tests insert straight away, so the tables must exist once this object is constructed.
  mm::test::TestDb db;
};

TEST_P(LibraryDrivePoolTables, LibraryAndItsTypeById) {
  db.insert("MMLibraryType", {{"LibraryTypeId", num(7)},
                              {"LibraryTypeName", text("Tape library")},
                              {"HardErrsLifeTimeThreshold", num(40)}});
  // Two values probe the field sizes: 1LL << 40 needs a 64-bit integer, and the 26-letter vendor
  // is longer than its field. LibSvrConfig is left out on purpose to see how an unset text is
  // read.
  db.insert("MMLibrary", {{"LibraryId", num(3)},
                          {"LibraryName", text("lib3")},
                          {"AliasName", text("Tape library 3")},
                          {"LibraryTypeId", num(7)},
                          {"LibraryInstallTime", num(1LL << 40)},
                          {"Descript", text("first floor")},
                          {"OutOfSpaceAlertInDays", num(9)},
                          {"LibraryVendor", text("ABCDEFGHIJKLMNOPQRSTUVWXYZ")}});
  db.insert("MMLibrary", {{"LibraryId", num(4)}, {"LibraryName", text("lib4")}});

  MMLibrary library(nullptr);
  ASSERT_EQ(library.setWhere("LibraryId = %d", 3), 0);
  ASSERT_EQ(getOneRow(&library, false, -1, 0), 0);
  // This reference points into the buffer owned by library, so library must stay alive and must
  // not be read again while row is in use.
  const MMLibrary_t& row = *library.getDataPtr();
  EXPECT_EQ(row.LibraryId, 3);
  EXPECT_STREQ(row.LibraryName, "lib3");
  EXPECT_STREQ(row.AliasName, "Tape library 3");
  EXPECT_EQ(row.LibraryInstallTime, 1LL << 40);
  EXPECT_STREQ(row.Descript, "first floor");
  // An unset text of this kind comes back as a null pointer, not as an empty string, so a caller
  // has to check it before using it.
  EXPECT_EQ(row.LibSvrConfig, nullptr);
  EXPECT_EQ(row.OutOfSpaceAlertInDays, 9);
  EXPECT_STREQ(row.LibraryVendor, "ABCDEFGHIJKLMNOP");  // 17 bytes: 16 characters and the NUL

  MMLibraryType type(nullptr);
  // The type is found through the id just read from the library row, which makes this a two-step
  // lookup: library 3 leads to type 7.
  ASSERT_EQ(type.setWhere("LibraryTypeId = %d", row.LibraryTypeId), 0);
  ASSERT_EQ(getOneRow(&type, false, -1, 0), 0);
  EXPECT_STREQ(type.getDataPtr()->LibraryTypeName, "Tape library");
  EXPECT_EQ(type.getDataPtr()->HardErrsLifeTimeThreshold, 40);

  MMLibrary missing(nullptr);
  ASSERT_EQ(missing.setWhere("LibraryId = %d", 5), 0);
  // A result of 100 means that the where clause is valid but matches no row. It is distinct from 0
  // for a row found.
  EXPECT_EQ(getOneRow(&missing, false, -1, 0), 100);
}

TEST_P(LibraryDrivePoolTables, DriveAndItsTypeById) {
  // 300.5 is exact in binary floating point, so storing it as a double and reading it into a float
  // loses nothing.
  db.insert("MMDriveType", {{"DriveTypeId", num(2)},
                            {"DriveTypeName", text("LTO-9")},
                            {"RatedThroughputInMBPerSec", SqlValue(300.5)},
                            {"DefaultMediaTypeId", num(8)}});
  db.insert("MMDrive", {{"DriveId", num(11)},
                        {"DriveName", text("drv11")},
                        {"AliasName", text("Drive 1")},
                        {"DriveTypeId", num(2)},
                        {"LastUseTime", num(1LL << 35)},
                        {"Descript", text("bay 1")},
                        {"LSCTName", text("cs1")},
                        {"LSResStr", text("ok")}});

  MMDrive drive(nullptr);
  ASSERT_EQ(drive.setWhere("DriveId = %d", 11), 0);
  ASSERT_EQ(getOneRow(&drive, false, -1, 0), 0);
  const MMDrive_t& row = *drive.getDataPtr();
  EXPECT_STREQ(row.AliasName, "Drive 1");
  EXPECT_STREQ(row.DriveName, "drv11");
  EXPECT_EQ(row.LastUseTime, 1LL << 35);
  EXPECT_STREQ(row.Descript, "bay 1");
  EXPECT_STREQ(row.LSCTName, "cs1");
  EXPECT_STREQ(row.LSResStr, "ok");

  MMDriveType type(nullptr);
  // As with the library, the second query takes its key from the first row: drive 11 leads to type
  // 2.
  ASSERT_EQ(type.setWhere("DriveTypeId = %d", row.DriveTypeId), 0);
  ASSERT_EQ(getOneRow(&type, false, -1, 0), 0);
  EXPECT_STREQ(type.getDataPtr()->DriveTypeName, "LTO-9");
  EXPECT_FLOAT_EQ(type.getDataPtr()->RatedThroughputInMBPerSec, 300.5f);
  EXPECT_EQ(type.getDataPtr()->DefaultMediaTypeId, 8);
}

// A library with several master drive pools gives the lowest MasterPoolId
// first, whatever order the rows were written in.
TEST_P(LibraryDrivePoolTables, PoolsOfALibraryComeInMasterPoolIdOrder) {
  // The order 9, 4, 6 is neither ascending nor descending, so a read in insertion order or its
  // reverse would fail. DriveTypeId is ten times the id, which ties the other columns to the right
  // row.
  for (int id : {9, 4, 6}) {
    db.insert("MMMasterPool", {{"MasterPoolId", num(id)},
                               {"MasterPoolName", text(("pool" + std::to_string(id)).c_str())},
                               {"LibraryId", num(3)},
                               {"DriveTypeId", num(id * 10)}});
  }
  // Pool 2 has the lowest id of all but belongs to library 5, so it would come first if the where
  // clause were ignored.
  db.insert("MMMasterPool", {{"MasterPoolId", num(2)}, {"LibraryId", num(5)}});

  MMMasterPool first(nullptr);
  ASSERT_EQ(first.setWhere("LibraryId = %d", 3), 0);
  // No order is requested here. Among 9, 4 and 6 the binding's own order must make 4 the row
  // returned, with DriveTypeId 40.
  ASSERT_EQ(getOneRow(&first, false, -1, 0), 0);
  EXPECT_EQ(first.getDataPtr()->MasterPoolId, 4);
  EXPECT_STREQ(first.getDataPtr()->MasterPoolName, "pool4");
  EXPECT_EQ(first.getDataPtr()->DriveTypeId, 40);
  EXPECT_EQ(first.getDataPtr()->Descript, nullptr);

  MMMasterPool all(nullptr);
  ASSERT_EQ(all.setWhere("LibraryId = %d", 3), 0);
  std::vector<int> ids;
  // The state starts at 0 and carries the position between calls. The loop stops on any non-zero
  // code, so an error would show up as a list that is too short.
  int state = 0;
  while (getNextRow(&all, &state, -1, 0) == 0) ids.push_back(all.getDataPtr()->MasterPoolId);
  EXPECT_EQ(ids, (std::vector<int>{4, 6, 9}));
}

// The suite runs once per base, and the names make a failure tell which base it came from.
INSTANTIATE_TEST_SUITE_P(Bases, LibraryDrivePoolTables, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("NewBase") : std::string("OldBase");
                         });

}  // namespace
