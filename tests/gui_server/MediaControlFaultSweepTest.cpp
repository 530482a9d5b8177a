// The media control request under the fault sweep: pinning two media, run
// once per statement, commit and audit write it makes, failing each in
// turn.  A failed change answers a failure and leaves both media as they
// were; a failed read of a barcode the audit record only shows, or a failed
// audit write after the change, must answer success with the rows of the
// run without faults (the record may show less).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryControlFixture.h"
#include "support/FaultSweep.h"

namespace {

using namespace mm::test::librarycontrol;

bool succeeded(const mm::test::SweepReply& reply) {
  if (!reply.returned || reply.replies.size() != 1) return false;
  const auto* result = reply.replies.back().find(2051);
  return result != nullptr && result->i32() != 0;
}

TEST(MediaControlFaultSweep, PinMedia) {
  mm::test::SweepRequest sweepRequest;
  sweepRequest.hostCall = "EvMediaMgr::onMsgMediaControl";
  sweepRequest.userId = kOperator;
  sweepRequest.binary = request({i32(4114, 21), i32(4114, 22), i32(8274, 0x1000000), i32(9202, 1700000000), op(140)});
  mm::test::SweepChecks checks;
  checks.absorbed = [](const mm::test::SweepReply& reply, const mm::test::Snapshot&,
                       const mm::test::Snapshot& served, const mm::test::Snapshot& after) {
    if (!succeeded(reply) || mm::test::mainRows(after) != mm::test::mainRows(served)) return false;
    const auto counts = mm::test::rowCounts(mm::test::records(after));
    for (const auto& [table, count] : mm::test::rowCounts(mm::test::records(served)))
      if (counts.count(table) && counts.at(table) > count) return false;
    return true;
  };
  const mm::test::SweepCount count =
      mm::test::faultSweep({{}, [](mm::test::TestDb& db) { addFixture(db); }}, sweepRequest, checks);
  EXPECT_GT(count.statements, 0);
  EXPECT_EQ(count.platformWrites, 1);  // the audit record
}

}  // namespace
