// The SQLite bodies of the drive procedures and queries, run through their
// bindings on both database bases over a small fixture: two hosts, two drive
// pools, a drive in a library with base address 256 and a drive without a
// master pool; each case adds the controller rows it needs.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "Db/Cursor/MMS2GetDriveInfo.h"
#include "Db/Cursor/MMS2GetDriveRecFormats.h"
#include "Db/Proc/MMS2GetDriveControlProperties.h"
#include "Db/Proc/MMS2GetDriveListV2.h"
#include "Db/Proc/MMS2GetDrivePoolsForDrive.h"
#include "Db/Proc/MMS2GetDriveThroughPut.h"
#include "procs/BaseScope.h"
#include "support/TestDb.h"

namespace {

using mm::db::SqlValue;
using mm::test::BaseScope;

// The library link runs through the master pool: MMDrive.MasterPoolId 2 leads to MMMasterPool,
// whose LibraryId 1 leads to the library with base address 256. The drive tests rely on that whole
// chain being present for this drive.
constexpr int kDrive = 5;       // drive number 1 in the library with base address 256
constexpr int kLoneDrive = 6;   // no master pool
constexpr int kHostA = 10;
constexpr int kHostB = 20;
constexpr int kPoolA = 100;     // type 3, media agent host A
constexpr int kPoolB = 200;     // type 1, media agent host B

// Gives the tables of controllers a short way to put a null into SqlValue active, which has to
// stay distinct from the number 0: the drive information case with an unset flag expects a
// different result from the case with a 0 flag.
constexpr std::nullptr_t kNull = nullptr;

// Filled by position in the tests, so the order id, client, pool, active, scsi is part of its use;
// client and pool are both plain ints, and swapping them would still compile.
struct Controller {
  int id;
  int client;
  int pool;
  SqlValue active;  // kNull for a controller whose flag was never set
  const char* scsi;
};

// Googletest builds a new fixture object and runs SetUp before each test, so the tests start from
// these rows and add their own controllers. No controller is inserted here, which lets a test show
// what a drive without one gives.
class DriveBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    // The trailing blanks in this display name are deliberate. Drive information is expected to
    // return "Host A" without them, while the pools-for-drive procedure is expected to return
    // "Host A   " with them.
    db.insert("APP_Client", {{"id", kHostA}, {"name", "hostA"}, {"displayName", "Host A   "}});
    db.insert("APP_Client", {{"id", kHostB}, {"name", "hostB"}, {"displayName", "Host B"}});
    db.insert("MMDriveType", {{"DriveTypeId", 3}, {"DriveTypeName", "LTO6"}, {"CanBeCleaned", 1},
                              {"HardErrsLifeTimeThreshold", 50}, {"MtsUsedSinceCleanThreshold", 900},
                              {"RatedThroughputInMBPerSec", 160}});
    db.insert("MMLibrary", {{"LibraryId", 1}, {"BaseAddress", 256}});
    db.insert("MMMasterPool", {{"MasterPoolId", 2}, {"LibraryId", 1}});
    db.insert("MMMedia", {{"MediaId", 900}, {"BarCode", "BC0001"}});
    // The text values end in blanks so that the tests can tell trimmed columns from untrimmed
    // ones. The write rate of 80 and read rate of 0 give the throughput test one non-zero and one
    // zero side.
    db.insert("MMDrive", {{"DriveId", kDrive}, {"DriveTypeId", 3}, {"DriveNumber", 1}, {"MasterPoolId", 2},
                          {"AliasName", "tape0"}, {"SerialNumber", "SN123  "}, {"DriveVendor", "IBM   "},
                          {"DriveModel", "ULT3580  "}, {"FirmwareRevision", "H4T3 "}, {"ExternalGUID", "g-1 "},
                          {"NumHardErrsLifeTime", 7}, {"MinutesUsedSinceClean", 30}, {"Descript", "first drive"},
                          {"MediaId", 900}, {"WriteThrougputMBsec", 80}, {"ReadThrougputMBsec", 0}});
    // MasterPoolId 0 matches no row of MMMasterPool, so no library base address can be found. With
    // DriveNumber 4, a base address of 0 would still give 3, so the expected address of 0 shows
    // that the sum is not applied at all. MediaId 0 likewise matches no medium and leads to an
    // empty barcode.
    db.insert("MMDrive", {{"DriveId", kLoneDrive}, {"DriveTypeId", 3}, {"DriveNumber", 4}, {"MasterPoolId", 0},
                          {"AliasName", "tape1"}, {"MediaId", 0}});
    db.insert("MMDrivePool", {{"DrivePoolId", kPoolA}, {"DrivePoolName", "pool A"}, {"DrivePoolType", 3},
                              {"ClientId", kHostA}});
    db.insert("MMDrivePool", {{"DrivePoolId", kPoolB}, {"DrivePoolName", "pool B"}, {"DrivePoolType", 1},
                              {"ClientId", kHostB}});
  }

  // The name and access path get trailing blanks: controller 2 with "1:0:2" is stored as "ctl2  "
  // and "/dev/1:0:2 ". The drive information test compares against the forms without blanks. Soft
  // state, enabled and accessible are fixed at 1, so the cases differ just in host, pool, active
  // flag and SCSI id.
  void addControllers(int drive, const std::vector<Controller>& controllers) {
    for (const Controller& c : controllers) {
      db.insert("MMDriveController",
                {{"DriveControllerId", c.id}, {"DriveControllerName", "ctl" + std::to_string(c.id) + "  "},
                 {"ClientId", c.client}, {"DriveControllerActive", c.active}, {"DriveId", drive},
                 {"DrivePoolId", c.pool}, {"SCSIId", c.scsi}, {"AccessPath", std::string("/dev/") + c.scsi + " "},
                 {"DriveControllerSoftState", 1}, {"DriveControllerEnabled", 1}, {"DriveAccessible", 1}});
    }
  }
};

// A pool of 0 asks for no pool filter. When expectScsi is "Multiple", the test expects the same
// word for the path and the controller name, and expectControllerId must then be 0.
struct InfoCase {
  const char* what;
  std::vector<Controller> controllers;
  int pool;
  int expectHost;
  const char* expectScsi;
  int expectControllerId;
};

TEST_F(DriveBodies, DriveInfoKeepsTheControllerRowsThatTheBatchKeeps) {
  // With no pool, a 0 flag loses to an active controller, but a null flag does not: in the third
  // case both rows stay and the answer is "Multiple". With a pool, the active flag no longer
  // decides: the fifth case returns inactive controller 1 because it is the one in kPoolA, though
  // controller 2 is active.
  const InfoCase cases[] = {
      {"no pool, one of two hosts active", {{1, kHostA, kPoolA, 0, "0:0:1"}, {2, kHostB, kPoolB, 1, "1:0:2"}}, 0,
       kHostB, "1:0:2", 2},
      {"no pool, both active", {{1, kHostA, kPoolA, 1, "0:0:1"}, {2, kHostB, kPoolB, 1, "1:0:2"}}, 0, kHostA,
       "Multiple", 0},
      {"no pool, one active and one with no flag: both stay",
       {{1, kHostA, kPoolA, kNull, "0:0:1"}, {2, kHostB, kPoolB, 1, "1:0:2"}}, 0, kHostA, "Multiple", 0},
      {"no pool, none active, two hosts: the lowest client id",
       {{1, kHostB, kPoolB, 0, "1:0:2"}, {2, kHostA, kPoolA, 0, "0:0:1"}}, 0, kHostA, "0:0:1", 2},
      {"pool given, one row in it", {{1, kHostA, kPoolA, 0, "0:0:1"}, {2, kHostB, kPoolB, 1, "1:0:2"}}, kPoolA,
       kHostA, "0:0:1", 1},
      {"pool given, two hosts in it", {{1, kHostA, kPoolB, 0, "0:0:1"}, {2, kHostB, kPoolB, 0, "1:0:2"}}, kPoolB,
       kHostA, "Multiple", 0},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const InfoCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (newBase ? " (new base)" : " (old base)"));
      // Rows of the previous case would otherwise still belong to the same drive and turn single
      // answers into "Multiple"; controller ids 1 and 2 are also reused by each case.
      db.exec("DELETE FROM MMDriveController");
      addControllers(kDrive, c.controllers);
      MMS2GetDriveInfo info(nullptr);
      info.setIsolationType(4);
      // The pool comes first and the drive second, matching the order in which the batch takes its
      // two numbers. Both are ints, so the compiler would not catch a swap.
      info.setValues(c.pool, kDrive);
      ASSERT_EQ(getOneRow(&info, false, -1, 0), 0) << info.getErrorStr(-1);
      // This refers to the row held by info, so info has to outlive the checks below; it is
      // declared inside the loop for that reason.
      const MMS2GetDriveInfo_t& row = *info.getDataPtr();
      EXPECT_EQ(row.o_hostClientId, c.expectHost);
      EXPECT_STREQ(row.o_SCSIID, c.expectScsi);
      EXPECT_EQ(row.o_dmsId, c.expectControllerId);
      const bool multiple = std::string(c.expectScsi) == "Multiple";
      // The temporary string behind c_str() lives until the end of the full expression, so it is
      // still there during the comparison. For case one the expected path is "/dev/1:0:2", without
      // the blank stored after it.
      EXPECT_STREQ(row.o_accessPath, multiple ? "Multiple" : ("/dev/" + std::string(c.expectScsi)).c_str());
      EXPECT_STREQ(row.o_dmsName,
                   multiple ? "Multiple" : ("ctl" + std::to_string(c.expectControllerId)).c_str());
      // The value is 0 even in the cases whose surviving controller has its active flag set to 1,
      // so it does not follow that flag.
      EXPECT_EQ(row.o_dmsAlive, 0);
    }
  }
}

TEST_F(DriveBodies, DriveInfoGivesTheDrivesOwnValues) {
  addControllers(kDrive, {{1, kHostA, kPoolA, 1, "0:0:1"}});
  // The second drive shares host and pool with the first. The first query must still give a single
  // controller rather than "Multiple", which shows that rows are limited to the drive asked for.
  addControllers(kLoneDrive, {{2, kHostA, kPoolA, 1, "0:0:4"}});
  MMS2GetDriveInfo info(nullptr);
  info.setValues(0, kDrive);
  ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
  const MMS2GetDriveInfo_t& row = *info.getDataPtr();
  EXPECT_STREQ(row.o_hostName, "Host A");
  EXPECT_STREQ(row.o_vendor, "IBM");
  EXPECT_STREQ(row.o_model, "ULT3580");
  EXPECT_STREQ(row.o_serialNumber, "SN123  ");  // untrimmed
  EXPECT_STREQ(row.o_firmwareRevision, "H4T3");
  EXPECT_STREQ(row.o_externalGUID, "g-1");
  EXPECT_EQ(row.o_drivePoolType, 3);
  EXPECT_EQ(row.o_driveElementAddress, 256);  // 1 + 256 - 1
  EXPECT_EQ(row.o_hardErrsLifeTimeThreshold, 50);
  EXPECT_EQ(row.o_numHardErrsLifeTime, 7);
  EXPECT_EQ(row.o_mtsUsedSinceCleanThresold, 900);
  EXPECT_EQ(row.o_mtsUsedSinceClean, 30);
  EXPECT_EQ(row.o_ratedThroughPutInMBPerSec, 160);
  EXPECT_EQ(row.o_canBeCleaned, 1);
  ASSERT_NE(row.o_description, nullptr);
  EXPECT_STREQ(row.o_description, "first drive");

  MMS2GetDriveInfo lone(nullptr);
  lone.setValues(0, kLoneDrive);
  ASSERT_EQ(getOneRow(&lone, false, -1, 0), 0);
  EXPECT_EQ(lone.getDataPtr()->o_driveElementAddress, 0);  // no master pool in a library
}

TEST_F(DriveBodies, DriveInfoGivesNoRowWithoutAMatchingController) {
  addControllers(kDrive, {{1, kHostA, kPoolA, 1, "0:0:1"}});
  MMS2GetDriveInfo otherPool(nullptr);
  // The drive has a controller, but in kPoolA, so the pool filter leaves nothing. The answer is
  // code 100, the no-row code, and not a row with empty fields.
  otherPool.setValues(kPoolB, kDrive);
  EXPECT_EQ(getOneRow(&otherPool, false, -1, 0), 100);
  MMS2GetDriveInfo noController(nullptr);
  noController.setValues(0, kLoneDrive);
  EXPECT_EQ(getOneRow(&noController, false, -1, 0), 100);
}

TEST_F(DriveBodies, RecordingFormatsComeOnceEachForTheDrivesType) {
  db.insert("MMRecordingFormats", {{"RecordingFormatId", 1}, {"RecordingFormatName", "LTO5"}});
  db.insert("MMRecordingFormats", {{"RecordingFormatId", 2}, {"RecordingFormatName", "LTO6"}});
  db.insert("MMRecordingFormats", {{"RecordingFormatId", 3}, {"RecordingFormatName", "DLT"}});
  db.insert("MMRecFmtMedTyp", {{"RecordingFormatId", 1}, {"MediaTypeId", 1}, {"DriveTypeId", 3}});
  // Format 1 is tied to drive type 3 through two media types, so a plain join would list LTO5
  // twice. Format 3 belongs to drive type 99 and must stay out.
  db.insert("MMRecFmtMedTyp", {{"RecordingFormatId", 1}, {"MediaTypeId", 2}, {"DriveTypeId", 3}});
  db.insert("MMRecFmtMedTyp", {{"RecordingFormatId", 2}, {"MediaTypeId", 1}, {"DriveTypeId", 3}});
  db.insert("MMRecFmtMedTyp", {{"RecordingFormatId", 3}, {"MediaTypeId", 1}, {"DriveTypeId", 99}});
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetDriveRecFormats formats(nullptr);
    formats.setIsolationType(4);
    formats.setValues(kDrive);
    std::vector<std::pair<int, std::string>> got;
    // The fetch position lives here between calls, so it is declared outside the loop and starts
    // at 0 for each new binding object.
    int state = 0;
    int code = 0;
    while ((code = getNextRow(&formats, &state, -1, 0)) == 0) {
      got.emplace_back(formats.getDataPtr()->recFormatId, formats.getDataPtr()->recFormatName);
    }
    // The loop ends on any non-zero code; this check separates the normal end of rows, 100, from a
    // failed fetch.
    EXPECT_EQ(code, 100);
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{1, "LTO5"}, {2, "LTO6"}}));
  }
  // No recording format is tied to type 42, so the first fetch already reports 100.
  db.exec("UPDATE MMDrive SET DriveTypeId = 42 WHERE DriveId = ?1", {SqlValue(int64_t{kLoneDrive})});
  MMS2GetDriveRecFormats none(nullptr);
  none.setValues(kLoneDrive);
  int state = 0;
  EXPECT_EQ(getNextRow(&none, &state, -1, 0), 100);
}

TEST_F(DriveBodies, DriveListGivesEachDriveOfThePoolOnceWithItsController) {
  // Drive 5 has two controllers in kPoolA. The expected row carries controller 2, the active one,
  // although controller 1 has the lower id. Controller 3 lies in another pool and must not appear.
  addControllers(kDrive, {{1, kHostA, kPoolA, 0, "0:0:1"}, {2, kHostB, kPoolA, 1, "1:0:2"},
                          {3, kHostB, kPoolB, 1, "1:0:3"}});
  // This controller is inactive but is the drive's single one in the pool, so the drive is still
  // listed: inactivity affects the choice between controllers, not whether the drive appears.
  addControllers(kLoneDrive, {{4, kHostA, kPoolA, 0, "0:0:4"}});
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetDriveListV2 list(nullptr);
    list.setIsolationType(4);
    list.setValues(kPoolA, 0);
    std::vector<std::vector<int>> got;  // drive, controller, pool, media agent, element address, medium
    std::vector<std::string> barcodes;
    int state = 0;
    while (getNextRow(&list, &state, -1, 0) == 0) {
      const MMS2GetDriveListV2_t& r = *list.getDataPtr();
      got.push_back({r.o_driveId, r.o_dmsId, r.o_dmsDrivePoolId, r.o_dmsDPMAId, r.o_driveElementAddress, r.o_mediaId});
      barcodes.emplace_back(r.o_barCode);
      EXPECT_STREQ(r.o_driveTypeStr, "LTO6");
      EXPECT_STREQ(r.o_dmsDPMAName, "hostA");
    }
    // The media agent comes from the pool, not the controller: controller 2 is on host B, yet the
    // row shows host A, the client of kPoolA. Comparing the whole vector also fixes the row order
    // and catches a loop that stopped early.
    EXPECT_EQ(got, (std::vector<std::vector<int>>{{kDrive, 2, kPoolA, kHostA, 256, 900},
                                                  {kLoneDrive, 4, kPoolA, kHostA, 0, 0}}));
    EXPECT_EQ(barcodes, (std::vector<std::string>{"BC0001", ""}));
  }
}

TEST_F(DriveBodies, ControllersAndPoolsOfADrive) {
  addControllers(kDrive, {{1, kHostA, kPoolA, 0, "0:0:1"}, {2, kHostB, kPoolB, 1, "1:0:2"},
                          {3, kHostB, kPoolB, 0, "1:0:3"}});
  MMS2GetDriveControlProperties controllers(nullptr);
  controllers.setValues(kDrive);
  std::vector<std::string> seen;
  int state = 0;
  while (getNextRow(&controllers, &state, -1, 0) == 0) {
    const MMS2GetDriveControlProperties_t& r = *controllers.getDataPtr();
    // The leading std::to_string makes the chain a std::string, so the character fields are
    // appended as text rather than added as pointers.
    seen.push_back(std::to_string(r.o_DriveControllerId) + " " + r.o_DriveControllerHostName + " " +
                   r.o_DriveControllerSCSIId + " " + r.o_DrivePoolName + " " + std::to_string(r.o_DrivePoolTypeId) +
                   " " + std::to_string(r.o_IsDriveControllerActive));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1 hostA 0:0:1 pool A 3 0", "2 hostB 1:0:2 pool B 1 1",
                                            "3 hostB 1:0:3 pool B 1 0"}));

  MMS2GetDrivePoolsForDrive pools(nullptr);
  pools.setValues(kDrive);
  seen.clear();
  // The position left by the first procedure is past its last row, so it is put back to 0 before
  // another one is read with the same variable.
  state = 0;
  while (getNextRow(&pools, &state, -1, 0) == 0) {
    const MMS2GetDrivePoolsForDrive_t& r = *pools.getDataPtr();
    seen.push_back(std::to_string(r.drivePoolId) + " " + r.drivePoolName + " " + std::to_string(r.mediaAgentId) +
                   " " + r.mediaAgentName + " " + r.mediaAgentDisplayName);
  }
  // Controllers 2 and 3 both lie in pool 200, yet the pool is listed once, while the controller
  // list above keeps both rows.
  EXPECT_EQ(seen, (std::vector<std::string>{"100 pool A 10 hostA Host A   ", "200 pool B 20 hostB Host B"}));
}

TEST_F(DriveBodies, ThroughputIsOneRowForAKnownDrive) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetDriveThroughPut known(nullptr);
    known.setValues(kDrive, 1);
    ASSERT_EQ(getOneRow(&known, false, -1, 0), 0);
    // The stored write rate of 80 comes back as 80 written over a duration of 1, and the read rate
    // of 0 as 0 over a duration of 0. A caller that divides amount by duration must therefore
    // handle a zero duration.
    EXPECT_EQ(known.getDataPtr()->o_DataWritten, 80);
    EXPECT_EQ(known.getDataPtr()->o_WrittenDuration, 1);
    EXPECT_EQ(known.getDataPtr()->o_DataRead, 0);
    EXPECT_EQ(known.getDataPtr()->o_ReadDuration, 0);
    MMS2GetDriveThroughPut unknown(nullptr);
    unknown.setValues(999, 1);
    EXPECT_EQ(getOneRow(&unknown, false, -1, 0), 100);
  }
}

}  // namespace
