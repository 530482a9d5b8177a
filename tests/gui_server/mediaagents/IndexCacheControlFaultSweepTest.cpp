// The index cache control request under the fault sweep: profile creation
// (share and server), removal (share, and server with the server's new
// private cache), renaming and the retention days of a cache, each run once
// per statement, commit and platform-file write it makes, failing each in
// turn; and the catalog profile request through the XML dispatcher.
//
// The request holds no transaction of its own: each call commits by itself
// and a failure keeps what was written before it.  So a failed run must
// answer a failure, leave every table the served run did not change as it
// was and the others with a row count between the one before and the
// served one (or, where the served run both adds and removes, keep what it
// wrote before the failure), and make no more records than the served run.
// A failure of a step whose result the request does not look at (the
// directory tool's answer, the bridges' look-ups by name) must leave the
// served rows and the success reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "IndexCacheControlFixture.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "support/FaultSweep.h"

namespace {

using mm::test::Snapshot;
using namespace mm::test::indexcachecontrol;

const std::vector<std::string>& rowsOf(const Snapshot& snapshot, const std::string& table) {
  static const std::vector<std::string> kNone;
  const auto it = snapshot.find(table);
  return it == snapshot.end() ? kNone : it->second;
}

// Tables the served run left alone are unchanged; the others hold a count
// of rows between the one before and the served one, or, when KEEPS, at
// least the smaller of them (rows added before the failure stay while the
// served run removed others).
void between(const Snapshot& before, const Snapshot& served, const Snapshot& after, bool keeps) {
  for (const auto& [table, rows] : mm::test::mainRows(after)) {
    const auto& was = rowsOf(before, table);
    const auto& done = rowsOf(served, table);
    if (was == done) {
      EXPECT_EQ(rows, was) << table << " changed, which the request does not change";
    } else if (keeps) {
      EXPECT_GE(rows.size(), std::min(was.size(), done.size())) << table;
    } else {
      EXPECT_GE(rows.size(), std::min(was.size(), done.size())) << table;
      EXPECT_LE(rows.size(), std::max(was.size(), done.size())) << table;
    }
  }
  // Records of the changes kept stay; none beyond the served run's.
  const auto servedCounts = mm::test::rowCounts(mm::test::records(served));
  for (const auto& [table, count] : mm::test::rowCounts(mm::test::records(after))) {
    if (table == "platform.Alerts") continue;
    const auto it = servedCounts.find(table);
    EXPECT_LE(count, it == servedCounts.end() ? 0 : it->second) << table;
  }
}

// A failure: a plain reply of failure or an operation reply of result 0,
// through the binary entry or the XML one (whose text stays as it came).
bool failed(const mm::test::SweepReply& reply) {
  if (!reply.returned) return true;
  for (const auto& r : reply.replies) {
    if (r.replyType == mm::net::kPlainReplyType) {
      const auto* success = r.find(mm::net::kPlainSuccessElement);
      if (success == nullptr || success->i32() == 0) return true;
    } else if (const auto* result = r.find(2051); result != nullptr && result->i32() == 0) {
      return true;
    }
  }
  return false;
}

void sweep(const mm::test::SweepRequest& request, bool keeps = false) {
  mm::log::Capture quiet;
  mm::test::SweepChecks checks;
  checks.failed = failed;
  // Results the request does not look at (the directory tool's, the
  // bridges' look-ups by name) leave the served rows and a success reply.
  checks.absorbed = mm::test::absorbedWithSuccessReply;
  checks.survivors = [keeps](const Snapshot& before, const Snapshot& served, const Snapshot& after) {
    between(before, served, after, keeps);
  };
  // The sqlite_sequence counters are the tables' bookkeeping.
  checks.normalize = [](Snapshot snapshot) {
    snapshot.erase("sqlite_sequence");
    return snapshot;
  };
  const mm::test::SweepFixture fixture{{}, [](mm::test::TestDb& db) {
                                         addFixture(db);
                                         mm::test::answer(mm::effects::Family::MoveDir, "overwriteicl", "", 0);
                                       }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, request, checks);
  EXPECT_GT(count.statements, 0);
}

mm::test::SweepRequest control(const std::vector<Element>& elements) {
  mm::test::SweepRequest request;
  request.hostCall = kControl;
  request.userId = kAdmin;
  request.binary = mm::test::request(elements);
  return request;
}

TEST(IndexCacheControlFaultSweep, CreateShareProfile) {
  sweep(control({idText(9097, 0, "fs"), i32(8359, 35), i32(8360, 90), i32(9156, 1), i32(9161, 1024), op(159)}));
}

TEST(IndexCacheControlFaultSweep, CreateServerProfile) {
  sweep(control({idText(9097, 0, "srv"), idText(9430, 1, "ma1"), i32(8359, 35), op(155)}));
}

TEST(IndexCacheControlFaultSweep, RemoveShareProfile) { sweep(control({idText(9097, 2, "shareProfile"), op(161)})); }

TEST(IndexCacheControlFaultSweep, RemoveServerProfile) {
  sweep(control({idText(9097, 3, "serverProfile"), idText(9430, 7, "ma3"), op(157)}), true);
}

TEST(IndexCacheControlFaultSweep, RenameAndCacheValues) {
  sweep(control({idText(9097, 1, "renamed"), i32(9104, 0), i32(8360, 33), i32(8359, 40), idText(9097, 2, "p2"),
                 op(160)}));
}

TEST(IndexCacheControlFaultSweep, CatalogProfileRequestThroughTheDispatcher) {
  mm::test::SweepRequest request;
  request.typeCode = 0x01000bc8;
  request.text = "<KVGui_SetCatalogProfileReq f1=\"OPERATION_CREATE_FILESYSTEM_PROFILE\" f2=\"fs\"/>";
  request.userId = kAdmin;
  sweep(request);
}

}  // namespace
