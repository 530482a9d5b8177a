// The SQLite bodies of the library view, drive list and drive pool
// procedures, run through their bindings: a library with base address 500,
// three drives in two master pools with their controllers, reservations
// held by jobs, slots of every type, export requests, and a drive pool of
// another library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Db/Proc/MMGetDriveListWC.h"
#include "Db/Proc/MMS2GetCompleteSlotView.h"
#include "Db/Proc/MMS2GetDrivePools.h"
#include "Db/Proc/MMS2GetExportSlotView.h"
#include "Db/Proc/MMS2GetResourceView.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;
using Texts = std::vector<std::string>;

constexpr int kLib = 1;    // base address 500; master pools 21 and 22
constexpr int kOther = 2;  // master pool 23
constexpr int kMA1 = 100;
constexpr int kMA2 = 200;

// Each test starts from the rows SetUp inserts, adds its own reservations, slots, requests or
// pools, and reads the result back through a binding. The expected texts lean on these shared rows
// together, so a changed drive, controller or pool can alter several tests at once: drive 2, for
// example, appears in the resource view, the slot view, the drive list and the drive count of pool
// 41.
class LibraryViewBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    db.insert("APP_Client", {{"id", kMA1}, {"name", "ma1"}, {"net_hostname", "ma1.net"}});
    db.insert("APP_Client", {{"id", kMA2}, {"name", "ma2"}, {"net_hostname", "ma2.net"}});
    db.insert("APP_Client", {{"id", 300}, {"name", "client3"}, {"net_hostname", "c3.net"}});
    db.insert("MMLibrary", {{"LibraryId", kLib}, {"LibraryName", "lib"}, {"AliasName", "Library"},
                            {"LibraryTypeId", 1}, {"BaseAddress", 500}, {"BarCodeReaderPresent", 1}});
    db.insert("MMLibrary", {{"LibraryId", kOther}, {"LibraryName", "other"}, {"AliasName", "Other"},
                            {"LibraryTypeId", 2}});
    db.insert("MMMasterPool", {{"MasterPoolId", 21}, {"LibraryId", kLib}});
    db.insert("MMMasterPool", {{"MasterPoolId", 22}, {"LibraryId", kLib}});
    db.insert("MMMasterPool", {{"MasterPoolId", 23}, {"LibraryId", kOther}});
    // Pool 41 fills the state, type and switch columns while pools 42 and 43 leave them out, so
    // the pool test can tell copied values, read as 1 1 1 2, from absent ones, read as 0 0 0 0.
    db.insert("MMDrivePool", {{"DrivePoolId", 41}, {"DrivePoolName", "pool 41"}, {"MasterPoolId", 21},
                              {"ClientId", kMA1}, {"DrivePoolType", 1}, {"MaxDrivesToSwitch", 2},
                              {"DrivePoolSoftState", 1}, {"DrivePoolEnabled", 1}});
    db.insert("MMDrivePool", {{"DrivePoolId", 42}, {"DrivePoolName", "pool 42"}, {"MasterPoolId", 22},
                              {"ClientId", kMA2}});
    db.insert("MMDrivePool", {{"DrivePoolId", 43}, {"DrivePoolName", "pool 43"}, {"MasterPoolId", 23},
                              {"ClientId", kMA2}});
    db.insert("MMDriveType", {{"DriveTypeId", 3}, {"DriveTypeName", "LTO6"}, {"CanBeCleaned", 1}});
    db.insert("MMMedia", {{"MediaId", 900}, {"BarCode", "BC900"}, {"UniqueId", "U900"}});
    db.insert("MMMedia", {{"MediaId", 901}, {"BarCode", "BC901"}});
    // Drive 1 is the one drive with a medium loaded. Media id 0 on the others has to read back as
    // 0 with an empty barcode.
    addDrive(1, 21, 1, 900);
    addDrive(2, 21, 2, 0);
    addDrive(3, 22, 3, 0);
    addDrive(4, 23, 1, 0);  // the other library
    // Drive 1: an inactive controller on ma2 and the active one on ma1.
    addController(1, 1, kMA2, 41, 0);
    // The active controller wins although controller 1 has the lower id, so drive 1 is expected on
    // client 100 and not on 200. Drives 2 and 3 have just an inactive controller, which still
    // supplies their host and drive pool.
    addController(2, 1, kMA1, 41, 1);
    addController(3, 2, kMA1, 41, 0);
    addController(4, 3, kMA2, 42, 0);
    addController(5, 4, kMA2, 43, 1);
  }

  // The drive number ties a drive to a drive slot by address: base 500 + number 2 - 1 gives
  // address 501. Numbers are unique within one library here; drive 4 can reuse number 1 because it
  // belongs to the other library.
  void addDrive(int id, int masterPool, int number, int media) {
    db.insert("MMDrive", {{"DriveId", id}, {"AliasName", "drive " + std::to_string(id)}, {"MasterPoolId", masterPool},
                          {"DriveNumber", number}, {"DriveTypeId", 3}, {"MediaId", media}, {"DriveSoftState", 1},
                          {"DriveEnabled", 1}, {"ExternalGUID", "guid-" + std::to_string(id)}});
  }
  void addController(int id, int drive, int client, int pool, int active) {
    // Only controller 2, the active one of drive 1, is accessible. That is why the drive list
    // expects accessible 1 for drive 1 and 0 for drives 2 and 3.
    db.insert("MMDriveController", {{"DriveControllerId", id}, {"DriveId", drive}, {"ClientId", client},
                                    {"DrivePoolId", pool}, {"DriveControllerActive", active},
                                    {"DriveAccessible", id == 2 ? 1 : 0}});
  }
  // A reservation of DRIVE held by job (HIGH, LOW) for CLIENT.
  void reserve(int reservation, int drive, int high, int low, int client, int interrupted = 0) {
    // The two rows share the reservation id, which is what links the job to the drive. The tests
    // pass a new id on each call, so one drive can carry several jobs at once.
    db.insert("MMResource", {{"ReservationId", reservation}, {"DriveId", drive}, {"HasJobInterrupted", interrupted}});
    db.insert("MMResourceToJob", {{"ReservationId", reservation}, {"JobId_h", high}, {"JobId_l", low},
                                  {"AppClientId", client}, {"Priority", 7}, {"InUse", 1}});
  }
};

// The reservations are inserted alternating between drives 2 and 1, so the grouping by drive in
// the expected rows cannot come from insertion order. Within a drive the lower job id comes first:
// 88 before 4294967295, and 77 before 4294967301.
TEST_F(LibraryViewBodies, ResourceViewHasOneRowPerDriveAndJobTheDrivesRowsTogether) {
  reserve(1, 2, 0, 77, 300);
  reserve(2, 1, 0, 88, 300);
  reserve(3, 2, 1, 5, kMA2);       // job 1 * 2^32 + 5
  reserve(4, 1, 0, -1, 0);         // job 4294967295: the low word is unsigned
  reserve(5, 4, 0, 99, 300);       // the other library
  // The storage policy of a job is that of its job-service row of this
  // Domion; job 77 has a row of another Domion only.
  db.insert("JMAdminJobInfoTable", {{"jobId", 88}, {"domionId", 2}, {"archGrpID", 7}, {"archGrpName", "SP Gold"}});
  db.insert("JMAdminJobInfoTable", {{"jobId", 77}, {"domionId", 3}, {"archGrpID", 8}, {"archGrpName", "Remote"}});
  // The rows are inserted once, before the loop, and read under both settings, so the two runs
  // must produce the same texts from the same data.
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetResourceView view(nullptr);
    view.setIsolationType(4);
    view.setValues(kLib);
    // Flattening a row to text lets one comparison check values, row count and row order. Empty
    // strings stay visible as bare separators: a drive without a medium gives "0", two spaces and
    // the bar, for media id 0, no barcode and no unique id.
    const auto rows = readRows(view, [](const MMS2GetResourceView_t& r) {
      return std::to_string(r.o_driveId) + " " + r.o_driveName + "|" + std::to_string(r.o_mediaId) + " " +
             r.o_MediaBarCode + " " + r.o_UniqueId + "|" + std::to_string(r.o_MMHostId) + " " +
             std::to_string(r.o_drivePoolId) + " " + std::to_string(r.o_masterPoolId) + "|" +
             std::to_string(r.o_JobId) + " " + std::to_string(r.o_clientId) + " " + r.o_clientName + " " +
             r.o_netHostName + "|" + std::to_string(r.o_DriveNumber) + "|" + std::to_string(r.o_StoragePolicyId) +
             " " + r.o_StoragePolicyName;
    });
    // Drive 3 has no reservation but keeps its row, with job 0 and client 0. Job 4294967295 keeps
    // its row too, although its client 0 has no APP_Client row to name. Drive 4 and its job 99 are
    // absent, since master pool 23 belongs to library 2.
    EXPECT_EQ(rows, (Texts{
                        "1 drive 1|900 BC900 U900|100 41 21|88 300 client3 c3.net|1|7 SP Gold",
                        "1 drive 1|900 BC900 U900|100 41 21|4294967295 0  |1|0 ",
                        "2 drive 2|0  |100 41 21|77 300 client3 c3.net|2|0 ",
                        "2 drive 2|0  |100 41 21|4294967301 200 ma2 ma2.net|2|0 ",
                        "3 drive 3|0  |200 42 22|0 0  |3|0 ",
                    }));
  }
  // A library without drives has to end in code 100 on the first fetch, not in a row of zeros.
  MMS2GetResourceView empty(nullptr);
  empty.setValues(99);
  EXPECT_EQ(getOneRow(&empty, false, -1, 0), 100);
}

TEST_F(LibraryViewBodies, ExportViewListsTheMediaBeingExportedFromTheLibrary) {
  db.insert("MMBay", {{"BayId", 11}, {"LibraryId", kLib}});
  db.insert("MMSlot", {{"SlotId", 1}, {"SlotName", "S1"}, {"BayId", 11}, {"ElementAddress", 1001}, {"SlotType", 1}});
  db.insert("MMSlot", {{"SlotId", 2}, {"SlotName", "MAIL"}, {"BayId", 11}, {"ElementAddress", 10}, {"SlotType", 2}});
  // The host of a request is found through its library controller: controller 6 leads to client
  // 200, whose net_hostname "ma2.net" is expected rather than its name "ma2".
  db.insert("MMLibraryController", {{"LibraryControllerId", 6}, {"LibraryId", kLib}, {"ClientId", kMA2}});
  db.insert("MMExportLocation", {{"ExportLocationId", 3}, {"ExportLocation", "Vault <north>"}});
  // Request 12 fills in both slots, the controller and the location, so each lookup has something
  // to find. It is inserted before request 11 but expected after it, which shows that the rows are
  // ordered by request id.
  db.insert("MMExportRequest", {{"MMRequestId", 12}, {"LibraryId", kLib}, {"MediaId", 901}, {"SrcSlotId", 1},
                                {"DestSlotId", 2}, {"ExportPhase", 3}, {"ExportError", 0}, {"LibCtrlId", 6},
                                {"ExportLocationId", 3}});
  // This request names no slots, controller or location. Its row must survive those failed
  // lookups, with zeros and empty names in their place, while its own phase 1 and error 57 come
  // through.
  db.insert("MMExportRequest", {{"MMRequestId", 11}, {"LibraryId", kLib}, {"MediaId", 900}, {"ExportPhase", 1},
                                {"ExportError", 57}});
  // The same medium 900 under the other library: the view has to select by the library of the
  // request, so 13 must not appear.
  db.insert("MMExportRequest", {{"MMRequestId", 13}, {"LibraryId", kOther}, {"MediaId", 900}});
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetExportSlotView view(nullptr);
    view.setIsolationType(4);
    view.setValues(kLib);
    const auto rows = readRows(view, [](const MMS2GetExportSlotView_t& r) {
      return std::to_string(r.MMRequestId) + " " + std::to_string(r.MediaId) + " " + r.BarCode + "|" +
             r.SrcSlotName + " " + std::to_string(r.SrcElementAddress) + "|" + r.DestSlotName + " " +
             std::to_string(r.DestElementAddress) + "|" + std::to_string(r.ExportPhase) + " " +
             std::to_string(r.ExportError) + "|" + std::to_string(r.LibCtrlId) + " " + std::to_string(r.MMHostId) +
             " " + r.net_HostName + "|" + r.ExportLocationName;
    });
    EXPECT_EQ(rows, (Texts{"11 900 BC900| 0| 0|1 57|0 0 |", "12 901 BC901|S1 1001|MAIL 10|3 0|6 200 ma2.net|Vault <north>"}));
  }
  MMS2GetExportSlotView none(nullptr);
  none.setValues(99);
  EXPECT_EQ(getOneRow(&none, false, -1, 0), 100);
}

TEST_F(LibraryViewBodies, CompleteSlotViewSelectsSlotsByTypeAndNamesTheDriveOfADriveSlot) {
  // A slot carries no library id and is reached through its bay. Two bays of library 1 show that
  // slots are gathered across bays, and bay 13 holds the slot that must stay out.
  db.insert("MMBay", {{"BayId", 11}, {"LibraryId", kLib}});
  db.insert("MMBay", {{"BayId", 12}, {"LibraryId", kLib}});
  db.insert("MMBay", {{"BayId", 13}, {"LibraryId", kOther}});
  auto slot = [&](int id, int bay, int address, int type, int media) {
    db.insert("MMSlot", {{"SlotId", id}, {"SlotName", "S" + std::to_string(id)}, {"BayId", bay},
                         {"ElementAddress", address}, {"SlotType", type}, {"IsOccupied", media ? 1 : 0},
                         {"MediaId", media}});
  };
  slot(1, 11, 1001, 1, 901);
  slot(2, 12, 1000, 1, 0);
  slot(3, 11, 10, 2, 0);
  slot(4, 11, 501, 3, 0);  // drive number 2 + base 500 - 1: drive 2
  // Address 509 works out as drive number 509 - 500 + 1 = 10, which no drive has. The slot is
  // still listed, with drive id 0 and an empty drive name.
  slot(5, 12, 509, 3, 0);  // no drive there
  slot(6, 13, 1, 1, 0);    // the other library
  struct Case {
    int selector;
    Texts rows;
  };
  // Selector 0 returns slots of every type, another value just the slots of that type, and type 7
  // matches none. Rows are ordered by element address, not by slot id: slot 2 at 1000 comes before
  // slot 1 at 1001.
  const Case cases[] = {
      {0, {"3 S3 10|2 0 ", "4 S4 501|3 2 drive 2", "5 S5 509|3 0 ", "2 S2 1000|1 0 ", "1 S1 1001 BC901 1|1 0 "}},
      {1, {"2 S2 1000|1 0 ", "1 S1 1001 BC901 1|1 0 "}},
      {3, {"4 S4 501|3 2 drive 2", "5 S5 509|3 0 "}},
      {7, {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.selector);
      MMS2GetCompleteSlotView view(nullptr);
      view.setIsolationType(4);
      view.setValues(kLib, c.selector);
      EXPECT_EQ(readRows(view, [](const MMS2GetCompleteSlotView_t& r) {
                  std::string text = std::to_string(r.o_slotId) + " " + r.o_slotName + " " +
                                     std::to_string(r.o_ElementAddress);
                  // Barcode and occupancy are added to the text just for a slot with a medium, so
                  // the occupancy of an empty slot is not compared here.
                  if (r.o_mediaId) text += std::string(" ") + r.o_BarCode + " " + std::to_string(r.o_isOccupied);
                  return text + "|" + std::to_string(r.o_slotType) + " " + std::to_string(r.o_driveId) + " " +
                         r.o_driveName;
                }),
                c.rows);
    }
  }
}

// Where the resource view gives a row per job, this list folds the jobs of a drive into one text.
// Drive 2 has three reservations but two distinct jobs, so its list is "77,4294967301".
TEST_F(LibraryViewBodies, DriveListHasOneRowPerDriveWithItsJobsJoined) {
  reserve(1, 2, 0, 77, 300);
  reserve(2, 2, 1, 5, kMA2);
  reserve(3, 2, 0, 77, 300);           // the same job twice: listed once
  reserve(4, 3, 0, 12, 300, 1);        // interrupted: listed, not reserved
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMGetDriveListWC list(nullptr);
    list.setIsolationType(4);
    list.setValues(kLib);
    // The job list is a pointer that is null for a drive without jobs. Appending a null pointer to
    // a std::string is undefined, so it is replaced by "(null)", which also keeps it apart from an
    // empty list.
    const auto rows = readRows(list, [](const MMGetDriveListWC_t& r) {
      return std::to_string(r.o_driveId) + " " + r.o_aliasName + " " + r.o_driveTypeName + "|" +
             std::to_string(r.o_dmsDrivePoolId) + " " + r.o_dmsDrivePoolName + " " + std::to_string(r.o_dmsDPMAId) +
             " " + r.o_dmsDPMAName + "|" + std::to_string(r.o_isAccessible) + std::to_string(r.o_isOnline) +
             std::to_string(r.o_isReserved) + "|" + std::to_string(r.o_mediaId) + " " + r.o_barCode + "|" +
             (r.o_jobIdList ? r.o_jobIdList : "(null)") + "|" + std::to_string(r.o_canBeCleaned) + " " +
             r.o_externalGUID;
    });
    // The three digits are accessible, online and reserved. Drive 2 reads 011, being reserved by
    // live jobs; drive 3 reads 010, because its one reservation is interrupted, yet job 12 is
    // still listed.
    EXPECT_EQ(rows, (Texts{"1 drive 1 LTO6|41 pool 41 100 ma1|110|900 BC900|(null)|1 guid-1",
                           "2 drive 2 LTO6|41 pool 41 100 ma1|011|0 |77,4294967301|1 guid-2",
                           "3 drive 3 LTO6|42 pool 42 200 ma2|010|0 |12|1 guid-3"}));
  }
  MMGetDriveListWC none(nullptr);
  none.setValues(99);
  EXPECT_EQ(getOneRow(&none, false, -1, 0), 100);
}

TEST_F(LibraryViewBodies, DrivePoolsOfTheLocalDomainAreEveryPool) {
  // Neither master pool 0 nor client 999 has a row. The pool must be listed all the same, with
  // library 0 and empty names, but with its own client id 999 kept.
  db.insert("MMDrivePool", {{"DrivePoolId", 44}, {"DrivePoolName", "no master"}, {"MasterPoolId", 0},
                            {"ClientId", 999}});
  // The last number before the second bar counts drives, not controllers: pool 41 has three
  // controllers, two of them for drive 1, and so 2 drives. Rows follow the pool id, which puts
  // pool 44 last although its library is 0.
  const Texts all = {"1 Library 1|41 pool 41 1 1 1 2 2|100 ma1|1", "1 Library 1|42 pool 42 0 0 0 0 1|200 ma2|1",
                     "2 Other 0|43 pool 43 0 0 0 0 1|200 ma2|2", "0  0|44 no master 0 0 0 0 0|999 |0"};
  struct Case {
    int domain;
    Texts rows;
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    // Domains 2 and 0 both return the full list, while domain 5 returns no rows.
    for (const Case& c : {Case{2, all}, Case{0, all}, Case{5, {}}}) {
      SCOPED_TRACE(c.domain);
      MMS2GetDrivePools pools(nullptr);
      pools.setIsolationType(4);
      pools.setValues(c.domain);
      EXPECT_EQ(readRows(pools, [](const MMS2GetDrivePools_t& r) {
                  return std::to_string(r.libraryId) + " " + r.libraryAliasName + " " +
                         std::to_string(r.BarCodeReaderPresent) + "|" + std::to_string(r.drivePoolId) + " " +
                         r.drivePoolName + " " + std::to_string(r.softState) + " " + std::to_string(r.enabled) +
                         " " + std::to_string(r.drivePoolType) + " " + std::to_string(r.maxDrivesToSwitch) + " " +
                         std::to_string(r.totalDrives) + "|" + std::to_string(r.hostClientId) + " " + r.hostName +
                         "|" + std::to_string(r.LibraryType);
                }),
                c.rows);
    }
  }
}

}  // namespace
