// The SQLite bodies of the drive pool and master drive pool procedures and
// queries, run through their bindings over one small configuration: two
// libraries with three master pools, four drive pools on two media agents
// (one pool with an NDMP host), four drives with their controllers, and the
// media types and recording formats of two drive types.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Db/Cursor/MMS2GetMasterPoolInfo.h"
#include "Db/Cursor/getDrivePoolListForLib.h"
#include "Db/Proc/MMS2GetDrivePoolInfo.h"
#include "Db/Proc/MMS2GetDrivePoolList.h"
#include "Db/Proc/MMS2GetDrivePoolMAsForLibrary.h"
#include "Db/Proc/MMS2GetDrivePoolMediaTypes.h"
#include "Db/Proc/MMS2GetDrivePoolRecFormats.h"
#include "Db/Proc/MMS2getMasterPoolListForLib.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;
using Ids = std::vector<int>;

constexpr int kLibA = 1;     // type 1, barcode reader; master pools 11 and 12
constexpr int kLibB = 2;     // type 2; master pool 21
constexpr int kLibNone = 3;  // no master pool
constexpr int kMA1 = 10;
constexpr int kMA2 = 20;
constexpr int kFiler = 30;   // NDMP host of pool 111

// The rows form a chain: a library owns master pools, a master pool owns drive pools and drives,
// and a controller ties a drive to a host and a drive pool. The tests below take their expected
// counts from these rows, so an added pool, drive or controller can change several of them at
// once.
class PoolBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    // Name and display name differ, so a test can tell which of the two a body returns. The
    // release id is set for this client alone.
    db.insert("APP_Client", {{"id", kMA1}, {"name", "ma1"}, {"displayName", "Media Agent 1"}, {"releaseId", 16}});
    db.insert("APP_Client", {{"id", kMA2}, {"name", "ma2"}, {"displayName", "Media Agent 2"}});
    db.insert("APP_Client", {{"id", kFiler}, {"name", "filer"}, {"displayName", "Filer"}});
    // Library A has an alias and a barcode reader, and both show up in the drive pool results;
    // library B sets neither.
    db.insert("MMLibrary", {{"LibraryId", kLibA}, {"LibraryName", "libA"}, {"AliasName", "Library A"},
                            {"LibraryTypeId", 1}, {"BarCodeReaderPresent", 1}});
    db.insert("MMLibrary", {{"LibraryId", kLibB}, {"LibraryName", "libB"}, {"LibraryTypeId", 2}});
    db.insert("MMLibrary", {{"LibraryId", kLibNone}, {"LibraryName", "libC"}, {"LibraryTypeId", 1}});
    // The stored TotalDrives of 6 and ReservedDrives of 5 match neither the three drives of this
    // master pool nor its reservations, which shows whether a body reads the column or counts
    // rows.
    db.insert("MMMasterPool", {{"MasterPoolId", 11}, {"MasterPoolName", "master 11"}, {"LibraryId", kLibA},
                               {"TotalDrives", 6}, {"MaxSwitchForHost", 3}, {"MasterPoolSoftState", 1},
                               {"MasterPoolEnabled", 1}, {"ReservedDrives", 5}, {"Descript", "tape pool"}});
    // No description is stored here; the master pool test expects a null pointer for it.
    db.insert("MMMasterPool", {{"MasterPoolId", 12}, {"MasterPoolName", "master 12"}, {"LibraryId", kLibA}});
    db.insert("MMMasterPool", {{"MasterPoolId", 21}, {"MasterPoolName", "master 21"}, {"LibraryId", kLibB}});
    // The sole pool with an NDMP host; the 0 passed for the others must give an empty host name
    // and not drop the pool.
    addPool(111, 11, kMA1, kFiler);
    addPool(112, 11, kMA2, 0);
    addPool(121, 12, kMA1, 0);
    addPool(211, 21, kMA2, 0);
    // Only pool 111 gets these values, so pool 112 shows the defaults of the same columns as 0.
    db.exec("UPDATE MMDrivePool SET DrivePoolType = 3, MaxDrivesToSwitch = 2, CostCategoryId = 5, "
            "DrivePoolSoftState = 1, DrivePoolEnabled = 1, Descript = 'first pool' WHERE DrivePoolId = 111");

    // Drive types 7 and 8; in master pool 11 drive 1 is good, drive 2 needs
    // cleaning and drive 3 is not ready; drive 4 is good in master pool 12.
    addDrive(1, 11, 7, 1, 0);
    addDrive(2, 11, 7, 1, 1);
    addDrive(3, 11, 8, 2, 0);
    addDrive(4, 12, 7, 1, 0);
    addController(1, 1, kMA1, 111);
    addController(2, 1, kMA2, 111);  // a second host of drive 1 in the same pool
    addController(3, 2, kMA1, 111);
    // Drive 3 is the only drive of pool 112, so that pool sees drive type 8 and nothing of type 7.
    addController(4, 3, kMA2, 112);
    addController(5, 4, kMA1, 121);

    db.insert("MMMediaType", {{"MediaTypeId", 1}, {"MediaTypeName", "LTO7"}, {"IsWormMedia", 0}});
    db.insert("MMMediaType", {{"MediaTypeId", 2}, {"MediaTypeName", "LTO7 WORM"}, {"IsWormMedia", 1}});
    db.insert("MMMediaType", {{"MediaTypeId", 3}, {"MediaTypeName", "DLT"}, {"IsWormMedia", 0}});
    db.insert("MMRecordingFormats", {{"RecordingFormatId", 1}, {"RecordingFormatName", "LTO7 format"}});
    db.insert("MMRecordingFormats", {{"RecordingFormatId", 2}, {"RecordingFormatName", "LTO6 format"}});
    db.insert("MMRecordingFormats", {{"RecordingFormatId", 3}, {"RecordingFormatName", "DLT format"}});
    // Drive type 7 is linked three times: format 1 with media types 1 and 2, format 2 with media
    // type 1. A join over these rows meets format 1 and media type 1 twice each, which the test of
    // media types and formats relies on.
    for (const auto& [format, mediaType, driveType] :
         {std::tuple{1, 1, 7}, std::tuple{1, 2, 7}, std::tuple{2, 1, 7}, std::tuple{3, 3, 8}}) {
      db.insert("MMRecFmtMedTyp", {{"RecordingFormatId", format}, {"MediaTypeId", mediaType}, {"DriveTypeId", driveType}});
    }
  }

  // Leaves type, states and description unset; SetUp updates them afterwards for pool 111.
  void addPool(int id, int masterPool, int client, int ndmpHost) {
    db.insert("MMDrivePool", {{"DrivePoolId", id}, {"DrivePoolName", "pool " + std::to_string(id)},
                              {"MasterPoolId", masterPool}, {"ClientId", client}, {"NDMPHostId", ndmpHost}});
  }
  // The drive is enabled and not broken in each case, so whether it counts as good depends on the
  // soft state being 1 and cleaning being 0.
  void addDrive(int id, int masterPool, int driveType, int softState, int cleaning) {
    db.insert("MMDrive", {{"DriveId", id}, {"MasterPoolId", masterPool}, {"DriveTypeId", driveType},
                          {"DriveSoftState", softState}, {"DriveEnabled", 1}, {"DriveBroken", 0},
                          {"CleaningRequired", cleaning}});
  }
  // One drive may have several controllers, even in the same pool, so counting controllers is not
  // counting drives.
  void addController(int id, int drive, int client, int pool) {
    db.insert("MMDriveController", {{"DriveControllerId", id}, {"DriveId", drive}, {"ClientId", client},
                                    {"DrivePoolId", pool}});
  }
};

// Keeps the order in which the rows arrive, so the comparisons check order as well as content.
Ids poolIds(MMS2GetDrivePoolList& list) {
  return readRows(list, [](const MMS2GetDrivePoolList_t& r) { return r.o_drivePoolId; });
}

// The three inputs narrow the list together, and 0 for library or media agent leaves that one out.
TEST_F(PoolBodies, DrivePoolListKeepsThePoolsOfTheMasterPoolAndZeroRestrictsNothing) {
  struct Case {
    int library, masterPool, mediaAgent;
    Ids pools;
  };
  // Two empty results come from inputs that each exist but don't belong together: master pool 11
  // is not in library B, and the one pool of master pool 21 is on the second media agent, not the
  // first.
  const Case cases[] = {
      {0, 11, 0, {111, 112}},  {kLibA, 11, 0, {111, 112}}, {kLibB, 11, 0, {}},      {0, 11, kMA2, {112}},
      {kLibA, 11, kMA1, {111}}, {0, 12, 0, {121}},          {0, 21, kMA1, {}},       {0, 99, 0, {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      // Adds the inputs and the base to a failure message, as the loop would otherwise hide which
      // case failed.
      SCOPED_TRACE(std::to_string(c.library) + "," + std::to_string(c.masterPool) + "," +
                   std::to_string(c.mediaAgent) + (newBase ? " (new base)" : " (old base)"));
      MMS2GetDrivePoolList list(nullptr);
      list.setIsolationType(4);
      list.setValues(c.library, c.masterPool, c.mediaAgent);
      EXPECT_EQ(poolIds(list), c.pools);
    }
  }
}

TEST_F(PoolBodies, DrivePoolListGivesEachPoolsMediaAgentNdmpHostAndDistinctDrives) {
  MMS2GetDrivePoolList list(nullptr);
  list.setValues(0, 11, 0);
  const auto rows = readRows(list, [](const MMS2GetDrivePoolList_t& r) {
    // Soft state and enabled are printed side by side, so "11" means both are 1 and not the number
    // eleven.
    return std::string(r.o_drivePoolName) + "|" + std::to_string(r.o_drivePoolType) + "|" +
           std::to_string(r.o_softState) + std::to_string(r.o_enabled) + "|" + std::to_string(r.o_hostClientId) +
           " " + r.o_hostName + " " + r.o_hostClientName + "|" + std::to_string(r.o_NDMPHostId) + " " +
           r.o_NDMPHostName + "|" + std::to_string(r.o_totalDrives);
  });
  // Pool 111 has controllers 1, 2 and 3, but they reach only drives 1 and 2, hence 2. Its host
  // stays ma1 although controller 2 belongs to ma2: the host is that of the pool. Pool 112 has no
  // NDMP host, so id 0 and an empty name are expected.
  EXPECT_EQ(rows, (std::vector<std::string>{"pool 111|3|11|10 ma1 Media Agent 1|30 filer|2",
                                            "pool 112|0|00|20 ma2 Media Agent 2|0 |1"}));
}

TEST_F(PoolBodies, DrivePoolInfoIsOneRowPerExistingPool) {
  // Master pool 0 does not exist, so the joins to master pool and library find nothing. Inserted
  // before the loop, because both passes read the same row.
  db.insert("MMDrivePool", {{"DrivePoolId", 300}, {"DrivePoolName", "orphan"}, {"MasterPoolId", 0}});
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetDrivePoolInfo info(nullptr);
    info.setIsolationType(4);
    info.setValues(111);
    ASSERT_EQ(getOneRow(&info, false, -1, 0), 0) << info.getErrorStr(-1);
    // Refers to the row inside info, so info must outlive these checks; the later reads use
    // objects of their own.
    const MMS2GetDrivePoolInfo_t& r = *info.getDataPtr();
    EXPECT_EQ(r.o_libraryId, kLibA);
    EXPECT_STREQ(r.o_libraryName, "libA");
    EXPECT_STREQ(r.o_libraryAliasName, "Library A");
    EXPECT_STREQ(r.o_drivePoolName, "pool 111");
    EXPECT_EQ(r.o_drivePoolType, 3);
    EXPECT_EQ(r.o_maxDrivesToSwitch, 2);
    EXPECT_EQ(r.o_totalDrives, 2);  // drive 1 through two hosts counts once
    EXPECT_EQ(r.o_hostClientId, kMA1);
    EXPECT_STREQ(r.o_hostClientName, "Media Agent 1");
    EXPECT_STREQ(r.o_hostName, "ma1");
    EXPECT_EQ(r.o_hostClientReleaseId, 16);
    EXPECT_EQ(r.o_libraryType, 1);
    EXPECT_EQ(r.o_BarCodeReaderPresent, 1);
    EXPECT_EQ(r.o_costCategoryId, 5);
    // The pool has cost category 5, but the test stores no cost for it, and the cost must then
    // read as 0.
    EXPECT_EQ(r.o_UnitCost, 0);
    EXPECT_EQ(r.o_ndmpHostClientId, kFiler);
    EXPECT_STREQ(r.o_ndmpHostName, "filer");
    EXPECT_STREQ(r.o_DrivePoolDescription, "first pool");

    MMS2GetDrivePoolInfo orphan(nullptr);
    orphan.setValues(300);
    ASSERT_EQ(getOneRow(&orphan, false, -1, 0), 0);
    // A pool without a library still gives its row, with library id 0 and no drives; only an
    // unknown pool id gives 100.
    EXPECT_EQ(orphan.getDataPtr()->o_libraryId, 0);
    EXPECT_STREQ(orphan.getDataPtr()->o_drivePoolName, "orphan");
    EXPECT_EQ(orphan.getDataPtr()->o_totalDrives, 0);

    MMS2GetDrivePoolInfo unknown(nullptr);
    unknown.setValues(999);
    // 100 is the code for no row, as opposed to the 0 of a row with empty fields above.
    EXPECT_EQ(getOneRow(&unknown, false, -1, 0), 100);
  }
}

TEST_F(PoolBodies, MediaTypesAndFormatsAreThoseOfThePoolsDriveTypesOnceEach) {
  db.insert("MMDrivePool", {{"DrivePoolId", 400}, {"MasterPoolId", 21}, {"ClientId", kMA2}});  // no drive
  struct Case {
    int pool;
    std::vector<std::string> mediaTypes;  // id name worm
    std::vector<std::string> formats;     // id name client barcode-reader
  };
  // Pool 111 has two drives of type 7, and that type has three format links; without duplicates
  // this leaves media types 1 and 2 and formats 1 and 2. The 10 and 1 after a format are the
  // pool's client and its library's barcode reader. Pool 400 exists without drives and pool 999
  // does not exist: both give no rows.
  const Case cases[] = {
      {111, {"1 LTO7 0", "2 LTO7 WORM 1"}, {"1 LTO7 format 10 1", "2 LTO6 format 10 1"}},
      {112, {"3 DLT 0"}, {"3 DLT format 20 1"}},
      {400, {}, {}},
      {999, {}, {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE("pool " + std::to_string(c.pool) + (newBase ? " (new base)" : " (old base)"));
      MMS2GetDrivePoolMediaTypes types(nullptr);
      types.setValues(c.pool);
      EXPECT_EQ(readRows(types,
                         [](const MMS2GetDrivePoolMediaTypes_t& r) {
                           return std::to_string(r.mediaTypeId) + " " + r.mediaTypeName + " " +
                                  std::to_string(r.isWormMedia);
                         }),
                c.mediaTypes);
      MMS2GetDrivePoolRecFormats formats(nullptr);
      formats.setValues(c.pool);
      EXPECT_EQ(readRows(formats,
                         [](const MMS2GetDrivePoolRecFormats_t& r) {
                           return std::to_string(r.recFormatId) + " " + r.recFormatName + " " +
                                  std::to_string(r.ClientId) + " " + std::to_string(r.BarcodeReaderPresent);
                         }),
                c.formats);
    }
  }
}

// The agents are found through library, master pool and drive pool. Library B shows that no drive
// is needed: pool 211 has no controller and its agent is still listed.
TEST_F(PoolBodies, MediaAgentsOfALibraryComeOnceEach) {
  const std::pair<int, std::vector<std::string>> cases[] = {
      {kLibA, {"10 ma1", "20 ma2"}},  // ma1 has two pools in library A
      {kLibB, {"20 ma2"}},
      {kLibNone, {}},
  };
  for (const auto& [library, agents] : cases) {
    MMS2GetDrivePoolMAsForLibrary list(nullptr);
    list.setValues(library);
    EXPECT_EQ(readRows(list, [](const MMS2GetDrivePoolMAsForLibrary_t& r) {
                return std::to_string(r.hostClientId) + " " + r.hostName;
              }),
              agents)
        << "library " << library;
  }
}

// The media agent chooses which master pools are listed, but does not reduce their host count.
TEST_F(PoolBodies, MasterPoolsOfALibraryWithTheirHostCounts) {
  struct Case {
    int mediaAgent, library;
    std::vector<std::string> rows;  // id name hosts
  };
  // Master pool 11 shows 2 hosts even when asked for one agent, as its pools 111 and 112 are on
  // different ones. Master pool 21 has no controllers and still shows 1, so the count comes from
  // the drive pools.
  const Case cases[] = {
      {0, kLibA, {"11 master 11 2", "12 master 12 1"}},
      {kMA1, kLibA, {"11 master 11 2", "12 master 12 1"}},
      {kMA2, kLibA, {"11 master 11 2"}},
      {0, kLibB, {"21 master 21 1"}},
      {kMA1, kLibB, {}},
      {0, kLibNone, {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.mediaAgent) + "," + std::to_string(c.library));
      MMS2getMasterPoolListForLib list(nullptr);
      list.setValues(c.mediaAgent, c.library);
      EXPECT_EQ(readRows(list,
                         [](const MMS2getMasterPoolListForLib_t& r) {
                           return std::to_string(r.o_masterPoolId) + " " + r.o_masterPoolName + " " +
                                  std::to_string(r.o_numHosts);
                         }),
                c.rows);
    }
  }
}

TEST_F(PoolBodies, DrivePoolsOfALibraryAreThoseOfItsMasterPools) {
  const std::pair<int, std::vector<std::string>> cases[] = {
      {kLibA, {"111 pool 111", "112 pool 112", "121 pool 121"}},
      {kLibB, {"211 pool 211"}},
      {kLibNone, {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const auto& [library, pools] : cases) {
      GetDrivePoolListForLib list(nullptr);
      list.setValues(library);
      EXPECT_EQ(readRows(list, [](const GetDrivePoolListForLib_t& r) { return std::to_string(r.id) + " " + r.name; }),
                pools)
          << "library " << library;
    }
  }
  // Outside the loop, so it runs on the base in force after the last scope has ended. A library
  // without pools gives 100 here and an empty list above.
  GetDrivePoolListForLib none(nullptr);
  none.setValues(kLibNone);
  EXPECT_EQ(getOneRow(&none, false, -1, 0), 100);
}

TEST_F(PoolBodies, MasterPoolInfoCountsReservationRowsAndGoodDrives) {
  const std::pair<int, int> reservations[] = {
      {1, 0}, {1, 0},  // one drive reserved twice: two rows
      {2, 1},          // interrupted
  };
  // Of these three rows two have no interrupted job, so 2 is expected: the rows are counted, not
  // the drives, and drive 1 counts twice.
  for (const auto& [drive, interrupted] : reservations) {
    db.insert("MMResource", {{"MasterPoolId", 11}, {"DriveId", drive}, {"HasJobInterrupted", interrupted}});
  }
  // Belongs to the other master pool and must not raise the count of 11.
  db.insert("MMResource", {{"MasterPoolId", 12}, {"DriveId", 4}, {"HasJobInterrupted", 0}});
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetMasterPoolInfo info(nullptr);
    info.setIsolationType(4);
    info.setValues(11);
    ASSERT_EQ(getOneRow(&info, false, -1, 0), 0) << info.getErrorStr(-1);
    const MMS2GetMasterPoolInfo_t& r = *info.getDataPtr();
    // This one is the stored column; a count of the drive rows would give 3.
    EXPECT_EQ(r.o_totalDrives, 6);
    EXPECT_EQ(r.o_reservedDrives, 2);  // not the stored ReservedDrives (5)
    EXPECT_EQ(r.o_goodDrives, 1);      // drive 1; not 2 (cleaning), 3 (soft state 2) or 4 (master pool 12)
    EXPECT_EQ(r.o_maxSwitchForHost, 3);
    EXPECT_EQ(r.o_softState, 1);
    EXPECT_EQ(r.o_enabled, 1);
    // The description is held by pointer, unlike the name fields, and is null when none is stored,
    // so a caller has to test it before use.
    ASSERT_NE(r.o_description, nullptr);
    EXPECT_STREQ(r.o_description, "tape pool");
    // A second read replaces the filled description; the row frees the last
    // one once when the object goes.
    info.setValues(11);
    ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
    EXPECT_STREQ(info.getDataPtr()->o_description, "tape pool");

    MMS2GetMasterPoolInfo other(nullptr);
    other.setValues(12);
    ASSERT_EQ(getOneRow(&other, false, -1, 0), 0);
    EXPECT_EQ(other.getDataPtr()->o_reservedDrives, 1);
    // Drive 4 alone: the good drives of master pool 11 must not leak into this count.
    EXPECT_EQ(other.getDataPtr()->o_goodDrives, 1);
    EXPECT_EQ(other.getDataPtr()->o_description, nullptr);  // no description stored

    MMS2GetMasterPoolInfo unknown(nullptr);
    unknown.setValues(99);
    EXPECT_EQ(getOneRow(&unknown, false, -1, 0), 100);
  }
}

}  // namespace
