// The writing requests of the media groups area under the fault sweep: the
// spare group control (a rename, a move, property changes, a scheduled
// export, operations kept before a later one fails), the unidentified
// group's move and the re-catalog mark, each run once per statement, commit
// and platform-file write it makes, failing each in turn.  A failed run
// leaves the rows and records of its last commit point (before the request,
// a stored schedule, or an operation or property step that succeeded before
// a later one failed, with its record), a failed read of a name a record
// shows fails the request too, and a scheduled export leaves no schedule or
// task unless it was committed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MediaGroupsFixture.h"
#include "platform/effects/Family.h"
#include "platform/msg/MessageClasses.h"
#include "support/FaultSweep.h"
#include "support/PlatformRecords.h"

namespace {

using mm::test::Element;
using mm::test::i32;
using mm::test::words;

// A stored task and schedule hold the time they were stored: compared by
// their ids.
mm::test::Snapshot byIds(mm::test::Snapshot snapshot) {
  for (const char* table : {"Tasks", "Schedules"})
    for (std::string& row : snapshot[table]) row = row.substr(0, row.find('|'));
  return snapshot;
}

// SCHEDULED: the request stores a task and schedule, compared by their ids
// (their texts name the library, by the "Unknown Library Id" fallback when
// a fault took the name read).
mm::test::SweepCount sweepControl(const char* handler, const std::vector<Element>& elements,
                                  bool scheduled = false) {
  mm::test::SweepRequest request;
  request.hostCall = handler;
  request.binary = mm::test::request(elements);
  request.userId = mm::test::kGroupsOperator;
  mm::test::SweepChecks checks;
  if (scheduled) checks.normalize = byIds;
  // A fault in a read the operation does not need (the group object's name
  // where no change shows it) is gone past: the served run's rows and
  // records.
  checks.absorbed = mm::test::absorbedWithSuccessReply;
  return mm::test::faultSweep({{}, mm::test::addMediaGroupsFixture}, request, checks);
}

const char kSpare[] = "EvMediaMgr::onMsgSpareMediaGroupControl";

TEST(MediaGroupsFaultSweep, Rename) {
  sweepControl(kSpare, {i32(4108, 12), i32(4109, 20), {4119, std::string("Renamed") + '\0'}, i32(4001, 17)});
}

TEST(MediaGroupsFaultSweep, Move) {
  sweepControl(kSpare, {i32(4108, 12), i32(4109, 20), i32(4111, 21), i32(4117, 1), i32(4001, 18)});
}

TEST(MediaGroupsFaultSweep, PropertyChangeWithItsPatterns) {
  sweepControl(kSpare, {i32(4108, 12), i32(4109, 20), i32(8487, 30), i32(4001, 15)});
  sweepControl(kSpare, {i32(4108, 12), i32(4109, 21), {4119, std::string("Pool C") + '\0'}, i32(4001, 15)});
}

TEST(MediaGroupsFaultSweep, ScheduledExport) {
  sweepControl(kSpare, {i32(4108, 12), {4060, words({0, 1, 0, 0})}, i32(4114, 201), i32(8351, 1), i32(4001, 5)},
               true);
}

// A second scheduled export is refused once the first stored the schedule:
// the request answers a failure, and a failed run keeps the first export's
// task and schedule whole or leaves neither.
TEST(MediaGroupsFaultSweep, ScheduledExportThenAnother) {
  mm::test::SweepRequest request;
  request.hostCall = kSpare;
  request.binary = mm::test::request(
      {i32(4108, 12), {4060, words({0, 1, 0, 0})}, i32(4114, 201), i32(4001, 5), i32(4114, 202), i32(4001, 5)});
  request.userId = mm::test::kGroupsOperator;
  mm::test::SweepChecks checks;
  checks.servedFails = true;
  checks.normalize = byIds;
  const mm::test::SweepCount count = mm::test::faultSweep({{}, mm::test::addMediaGroupsFixture}, request, checks);
  // The schedule's transaction (a savepoint of the request's), then the
  // commit point that stores it.
  EXPECT_EQ(count.commits, 2);
}

// An import after the scheduled export stored the schedule calls out: a
// failed statement leaves the rows before the request or the stored
// schedule, audited, and a throw from the import's answer leaves the stored
// schedule alone.
TEST(MediaGroupsFaultSweep, ScheduledExportThenImport) {
  mm::test::SweepRequest request;
  request.hostCall = kSpare;
  request.binary =
      mm::test::request({i32(4108, 12), {4060, words({0, 1, 0, 0})}, i32(4114, 201), i32(4001, 5), i32(4001, 40)});
  request.userId = mm::test::kGroupsOperator;
  mm::test::SweepChecks checks;
  checks.throwFromCalls = true;
  checks.normalize = byIds;
  checks.absorbed = mm::test::absorbedWithSuccessReply;
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) {
                                         mm::test::addMediaGroupsFixture(db);
                                         mm::test::answer(mm::effects::Family::LibraryHardware, "importMedia", "", 0);
                                       }};
  EXPECT_EQ(mm::test::faultSweep(fixture, request, checks).outsideCalls, 1);
}

// The scheduled export by criteria stores its task with its schedule or
// nothing; a failure raises its alert at once, which tells of the failure.
// Once the schedule is stored (a commit point) it stays, also when the
// alert that names it cannot be written.
TEST(MediaGroupsFaultSweep, ScheduledExportByCriteria) {
  const int64_t library = 12;
  mm::test::SweepRequest request;
  request.hostCall = "EvMediaMgr::onMsgGetMediaList";
  request.binary = mm::test::request({{4060, words({0, 1, 0, 0})},
                                      {2049, std::string(reinterpret_cast<const char*>(&library), 8)}, i32(7746, 6),
                                      i32(2052, 1)});
  request.userId = mm::test::kGroupsOperator;
  mm::test::SweepChecks checks;
  checks.normalize = byIds;
  checks.failureRecord = [](const std::string& table, const std::string& row) {
    return table == "platform.Alerts" && row.find("|1007|") == row.find('|');
  };
  // The schedule's transaction (a savepoint of the request's), the commit
  // point that stores it, and the request's end.
  EXPECT_EQ(mm::test::faultSweep({{}, mm::test::addMediaGroupsFixture}, request, checks).commits, 3);
}

// A negative storage policy id (the first word of its {id; name} element)
// after the schedule item is refused: the schedule opened for it is rolled
// back, no task, schedule or alert stays.
TEST(MediaGroupsFaultSweep, ExportByCriteriaWithANegativeStoragePolicy) {
  mm::test::SweepRequest request;
  request.hostCall = "EvMediaMgr::onMsgGetMediaList";
  request.binary = mm::test::request({{4060, words({0, 1, 0, 0})}, i32(2049, 12),
                                      {7746, words({-1}) + "Gold" + '\0'}, i32(2052, 1)});
  request.userId = mm::test::kGroupsOperator;
  mm::test::SweepChecks checks;
  checks.servedFails = true;
  mm::test::faultSweep({{}, mm::test::addMediaGroupsFixture}, request, checks);
}

// A request whose later operation fails or is refused after an earlier
// one succeeded: the served run keeps the earlier operation with its record
// at its commit point and answers the failure; a faulted run keeps the rows
// and records of its last commit point, and each commit point that changed
// rows adds the record of its change.  EXTRA: rows and triggers beyond the
// area's fixture.
void sweepKeptAfterFailure(const char* handler, const std::vector<Element>& elements,
                           const std::function<void(mm::test::TestDb&)>& extra = nullptr) {
  mm::test::SweepRequest request;
  request.hostCall = handler;
  request.binary = mm::test::request(elements);
  request.userId = mm::test::kGroupsOperator;
  mm::test::SweepChecks checks;
  checks.servedFails = true;
  const mm::test::SweepFixture fixture{{}, [&extra](mm::test::TestDb& db) {
                                         mm::test::addMediaGroupsFixture(db);
                                         if (extra) extra(db);
                                       }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, request, checks);
  EXPECT_GE(count.commits, 1) << "the operation that succeeded was not kept at a commit point";
}

TEST(MediaGroupsFaultSweep, EarlierOperationsStayWhenALaterOneFails) {
  {
    SCOPED_TRACE("a rename, then the delete of a group with no row refused");
    sweepKeptAfterFailure(kSpare, {i32(4108, 12), i32(4109, 20), {4119, std::string("Renamed") + '\0'},
                                   i32(4001, 17), i32(4109, 999), i32(4001, 2)});
  }
  {
    SCOPED_TRACE("a rename, then a low water mark past 32 bits refused");
    sweepKeptAfterFailure(kSpare, {i32(4108, 12), i32(4109, 20), {4119, std::string("Renamed") + '\0'},
                                   i32(4001, 17), mm::test::i64(4116, (int64_t{1} << 32) + 3), i32(4001, 15)});
  }
  {
    SCOPED_TRACE("a move, then a rename that fails");
    sweepKeptAfterFailure(kSpare, {i32(4108, 12), i32(4109, 20), i32(4111, 21), i32(4001, 18),
                                   {4119, std::string("Pool B") + '\0'}, i32(4001, 17)});
  }
  {
    SCOPED_TRACE("an unidentified group's move, then a move into a group of another library refused");
    sweepKeptAfterFailure("EvMediaMgr::onMsgUnidentifiedGroupControl",
                          {i32(4108, 12), i32(4110, 22), i32(4111, 20), i32(4117, 1), i32(4001, 18), i32(4111, 90),
                           i32(4001, 18)},
                          [](mm::test::TestDb& db) {
                            db.exec("UPDATE MMMedia SET SpareGroupId = 22 WHERE MediaId = 203");
                            db.insert("MMLibrary", {{"LibraryId", 13}, {"AliasName", std::string("Other")}});
                            db.insert("MMSpareGroup", {{"SpareGroupId", 90},
                                                       {"LibraryId", 13},
                                                       {"SpareGroupName", std::string("Far")},
                                                       {"SpareGroupType", 1}});
                          });
  }
}

// A property change whose step fails keeps the steps before it with their
// record.
TEST(MediaGroupsFaultSweep, PropertyStepsBeforeAFailingOneStay) {
  {
    SCOPED_TRACE("the low water mark, then the attributes fail");
    sweepKeptAfterFailure(kSpare, {i32(4108, 12), i32(4109, 20), i32(4116, 3), i32(8160, 7), i32(4001, 15)},
                          [](mm::test::TestDb& db) {
                            db.exec("CREATE TRIGGER noAttributes BEFORE UPDATE OF Attributes ON MMSpareGroup "
                                    "BEGIN SELECT RAISE(FAIL, 'attributes kept'); END");
                          });
  }
  {
    SCOPED_TRACE("the low water mark, then the pattern link fails");
    sweepKeptAfterFailure(kSpare, {i32(4108, 12), i32(4109, 20), i32(4116, 3), i32(8487, 30), i32(4001, 15)},
                          [](mm::test::TestDb& db) {
                            db.exec("CREATE TRIGGER noLink BEFORE INSERT ON MMSpareGroupToPatterns "
                                    "BEGIN SELECT RAISE(ABORT, 'link refused'); END");
                          });
  }
}

TEST(MediaGroupsFaultSweep, UnidentifiedMove) {
  sweepControl("EvMediaMgr::onMsgUnidentifiedGroupControl",
               {i32(4108, 12), i32(4110, 23), i32(4111, 20), i32(4001, 18)});
}

TEST(MediaGroupsFaultSweep, Recatalog) {
  MediaManager::MarkReCatalogMediaReq message;
  message.numbers(1)->push_back(201);
  mm::test::SweepRequest request;
  request.typeCode = 0x0a00002b;
  request.text = mm::test::xml(message);
  request.userId = mm::test::kGroupsOperator;
  mm::test::SweepChecks checks;
  checks.failed = [](const mm::test::SweepReply& reply) {
    MediaManager::MarkReCatalogMediaResp answer;
    return answer.unserialize(reply.text) != 0 || answer.isSet(1);
  };
  mm::test::faultSweep({{}, mm::test::addMediaGroupsFixture}, request, checks);
}

}  // namespace
