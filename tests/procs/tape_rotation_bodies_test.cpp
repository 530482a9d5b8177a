// The SQLite bodies of the tape rotation procedure and query, run through
// their bindings: libraries of types 1, 2 and 3 with spare groups, media at
// several locations, bays with slots, and stand-alone drives holding media.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Db/Cursor/MMS2GetLibListForEZTapeRotate.h"
#include "Db/Proc/MMS2GetStdAlnDrivesListForEZTapeRotate.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;

// Fills the library, medium, spare group, bay and drive tables with small sets of rows, then
// checks exactly what the two bindings read back. Each test inserts its rows first, then makes a
// binding object, gives it its input with setValues and walks it with readRows, which turns each
// row into a text or an id. Results are compared as vectors, so the order of the rows counts as
// much as their content. Two of the tests repeat the walk under both BaseScope settings and expect
// the same rows from each.
class TapeRotationBodies : public mm::test::DbTest {
 protected:
  // DriveCount is ten times the id, so the drives figure comes from this column and not from drive
  // rows: library 4 reads 40 in a test that inserts no drive.
  void addLibrary(int id, int type, const char* alias) {
    db.insert("MMLibrary", {{"LibraryId", id}, {"LibraryName", "lib" + std::to_string(id)}, {"AliasName", alias},
                            {"LibraryTypeId", type}, {"DriveCount", id * 10}});
  }
  // Library and spare group are set independently, so a medium can name a group that belongs to
  // another library, as medium 106 does.
  void addMedium(int id, int library, int spareGroup, int location, int grouped) {
    db.insert("MMMedia", {{"MediaId", id}, {"BarCode", "BC" + std::to_string(id)}, {"LibraryId", library},
                          {"SpareGroupId", spareGroup}, {"MediaLocation", location}, {"IsInMediaGroup", grouped}});
  }
  void addSpareGroup(int id, int library, int type, int lowWaterMark) {
    db.insert("MMSpareGroup", {{"SpareGroupId", id}, {"LibraryId", library}, {"SpareGroupType", type},
                               {"LowWaterMark", lowWaterMark}});
  }
  // Slot ids are the bay id times 100 plus k: bay 1 with three slots gets 100 to 102, bay 2 starts
  // at 200. They stay distinct up to 100 slots a bay.
  void addBay(int id, int library, int slots) {
    db.insert("MMBay", {{"BayId", id}, {"LibraryId", library}});
    for (int k = 0; k < slots; ++k) db.insert("MMSlot", {{"SlotId", id * 100 + k}, {"BayId", id}});
  }
};

// For library 1 the spares are 101 and 102, the tapes are 101, 102, 103, 104 and 106, and bays 1
// and 2 give 3 + 1 = 4 slots. A spare here is ungrouped, at location 1 or 2, and in a type-2 group
// of its own library.
TEST_F(TapeRotationBodies, LibraryListCountsSparesSlotsAndTapes) {
  addLibrary(1, 1, "Tape one");
  addLibrary(2, 2, "Tape two");
  addLibrary(3, 3, "Disk three");  // type 3: not listed
  addLibrary(0, 1, "Zero");        // id 0: not listed
  addLibrary(4, 1, "Empty four");  // no type-2 spare group, no bay, no media
  db.exec("UPDATE MMLibrary SET Descript = 'rotating', LibraryAttribute = 9 WHERE LibraryId = 1");
  // Two type-2 groups in library 1: the lower id gives the mark.
  addSpareGroup(11, 1, 2, 9);
  // Inserted after group 11, so a choice by order of insertion would show the mark 9 instead of 5.
  addSpareGroup(10, 1, 2, 5);
  addSpareGroup(12, 1, 1, 7);
  addSpareGroup(20, 2, 2, 3);
  addMedium(101, 1, 10, 1, 0);  // spare, tape
  addMedium(102, 1, 11, 2, 0);  // spare, tape
  addMedium(103, 1, 10, 1, 1);  // in a media group: tape only
  addMedium(104, 1, 12, 1, 0);  // spare group of type 1: tape only
  addMedium(105, 1, 10, 3, 0);  // location 3: neither
  // It must not raise the spares of library 2 either, which stay at 1 from medium 201.
  addMedium(106, 1, 20, 1, 0);  // another library's type-2 group: tape only
  addMedium(201, 2, 20, 1, 0);  // spare, tape
  addBay(1, 1, 3);
  addBay(2, 1, 1);
  // A bay without slots: library 2 must still be listed, with 0 slots.
  addBay(3, 2, 0);
  addBay(4, 3, 2);
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetLibListForEZTapeRotate list(nullptr);
    list.setIsolationType(4);
    list.setValues(2);
    std::vector<bool> markIsNull;
    // The indicator is read inside the callback, while its row is the current one. The text alone
    // cannot tell a NULL mark from a zero, since both print as "mark 0".
    const auto rows = readRows(list, [&](const MMS2GetLibListForEZTapeRotate_t& r) {
      if (newBase) markIsNull.push_back(list.connObject()->indicators()[11] == -1);
      // The description can be a null pointer, which must not be appended to a std::string, so it
      // is replaced by the word "null".
      return std::to_string(r.o_libraryId) + " type " + std::to_string(r.o_libraryTypeId) + " spares " +
             std::to_string(r.o_numSpares) + " mark " + std::to_string(r.o_DefSGlowWaterMark) + " slots " +
             std::to_string(r.o_numTotalSlots) + " tapes " + std::to_string(r.o_numTapes) + " drives " +
             std::to_string(r.o_DriveCount) + " " + r.o_libraryName + " [" +
             (r.o_description ? r.o_description : "null") + "]";
    });
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "1 type 1 spares 2 mark 5 slots 4 tapes 5 drives 10 Tape one [rotating]",
                        "2 type 2 spares 1 mark 3 slots 0 tapes 1 drives 20 Tape two [null]",
                        "4 type 1 spares 0 mark 0 slots 0 tapes 0 drives 40 Empty four [null]",
                    }));
    if (newBase) {
      // Library 4 has no type-2 spare group: the mark is NULL, not 0.
      EXPECT_EQ(markIsNull, (std::vector<bool>{false, false, true}));
    }
  }
}

// The one library has type 2, yet it is listed for 0 and -7 as well as for 2, so the input does
// not act as a type filter.
TEST_F(TapeRotationBodies, LibraryListIgnoresItsInput) {
  addLibrary(1, 2, "Tape one");
  for (int input : {2, 0, -7}) {
    MMS2GetLibListForEZTapeRotate list(nullptr);
    list.setValues(input);
    EXPECT_EQ(readRows(list, [](const MMS2GetLibListForEZTapeRotate_t& r) { return r.o_libraryId; }),
              std::vector<int>{1})
        << input;
  }
}

// A drive reaches its library through its master pool, and the input selects the library type.
// Drive 6 comes last although its id is below 7 and 9, because library 2 sorts before library 5.
TEST_F(TapeRotationBodies, StandAloneDrivesComeByLibraryThenDriveWithTheirMedium) {
  addLibrary(2, 2, "Stand-alone two");
  addLibrary(5, 2, "Stand-alone five");
  addLibrary(1, 1, "Tape one");
  db.insert("MMMasterPool", {{"MasterPoolId", 21}, {"LibraryId", 2}});
  db.insert("MMMasterPool", {{"MasterPoolId", 51}, {"LibraryId", 5}});
  db.insert("MMMasterPool", {{"MasterPoolId", 11}, {"LibraryId", 1}});
  db.insert("MMMedia", {{"MediaId", 70}, {"BarCode", "SA0001"}, {"Attributes", 0x4000000}, {"MediaFlags", 1}});
  db.insert("MMVolume", {{"VolumeId", 700}, {"MediaId", 70}, {"VolumeFlags", 7}, {"VolumeState", 3}});
  const auto drive = [&](int id, int masterPool, int media, int volume, int occupied) {
    db.insert("MMDrive", {{"DriveId", id}, {"AliasName", "drive " + std::to_string(id)}, {"MasterPoolId", masterPool},
                          {"MediaId", media}, {"VolumeId", volume}, {"DriveOccupied", occupied}});
  };
  // The drives go in out of order, so the expected order has to come from the query. Only this one
  // has both a medium row and a volume row; the others must still appear, with empty or zero
  // fields for what is absent.
  drive(7, 21, 70, 700, 1);
  drive(5, 21, 0, 0, 0);
  drive(6, 51, 0, 0, 1);   // holds a medium the system does not know
  // The row keeps the id 71 from the drive itself, while bar code, attributes and flags come back
  // empty or zero.
  drive(9, 21, 71, 0, 1);  // names a medium without a row
  drive(8, 11, 0, 0, 0);   // in a library of type 1
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetStdAlnDrivesListForEZTapeRotate list(nullptr);
    list.setIsolationType(4);
    list.setValues(2);
    const auto rows = readRows(list, [](const MMS2GetStdAlnDrivesListForEZTapeRotate_t& r) {
      return std::to_string(r.o_LibraryId) + "/" + std::to_string(r.o_DriveId) + " " + r.o_AliasName + " media " +
             std::to_string(r.o_MediaId) + " [" + r.o_BarCode + "] attr " + std::to_string(r.o_MediaAttributes) +
             " flags " + std::to_string(r.o_MediaFlags) + " volume " + std::to_string(r.o_VolumeId) + " flags " +
             std::to_string(r.o_VolumeFlags) + " state " + std::to_string(r.o_VolumeState) + " occupied " +
             std::to_string(r.o_DriveOccupied) + " " + r.o_LibAliasName + " type " +
             std::to_string(r.o_LibraryTypeId);
    });
    EXPECT_EQ(rows,
              (std::vector<std::string>{
                  "2/5 drive 5 media 0 [] attr 0 flags 0 volume 0 flags 0 state 0 occupied 0 Stand-alone two type 2",
                  "2/7 drive 7 media 70 [SA0001] attr 67108864 flags 1 volume 700 flags 7 state 3 occupied 1 "
                  "Stand-alone two type 2",
                  "2/9 drive 9 media 71 [] attr 0 flags 0 volume 0 flags 0 state 0 occupied 1 Stand-alone two type 2",
                  "5/6 drive 6 media 0 [] attr 0 flags 0 volume 0 flags 0 state 0 occupied 1 Stand-alone five type 2",
              }));
  }
  // Type 1 selects drive 8 alone, which shows that its absence above was due to the input.
  MMS2GetStdAlnDrivesListForEZTapeRotate typeOne(nullptr);
  typeOne.setValues(1);
  EXPECT_EQ(readRows(typeOne, [](const MMS2GetStdAlnDrivesListForEZTapeRotate_t& r) { return r.o_DriveId; }),
            std::vector<int>{8});
}

}  // namespace
