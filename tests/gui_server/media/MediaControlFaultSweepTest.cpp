// The media control request under the fault sweep: pinning two media, run
// once per statement, commit and audit write it makes, failing each in
// turn.  A failed change answers a failure and leaves both media as they
// were; so does a failed read of a barcode the audit record shows, or a
// failed audit write: no change stays without its true record.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "libraries/LibraryControlFixture.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::librarycontrol;

TEST(MediaControlFaultSweep, PinMedia) {
  mm::test::SweepRequest sweepRequest;
  sweepRequest.hostCall = "EvMediaMgr::onMsgMediaControl";
  sweepRequest.userId = kOperator;
  sweepRequest.binary = request({i32(4114, 21), i32(4114, 22), i32(8274, 0x1000000), i32(9202, 1700000000), op(140)});
  const mm::test::SweepCount count =
      mm::test::faultSweep({{}, [](mm::test::TestDb& db) { addFixture(db); }}, sweepRequest);
  EXPECT_GT(count.statements, 0);
  EXPECT_EQ(count.platformWrites, 1);  // the audit record
}

// The operations that write tasks, pick media or leave records: a fault
// answers a failure and leaves the rows and records of the last commit
// point (a task is committed before the job service is told of it); a fault
// in a read the request does not need is gone past with the rows and
// records of the run without faults.
struct WriteSweep {
  const char* name;
  std::vector<Element> elements;
  std::function<void(mm::test::TestDb&)> prepare;
};

// SNAPSHOT with the time of each task and each pick (their last column)
// left out: two runs store them at different seconds.
mm::test::Snapshot withoutTimes(mm::test::Snapshot snapshot) {
  for (const char* table : {"Tasks", "MMMediaRefreshing"})
    for (std::string& row : snapshot[table]) row.erase(row.rfind('|'));
  return snapshot;
}

TEST(MediaControlFaultSweep, TasksMovementAndRefreshing) {
  using mm::test::TestDb;
  auto grant = [](TestDb& db, int right, int entity) {
    db.insert("SecEntityRights", {{"PrincipalType", mm::security::kPrincipalUser},
                                  {"PrincipalId", kOperator},
                                  {"RightId", right},
                                  {"EntityCode", entity},
                                  {"EntityId", 0},
                                  {"DomainId", int64_t{mm::security::kLocalDomionId}}});
  };
  const std::vector<WriteSweep> sweeps = {
      {"identification as an inventory task",
       {i32(4108, 1), idText(8329, 5, "S5"), op(35)},
       [](TestDb& db) {
         db.insert("MMSpareGroup", {{"SpareGroupId", 7}, {"SpareGroupName", std::string("Default")},
                                    {"LibraryId", 1}, {"SpareGroupType", 2}, {"ExternalGUID", std::string()}});
       }},
      {"erase task",
       {i32(4106, 2), i32(4114, 21), op(100)},
       [&](TestDb& db) { grant(db, mm::security::kRightManage, mm::security::kEntityLibrary); }},
      {"media movement export",
       {i32(4106, 2), i32(4108, 1), i32(4114, 21), i32(4114, 22), op(122)},
       [&](TestDb& db) {
         grant(db, mm::security::kRightManage, mm::security::kEntityMovementPolicy);
         grant(db, mm::security::kRightMediaMovement, mm::security::kEntityLibrary);
       }},
      {"media movement export to a location named by id, through a new one, into a new container",
       {i32(4106, 2), i32(4108, 1), i32(4114, 21), {8464, mm::test::words({3, 2}) + "Vault" + '\0'},
        {8467, mm::test::words({0, 0}) + "Road" + '\0'}, idText(8107, 0, "Crate"), op(122)},
       [&](TestDb& db) {
         for (int entity : {mm::security::kEntityMovementPolicy, mm::security::kEntityExportLocation,
                            mm::security::kEntityContainer})
           grant(db, mm::security::kRightManage, entity);
         grant(db, mm::security::kRightMediaMovement, mm::security::kEntityLibrary);
         db.insert("MMExportLocation", {{"ExportLocationId", 3}, {"ExportLocation", std::string("Vault")}});
       }},
      {"pick for refreshing", {i32(4114, 21), i32(4114, 22), op(163)}, nullptr},
  };
  for (const WriteSweep& sweep : sweeps) {
    SCOPED_TRACE(sweep.name);
    mm::test::SweepRequest sweepRequest;
    sweepRequest.hostCall = "EvMediaMgr::onMsgMediaControl";
    sweepRequest.userId = kOperator;
    sweepRequest.jobContext = 77;
    sweepRequest.binary = request(sweep.elements);
    // The task and its audit record are committed before the job service
    // is told: a throw from that call leaves them.
    mm::test::SweepChecks checks;
    checks.absorbed = mm::test::absorbedWithSuccessReply;
    checks.throwFromCalls = true;
    checks.normalize = withoutTimes;
    const auto prepare = sweep.prepare;
    const mm::test::SweepCount count = mm::test::faultSweep(
        {{}, [prepare](TestDb& db) {
           addFixture(db);
           if (prepare) prepare(db);
         }},
        sweepRequest, checks);
    EXPECT_GT(count.statements, 0);
    EXPECT_GT(count.platformWrites, 0);
  }
}

}  // namespace
