// The library control request under the fault sweep: each main write path
// (the element actions that change a library, mount path, device
// controller, drive pool or CAP, and the operations) run once per statement,
// commit and platform-file write it makes, failing each in turn, and thrown
// at from each outside call.  A failed run leaves the rows and records of
// its last commit point (an outside call, a stored schedule); a read that a
// change, its record or alert depends on fails the request.  A scheduled
// request that schedules nothing is swept too: its correct answer is a
// failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "LibraryControlFixture.h"
#include "platform/effects/Effects.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::librarycontrol;
using mm::test::words;

// What every run of the library control request is compared by: a stored
// task or schedule by its id (its row holds the time it was stored, which
// each run has its own of), and without the refusal alerts of the guards.
// A guard refused on a failed rights read leaves its refusal alert, written
// at once: it tells of the attempt, also when a later guard passes (the
// library element after the library id element) or the operation needs
// none (122 asks its own right).
mm::test::Snapshot comparable(mm::test::Snapshot snapshot) {
  for (const char* table : {"Tasks", "Schedules"})
    for (std::string& row : snapshot[table]) row = row.substr(0, row.find('|'));
  std::vector<std::string>& alerts = snapshot["platform.Alerts"];
  alerts.erase(std::remove_if(alerts.begin(), alerts.end(), mm::test::isRefusalAlert), alerts.end());
  return snapshot;
}

// Sweeps ELEMENTS sent by USER; EXTRA adds rows and answers to the fixture.
// With FAILS, the request's correct answer is a failure.  A run that
// answers success under a fault (a host setting that reads as not given)
// must leave what the run without faults left.  Returns what the served
// run executed.
mm::test::SweepCount sweep(int user, const std::vector<Element>& elements, bool fails = false,
                           std::function<void(mm::test::TestDb&)> extra = nullptr) {
  mm::test::SweepRequest sweepRequest;
  sweepRequest.hostCall = kHandler;
  sweepRequest.userId = user;
  sweepRequest.jobContext = 5;
  sweepRequest.binary = request(elements);
  mm::test::SweepChecks checks;
  checks.servedFails = fails;
  checks.normalize = comparable;
  checks.absorbed = mm::test::absorbedWithSuccessReply;
  checks.throwFromCalls = true;
  const mm::test::SweepFixture fixture{{}, [extra](mm::test::TestDb& db) {
                                         addFixture(db);
                                         mm::test::answer(mm::effects::Family::LibraryHardware, "setLcpEnabled", "", 0);
                                         if (extra) extra(db);
                                       }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, sweepRequest, checks);
  EXPECT_GT(count.statements, 0);
  return count;
}

const Element kLibrary1 = i32(4108, 1);
const Element kLibrary2 = i32(4108, 2);

TEST(LibraryControlFaultSweep, ThresholdPercentage) {
  EXPECT_EQ(sweep(kOperator, {kLibrary1, i32(9152, 70)}).platformWrites, 1);  // its audit record
}

// A scheduled request that schedules nothing answers a failure and rolls its
// changes back, with the audit record of each: no run leaves either.
TEST(LibraryControlFaultSweep, ScheduledRequestThatSchedulesNothing) {
  const Element scheduled{4060, words({0, 1, 0, 0})};
  const mm::test::SweepCount count = sweep(kOperator, {kLibrary1, scheduled, i32(9152, 70), op(8)}, true);
  EXPECT_EQ(count.commits, 0);
  EXPECT_EQ(count.platformWrites, 0);
}

TEST(LibraryControlFaultSweep, ThresholdVariation) { sweep(kOperator, {kLibrary1, i32(9153, 5)}); }

// A value past 32 bits after a change refuses the request: the change
// before it is undone with its audit record, whatever faulted.
TEST(LibraryControlFaultSweep, AThresholdThenAVariationPast32Bits) {
  const mm::test::SweepCount count =
      sweep(kOperator, {kLibrary1, i32(9152, 70), mm::test::i64(9153, (int64_t{1} << 32) + 5)}, true);
  EXPECT_EQ(count.platformWrites, 0);
}

TEST(LibraryControlFaultSweep, ChunkSize) {
  sweep(kDiskOperator, {kLibrary2, idText(8085, 6, "x"), i32(9211, 512)});
}

TEST(LibraryControlFaultSweep, DeviceController) {
  sweep(kDiskOperator, {kLibrary2, idText(8409, 7, "disk7"), {8431, words({1, 9})}});
}

TEST(LibraryControlFaultSweep, DrivePoolSettings) {
  sweep(kOperator, {kLibrary1, {8124, words({1, 6})}});
  sweep(kOperator, {kLibrary1, idText(8061, 1, "pool X"), i32(8118, 0)});
}

TEST(LibraryControlFaultSweep, CapForAction) {
  sweep(kOperator, {kLibrary1, {8149, words({0, 3}) + "CAP-2" + '\0'}});
}

TEST(LibraryControlFaultSweep, EnableController) {
  sweep(kOperator, {kLibrary1, i32(8081, 1), idText(8215, 3, "lcp3"), i32(8349, 1), op(73)});
}

// The row and its audit record in one transaction: a failure leaves
// neither.
TEST(LibraryControlFaultSweep, MarkFixed) { EXPECT_EQ(sweep(kOperator, {kLibrary1, op(86)}).commits, 1); }


// The library operations: library 1 ready, with a default spare group, a
// scratch group 6 and the hardware answering every operation.
void operationsFixture(mm::test::TestDb& db) {
  db.exec("UPDATE MMLibrary SET LibraryBroken = 0, LibraryEnabled = 1, LibrarySoftState = 1 WHERE LibraryId = 1");
  db.insert("MMSpareGroup", {{"SpareGroupId", 6}, {"SpareGroupName", std::string("Scratch")}, {"LibraryId", 1},
                             {"SpareGroupType", 0x22}, {"ExternalGUID", std::string()}});
  db.insert("MMSpareGroup", {{"SpareGroupId", 7}, {"SpareGroupName", std::string("Default")}, {"LibraryId", 1},
                             {"SpareGroupType", 2}, {"ExternalGUID", std::string()}});
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", kOperator},
                                {"RightId", mm::security::kRightManage},
                                {"EntityCode", mm::security::kEntityLibrary},
                                {"EntityId", 1},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
  db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                {"PrincipalId", kOperator},
                                {"RightId", mm::security::kRightMediaMovement},
                                {"EntityCode", mm::security::kEntityLibrary},
                                {"EntityId", 1},
                                {"DomainId", int64_t{mm::security::kLocalDomionId}}});
  // The export through media movement's rights beyond the library: media
  // movement policies, and the locations and containers it makes.
  for (int entity : {mm::security::kEntityMovementPolicy, mm::security::kEntityExportLocation,
                     mm::security::kEntityContainer})
    db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                  {"PrincipalId", kOperator},
                                  {"RightId", mm::security::kRightManage},
                                  {"EntityCode", entity},
                                  {"EntityId", 0},
                                  {"DomainId", int64_t{mm::security::kLocalDomionId}}});
  for (const char* operation :
       {"importMedia", "doFullScan", "resetLibrary", "exportMediaBulk", "addMountPath", "delMountPath"})
    mm::test::answer(mm::effects::Family::LibraryHardware, operation, "", 0);
  mm::test::answer(mm::effects::Family::LibraryHardware, "identifyNewMedia", "", 0, "2 1");
}

const Element kScheduled{4060, words({0, 1, 0, 0})};

TEST(LibraryControlFaultSweep, IdentifyIntoSpareGroup) {
  sweep(kOperator, {kLibrary1, i32(8081, 1), i32(4109, 6), i32(4117, 2), op(35)}, false, operationsFixture);
}

TEST(LibraryControlFaultSweep, ExportNow) {
  sweep(kOperator, {kLibrary1, i32(8081, 1), i32(4114, 21), i32(4114, 22), op(5)}, false, operationsFixture);
}

// The first scheduled request that succeeds: its task and schedule commit
// together or not at all (the schedule's level, then the request
// transaction at the stored schedule's commit point; nothing after it).
TEST(LibraryControlFaultSweep, ScheduledExport) {
  const mm::test::SweepCount count =
      sweep(kOperator, {kLibrary1, kScheduled, i32(8081, 1), i32(4114, 21), op(5)}, false, operationsFixture);
  EXPECT_EQ(count.commits, 2);
}

// A scheduled request whose schedule is stored before a later operation
// that fails or calls out: a failed run leaves the rows before the request
// or, once the schedule was stored (a commit point), its task and schedule
// with what came before them, and nothing after the last commit point.
// FAILS: the request's correct answer is a failure.
void sweepPastTheSchedule(const std::vector<Element>& elements, bool fails) {
  EXPECT_GT(sweep(kOperator, elements, fails, operationsFixture).commits, 0);
}

// After the scheduled export stored the schedule: a reset runs, a second
// export is refused.
TEST(LibraryControlFaultSweep, ScheduledExportThenAnotherOperation) {
  sweepPastTheSchedule({kLibrary1, kScheduled, i32(8081, 1), i32(4114, 21), op(5), op(12)}, false);
  sweepPastTheSchedule({kLibrary1, kScheduled, i32(8081, 1), i32(4114, 21), op(5), op(5)}, true);
}

// The media movement task stores the request's schedule; an inventory job
// takes it over, and an export after that is refused (the job stores its
// task, and its record with it, before the job manager is told).
TEST(LibraryControlFaultSweep, ScheduledMovementAndInventory) {
  sweep(kOperator, {kLibrary1, kScheduled, i32(8081, 1), i32(4114, 21), op(122)}, false, operationsFixture);
  sweep(kOperator, {kLibrary1, idText(2049, 1, "TapeLib1"), kScheduled, i32(8081, 1), op(71)}, false,
        operationsFixture);
  sweepPastTheSchedule({kLibrary1, idText(2049, 1, "TapeLib1"), kScheduled, i32(8081, 1), i32(4114, 21), op(71), op(5)},
                       true);
}

// The scheduled requests whose later operation calls out once the schedule
// was stored: a failed statement leaves the rows before the request or
// those committed before the call, audited; a throw from the call's answer
// leaves what was committed before it and nothing of the operation.
TEST(LibraryControlFaultSweep, ScheduledRequestsPastTheirCalls) {
  struct Case {
    const char* name;
    std::vector<Element> elements;
  };
  for (const Case& c : {
           Case{"export, then a reset", {kLibrary1, kScheduled, i32(8081, 1), i32(4114, 21), op(5), op(12)}},
           Case{"export, then a media movement export",
                {kLibrary1, kScheduled, i32(8081, 1), i32(4114, 21), op(5), op(122)}},
       }) {
    SCOPED_TRACE(c.name);
    EXPECT_GT(sweep(kOperator, c.elements, false, operationsFixture).outsideCalls, 0);
  }
}

TEST(LibraryControlFaultSweep, ExportThroughMovement) {
  sweep(kOperator, {kLibrary1, i32(8081, 1), i32(4114, 21), {8464, words({0, 2}) + "Vault" + '\0'}, op(122)}, false,
        operationsFixture);
}

TEST(LibraryControlFaultSweep, InventoryAndErase) {
  sweep(kOperator, {kLibrary1, i32(8081, 1), op(72)}, false, operationsFixture);
  sweep(kOperator, {kLibrary1, op(101)}, false, operationsFixture);
}

TEST(LibraryControlFaultSweep, ScanAndReset) {
  sweep(kOperator, {kLibrary1, i32(8081, 1), op(71)}, false,
        [](mm::test::TestDb& db) {
          operationsFixture(db);
          db.exec("UPDATE MMLibrary SET BarCodeReaderPresent = 1 WHERE LibraryId = 1");
        });
  sweep(kOperator, {kLibrary1, i32(8081, 1), op(12)}, false, operationsFixture);
}

// The mount paths of the disk library, added and deleted.
TEST(LibraryControlFaultSweep, MountPaths) {
  sweep(kDiskOperator, {kLibrary2, i32(8081, 3), idText(8085, 0, "/mnt/new"), op(1)}, false, operationsFixture);
  sweep(kDiskOperator, {kLibrary2, i32(8081, 3), idText(8085, 6, "/mnt/disk6"), op(2)}, false, operationsFixture);
}

// The scratch pool and its patterns: all of it or nothing.
TEST(LibraryControlFaultSweep, ScratchPool) {
  sweep(kOperator, {kLibrary1, i32(8081, 1), {8182, words({0, 1, 2, 0x20, 9, 0, 0}) + "Pool A" + '\0'}, op(16)}, false,
        operationsFixture);
}

}  // namespace

// The times of an entity property (created, modified), which each run has
// its own of: masked.
mm::test::Snapshot withoutPropertyTimes(mm::test::Snapshot snapshot) {
  for (std::string& row : snapshot["MMEntityProp"]) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t at = row.find('|'); at != std::string::npos; from = at + 1, at = row.find('|', from))
      fields.push_back(row.substr(from, at - from));
    fields.push_back(row.substr(from));
    if (fields.size() > 8) fields[7] = fields[8] = "time";
    row.clear();
    for (size_t i = 0; i < fields.size(); ++i) row += (i == 0 ? "" : "|") + fields[i];
  }
  return snapshot;
}

// Operation 15: its settings are one change of the request transaction,
// committed with the audit record of what it changed so far before each
// outside call it makes: a run under a fault leaves the rows and records of
// its last commit point, each audited.  A host setting that cannot be read
// reads as one not given (the platform's reader): such a run must answer
// and leave what the run without faults did.
void propertiesSweep(int user, const std::vector<Element>& elements, std::function<void(mm::test::TestDb&)> extra) {
  mm::test::SweepRequest sweepRequest;
  sweepRequest.hostCall = kHandler;
  sweepRequest.userId = user;
  sweepRequest.jobContext = 5;
  sweepRequest.binary = request(elements);
  mm::test::SweepChecks checks;
  checks.throwFromCalls = true;
  checks.normalize = withoutPropertyTimes;
  checks.absorbed = mm::test::absorbedWithSuccessReply;
  const mm::test::SweepFixture fixture{{}, [extra](mm::test::TestDb& db) {
                                         addFixture(db);
                                         operationsFixture(db);
                                         if (extra) extra(db);
                                       }};
  EXPECT_GT(mm::test::faultSweep(fixture, sweepRequest, checks).statements, 0);
}

TEST(LibraryControlFaultSweep, TapeProperties) {
  propertiesSweep(kOperator,
                  {kLibrary1, i32(8081, 1), {8154, std::string("robot") + '\0'}, i32(2223, 1),
                   {8251, std::string("R1") + '\0'}, i32(4109, 6), i32(8187, 1), i32(8323, 4),
                   {8442, words({1, 86400})}, i32(8314, 0x21), i32(8190, 60), {8480, words({1, 1002})}, op(15)},
                  [](mm::test::TestDb& db) {
                    db.insert("MMBay", {{"BayId", 1}, {"LibraryId", 1}});
                    db.insert("MMSlot", {{"SlotId", 1}, {"BayId", 1}, {"SlotType", 1}, {"ElementAddress", 1000}});
                  });
}

TEST(LibraryControlFaultSweep, TypeNineProperties) {
  propertiesSweep(kOperator, {kLibrary1, i32(8081, 9), {8251, std::string("R9") + '\0'}, i32(9129, 0x4), op(15)},
                  nullptr);
}

TEST(LibraryControlFaultSweep, DiskProperties) {
  propertiesSweep(kDiskOperator,
                  {kLibrary2, i32(8081, 3), idText(8085, 5, "/mnt/disk5"), i32(8271, 4), i32(8191, 0x8),
                   i32(8145, 100), i32(9657, 9), i32(9129, 0x200000), i32(8407, 2), idText(8409, 7, "d7"),
                   i32(8423, 1), i32(8323, 3), op(15)},
                  [](mm::test::TestDb&) {
                    mm::test::answer(mm::effects::Family::RemoteService, "performStartStopPruningConfig", "", 0);
                  });
}
