// The library control request under the fault sweep: each main write path
// (the element actions that change a library, mount path, device
// controller, drive pool or CAP, and operations 73 and 86) run once per
// statement it executes, failing each in turn.  A failed write answers a
// failure and leaves the rows; a failed read that the request goes on past
// by design (a name it only shows in an audit record, the stored row it
// only audits from) must answer success with the rows of the run without
// faults.  Operation 86 keeps the library fixed when the read after it
// fails (its changes commit by themselves).  A scheduled request that
// schedules nothing is swept too: its correct answer is a failure.  Each
// write of an audit record is failed in turn as well.
#include <gtest/gtest.h>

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
  return result != nullptr && result->i32() == 1;
}

// Sweeps ELEMENTS sent by USER.  With KEEPSSERVED, a failed run may also
// leave the rows of the run without faults (a change that stays when a
// later step fails).  With FAILS, the request's correct answer is a failure.
// Returns what the served run executed.
mm::test::SweepCount sweep(int user, const std::vector<Element>& elements, bool keepsServed = false,
                           bool fails = false) {
  mm::test::SweepRequest sweepRequest;
  sweepRequest.hostCall = kHandler;
  sweepRequest.userId = user;
  sweepRequest.jobContext = 5;
  sweepRequest.binary = request(elements);
  mm::test::SweepChecks checks;
  checks.servedFails = fails;
  checks.absorbed = [](const mm::test::SweepReply& reply, const mm::test::Snapshot&,
                       const mm::test::Snapshot& servedRows, const mm::test::Snapshot& after) {
    // The change stands; its record may show less, or be left out where
    // the row it is built from could not be read.
    if (!succeeded(reply) || mm::test::mainRows(after) != mm::test::mainRows(servedRows)) return false;
    const auto kept = mm::test::rowCounts(mm::test::records(after));
    for (const auto& [table, count] : mm::test::rowCounts(mm::test::records(servedRows)))
      if (kept.at(table) > count) return false;
    return true;
  };
  if (keepsServed) {
    checks.survivors = [](const mm::test::Snapshot& before, const mm::test::Snapshot& served,
                          const mm::test::Snapshot& after) {
      const mm::test::Snapshot rows = mm::test::mainRows(after);
      EXPECT_TRUE(rows == mm::test::mainRows(before) || rows == mm::test::mainRows(served));
      mm::test::checkRecordsOfFailedRun(before, served, after);
    };
  }
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) {
                                         addFixture(db);
                                         mm::test::answer(mm::effects::Family::LibraryHardware, "setLcpEnabled", "", 0);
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

TEST(LibraryControlFaultSweep, MarkFixed) { sweep(kOperator, {kLibrary1, op(86)}, true); }

}  // namespace
