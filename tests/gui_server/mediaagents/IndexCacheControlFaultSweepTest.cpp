// The index cache control request under the fault sweep: profile creation
// (share and server), removal (share, and server with the server's new
// private cache), renaming and the retention days of a cache, each run once
// per statement, commit and platform-file write it makes, failing each in
// turn, and once throwing from the directory tool's call; and the catalog
// profile request through the XML dispatcher.
//
// A failed run must answer a failure and leave the rows and records of its
// last commit point (the directory tool's call, which commits the whole
// change of a server profile with its audit record); a run answered as a
// success exactly the served run's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IndexCacheControlFixture.h"
#include "gui_server/frame/EvMediaMgr_xmlfailure.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "support/FaultSweep.h"

namespace {

using mm::test::Snapshot;
using namespace mm::test::indexcachecontrol;

// A failure: a plain reply of failure or an operation reply of result 0,
// through the binary entry, or the generic error the XML entry answers when
// the request's writes could not be kept.
bool failed(const mm::test::SweepReply& reply) {
  if (!reply.returned) return true;
  if (mm::xmlfailure::isGenericError(reply.text, nullptr, nullptr)) return true;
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

void sweep(const mm::test::SweepRequest& request) {
  mm::log::Capture quiet;
  mm::test::SweepChecks checks;
  checks.failed = failed;
  // The bridges' look-ups by name only decide what is forwarded: a success
  // must leave the served rows.
  checks.absorbed = mm::test::absorbedWithSuccessReply;
  checks.throwFromCalls = true;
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
  sweep(control({idText(9097, 3, "serverProfile"), idText(9430, 7, "ma3"), op(157)}));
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
