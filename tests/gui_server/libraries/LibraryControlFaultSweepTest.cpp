// The library control request under the fault sweep: each main write path
// (the element actions that change a library, mount path, device
// controller, drive pool or CAP, and operations 73 and 86) run once per
// statement it executes, failing each in turn.  A failed write answers a
// failure and leaves the rows; a failed read that the request goes on past
// by design (a name it only shows in an audit record, the stored row it
// only audits from) must answer success with the rows of the run without
// faults.  Operation 86 keeps the library fixed when the read after it
// fails (its changes commit by themselves).  A scheduled request that
// schedules nothing is swept too: its correct answer is a failure; those
// whose later operations call out once the schedule is stored are also
// thrown at from each call.  Each write of an audit record is failed in
// turn as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "LibraryControlFixture.h"
#include "platform/effects/Effects.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::librarycontrol;
using mm::test::words;

bool succeeded(const mm::test::SweepReply& reply) {
  if (!reply.returned || reply.replies.size() != 1) return false;
  const auto* result = reply.replies.back().find(2051);
  return result != nullptr && result->i32() != 0;
}

// Sweeps ELEMENTS sent by USER.  With KEEPSSERVED, a failed run may also
// leave the rows of the run without faults (a change that stays when a
// later step fails).  With FAILS, the request's correct answer is a failure.
// EXTRA adds rows and answers to the fixture.  With BYCOUNTS, the rows of
// two runs are compared by their number in each table: the request stores
// rows that carry its sequence number, which each run has its own of.
// Returns what the served run executed.
mm::test::SweepCount sweep(int user, const std::vector<Element>& elements, bool keepsServed = false,
                           bool fails = false, std::function<void(mm::test::TestDb&)> extra = nullptr,
                           bool byCounts = false) {
  mm::test::SweepRequest sweepRequest;
  sweepRequest.hostCall = kHandler;
  sweepRequest.userId = user;
  sweepRequest.jobContext = 5;
  sweepRequest.binary = request(elements);
  mm::test::SweepChecks checks;
  checks.servedFails = fails;
  const auto sameRows = [byCounts](const mm::test::Snapshot& a, const mm::test::Snapshot& b) {
    return byCounts ? mm::test::rowCounts(mm::test::mainRows(a)) == mm::test::rowCounts(mm::test::mainRows(b))
                    : mm::test::mainRows(a) == mm::test::mainRows(b);
  };
  checks.absorbed = [sameRows](const mm::test::SweepReply& reply, const mm::test::Snapshot&,
                               const mm::test::Snapshot& servedRows, const mm::test::Snapshot& after) {
    // The change stands; its record may show less, or be left out where
    // the row it is built from could not be read.
    if (!succeeded(reply) || !sameRows(after, servedRows)) return false;
    // A guard refused before another passed (122 needs none) leaves its
    // refusal alert: it tells of the attempt.
    mm::test::Snapshot kept = mm::test::records(after);
    std::vector<std::string>& alerts = kept["platform.Alerts"];
    alerts.erase(std::remove_if(alerts.begin(), alerts.end(), mm::test::isRefusalAlert), alerts.end());
    const auto counts = mm::test::rowCounts(kept);
    for (const auto& [table, count] : mm::test::rowCounts(mm::test::records(servedRows)))
      if (counts.count(table) && counts.at(table) > count) return false;
    return true;
  };
  if (keepsServed) {
    checks.survivors = [sameRows, byCounts](const mm::test::Snapshot& before, const mm::test::Snapshot& served,
                                            const mm::test::Snapshot& after) {
      if (byCounts) {
        // Each table keeps at least its rows before and at most the served run's.
        const auto was = mm::test::rowCounts(mm::test::mainRows(before));
        const auto full = mm::test::rowCounts(mm::test::mainRows(served));
        for (const auto& [table, count] : mm::test::rowCounts(mm::test::mainRows(after))) {
          EXPECT_GE(count, was.count(table) ? was.at(table) : 0) << table;
          EXPECT_LE(count, full.count(table) ? full.at(table) : 0) << table;
        }
      } else {
        EXPECT_TRUE(sameRows(after, before) || sameRows(after, served));
      }
      mm::test::checkRecordsOfFailedRun(before, served, after);
    };
  }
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
  const mm::test::SweepCount count = sweep(kOperator, {kLibrary1, scheduled, i32(9152, 70), op(8)}, false, true);
  EXPECT_EQ(count.commits, 0);
  EXPECT_EQ(count.platformWrites, 0);
}

TEST(LibraryControlFaultSweep, ThresholdVariation) { sweep(kOperator, {kLibrary1, i32(9153, 5)}); }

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
  for (const char* operation :
       {"importMedia", "doFullScan", "resetLibrary", "exportMediaBulk", "addMountPath", "delMountPath"})
    mm::test::answer(mm::effects::Family::LibraryHardware, operation, "", 0);
  mm::test::answer(mm::effects::Family::LibraryHardware, "identifyNewMedia", "", 0, "2 1");
}

const Element kScheduled{4060, words({0, 1, 0, 0})};

TEST(LibraryControlFaultSweep, IdentifyIntoSpareGroup) {
  sweep(kOperator, {kLibrary1, i32(8081, 1), i32(4109, 6), i32(4117, 2), op(35)}, false, false, operationsFixture);
}

TEST(LibraryControlFaultSweep, ExportNow) {
  sweep(kOperator, {kLibrary1, i32(8081, 1), i32(4114, 21), i32(4114, 22), op(5)}, false, false, operationsFixture);
}

// The first scheduled request that succeeds: its task and schedule commit
// together or not at all.
TEST(LibraryControlFaultSweep, ScheduledExport) {
  const mm::test::SweepCount count =
      sweep(kOperator, {kLibrary1, kScheduled, i32(8081, 1), i32(4114, 21), op(5)}, false, false, operationsFixture, true);
  EXPECT_EQ(count.commits, 1);
}

// A scheduled request whose schedule is stored before a later operation
// fails: a failed run leaves the rows as before (the schedule's transaction
// rolled back) or, once the schedule was stored, its task and schedule
// (with their audit record when AUDITED: written with the schedule's
// commit), and no record the served run did not write; a guard refused on
// a failed rights read leaves its refusal alert.  Tasks and schedules hold
// the time they were stored: their rows are compared by their number.
// FAILS: the request's correct answer is a failure.
void sweepPastTheSchedule(const std::vector<Element>& elements, bool fails, bool audited = true) {
  using mm::test::rowCounts;
  using mm::test::Snapshot;
  mm::test::SweepRequest sweepRequest;
  sweepRequest.hostCall = kHandler;
  sweepRequest.userId = kOperator;
  sweepRequest.jobContext = 5;
  sweepRequest.binary = request(elements);
  mm::test::SweepChecks checks;
  checks.servedFails = fails;
  checks.absorbed = [](const mm::test::SweepReply& reply, const Snapshot&, const Snapshot& served,
                       const Snapshot& after) {
    return succeeded(reply) && rowCounts(mm::test::mainRows(after)) == rowCounts(mm::test::mainRows(served));
  };
  checks.survivors = [audited](const Snapshot& before, const Snapshot& served, const Snapshot& after) {
    const auto counts = rowCounts(mm::test::mainRows(after));
    if (counts == rowCounts(mm::test::mainRows(before))) {
      mm::test::checkRecordsOfFailedRun(before, served, after);
      return;
    }
    EXPECT_EQ(counts, rowCounts(mm::test::mainRows(served))) << "a stored schedule with nothing else";
    if (audited) {
      EXPECT_GE(rowCounts(after).at("platform.AuditTrail"), 1u) << "the stored schedule is audited";
    }
    Snapshot kept = mm::test::records(after);
    std::vector<std::string>& alerts = kept["platform.Alerts"];
    alerts.erase(std::remove_if(alerts.begin(), alerts.end(), mm::test::isRefusalAlert), alerts.end());
    const auto servedRecords = rowCounts(mm::test::records(served));
    for (const auto& [table, count] : rowCounts(kept))
      EXPECT_LE(count, servedRecords.count(table) ? servedRecords.at(table) : 0) << table;
  };
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) {
                                         addFixture(db);
                                         operationsFixture(db);
                                       }};
  EXPECT_GT(mm::test::faultSweep(fixture, sweepRequest, checks).commits, 0);
}

// After the scheduled export stored the schedule: a reset runs, a second
// export is refused.
TEST(LibraryControlFaultSweep, ScheduledExportThenAnotherOperation) {
  sweepPastTheSchedule({kLibrary1, kScheduled, i32(8081, 1), i32(4114, 21), op(5), op(12)}, false);
  sweepPastTheSchedule({kLibrary1, kScheduled, i32(8081, 1), i32(4114, 21), op(5), op(5)}, true);
}

// The media movement task stores the request's schedule; an inventory job
// takes it over, and an export after that is refused (the job stores its
// task by itself, and its record after telling the job manager: a failed
// write of that record loses it, as in an unscheduled inventory).
TEST(LibraryControlFaultSweep, ScheduledMovementAndInventory) {
  sweep(kOperator, {kLibrary1, kScheduled, i32(8081, 1), i32(4114, 21), op(122)}, false, false, operationsFixture,
        true);
  sweep(kOperator, {kLibrary1, idText(2049, 1, "TapeLib1"), kScheduled, i32(8081, 1), op(71)}, false, false,
        operationsFixture, true);
  sweepPastTheSchedule({kLibrary1, idText(2049, 1, "TapeLib1"), kScheduled, i32(8081, 1), i32(4114, 21), op(71), op(5)},
                       true, false);
}

// A stored task and schedule hold the time they were stored: compared by
// their ids.
mm::test::Snapshot byIds(mm::test::Snapshot snapshot) {
  for (const char* table : {"Tasks", "Schedules"})
    for (std::string& row : snapshot[table]) row = row.substr(0, row.find('|'));
  return snapshot;
}

// The scheduled requests whose later operation calls out once the schedule
// was stored (the commit that stores it is a committed step of its own): a
// failed statement leaves the rows before the request or those committed
// before the call, audited; a throw from the call's answer leaves what was
// committed before it and nothing of the operation.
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
    mm::test::SweepRequest sweepRequest;
    sweepRequest.hostCall = kHandler;
    sweepRequest.userId = kOperator;
    sweepRequest.jobContext = 5;
    sweepRequest.binary = request(c.elements);
    mm::test::SweepChecks checks;
    checks.throwFromCalls = true;
    checks.normalize = byIds;
    checks.absorbed = mm::test::absorbedWithSuccessReply;
    const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) {
                                           addFixture(db);
                                           operationsFixture(db);
                                         }};
    EXPECT_GT(mm::test::faultSweep(fixture, sweepRequest, checks).outsideCalls, 0);
  }
}

TEST(LibraryControlFaultSweep, ExportThroughMovement) {
  sweep(kOperator, {kLibrary1, i32(8081, 1), i32(4114, 21), {8464, words({0, 2}) + "Vault" + '\0'}, op(122)}, true,
        false, operationsFixture, true);
}

TEST(LibraryControlFaultSweep, InventoryAndErase) {
  sweep(kOperator, {kLibrary1, i32(8081, 1), op(72)}, false, false, operationsFixture, true);
  sweep(kOperator, {kLibrary1, op(101)}, false, false, operationsFixture, true);
}

TEST(LibraryControlFaultSweep, ScanAndReset) {
  sweep(kOperator, {kLibrary1, i32(8081, 1), op(71)}, false, false,
        [](mm::test::TestDb& db) {
          operationsFixture(db);
          db.exec("UPDATE MMLibrary SET BarCodeReaderPresent = 1 WHERE LibraryId = 1");
        });
  sweep(kOperator, {kLibrary1, i32(8081, 1), op(12)}, false, false, operationsFixture);
}

// The mount paths of the disk library, added and deleted.
TEST(LibraryControlFaultSweep, MountPaths) {
  sweep(kDiskOperator, {kLibrary2, i32(8081, 3), idText(8085, 0, "/mnt/new"), op(1)}, false, false, operationsFixture);
  sweep(kDiskOperator, {kLibrary2, i32(8081, 3), idText(8085, 6, "/mnt/disk6"), op(2)}, false, false,
        operationsFixture);
}

// The scratch pool stays when what follows its creation fails.
TEST(LibraryControlFaultSweep, ScratchPool) {
  sweep(kOperator, {kLibrary1, i32(8081, 1), {8182, words({0, 1, 2, 0x20, 9, 0, 0}) + "Pool A" + '\0'}, op(16)}, true,
        false, operationsFixture, true);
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
