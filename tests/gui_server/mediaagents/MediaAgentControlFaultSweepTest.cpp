// The media agent control request under the fault sweep: each writing path
// (attributes with data loss prevention, description, staging cache path,
// reservations, data interface, both rename groups, the elements that act
// when met, the client property document, the index cache steps) run once
// per statement, commit and platform-file write it makes, failing each in
// turn, and once throwing from each outside call.
//
// The request's writes are one request transaction: a failed run must
// answer a failure and leave the rows and records of its last commit point
// (an outside call, or the commit point that keeps a host name put back),
// each commit point that changed rows with its audit record.  A failed read
// the request goes past by design (a current value it only compares with)
// must answer success and leave exactly the served run's rows and records.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MediaAgentControlFixture.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "support/FaultSweep.h"
#include "support/TestSession.h"

namespace {

using mm::effects::Family;
using mm::test::Snapshot;
using mm::test::words;
using namespace mm::test::mediaagentcontrol;

// Succeeded: the last reply is an operation reply of result 1 or 6.
bool succeeded(const mm::test::SweepReply& reply) {
  if (!reply.returned || reply.replies.empty()) return false;
  const auto* result = reply.replies.back().find(2051);
  return result != nullptr && (result->i32() == 1 || result->i32() == 6);
}

// A work-queue row holds the time it was made: compared without it.  The
// autoincrement counters (sqlite_sequence) are the tables' bookkeeping, not
// what the request stored: left out.
Snapshot withoutTimes(Snapshot snapshot) {
  for (std::string& row : snapshot["WorkQueue"]) row = row.substr(0, row.rfind('|'));
  snapshot.erase("sqlite_sequence");
  // A new index configuration GUID is random: compared by its presence.
  for (std::string& row : snapshot["ClientProperty"]) {
    if (row.find("|IdxConfigurationGuid|") != std::string::npos) row = row.substr(0, row.rfind('|'));
  }
  // A submitted task and its job hold their times (and the task the GUID):
  // compared by their ids.
  for (const char* table : {"Tasks", "JMJobInfo", "JMAdminJobInfoTable"}) {
    for (std::string& row : snapshot[table]) row = row.substr(0, row.find('|'));
  }
  return snapshot;
}

void sweep(int user, const std::vector<Element>& elements, const std::function<void(mm::test::TestDb&)>& extra = {},
           bool servedFails = false) {
  mm::test::SweepRequest request;
  request.hostCall = kHandler;
  request.userId = user;
  request.binary = [elements](MessageInfo& info) {
    info.secureSocket = &mm::test::testSession();
    mm::test::request(elements)(info);
  };
  mm::log::Capture quiet;
  mm::test::SweepChecks checks;
  checks.failed = [](const mm::test::SweepReply& reply) { return !succeeded(reply); };
  checks.normalize = withoutTimes;
  // The sweep holds a run answered as a success to the served run's rows
  // and records.
  checks.absorbed = [](const mm::test::SweepReply& reply, const Snapshot&, const Snapshot&, const Snapshot&) {
    return succeeded(reply);
  };
  checks.throwFromCalls = true;
  checks.servedFails = servedFails;
  // A catalog migration that is not submitted wakes the jobs it stopped
  // again: calls of the failure exit.
  checks.failureRecord = [](const std::string& table, const std::string& row) {
    return table == "platform.PlatformRequests" && row.find("|ResetNonresumableFlagAndWakeup|") != std::string::npos;
  };
  const mm::test::SweepFixture fixture{{}, [extra](mm::test::TestDb& db) {
                                         addFixture(db);
                                         if (extra) extra(db);
                                       }};
  const mm::test::SweepCount count = mm::test::faultSweep(fixture, request, checks);
  EXPECT_GT(count.statements, 0);
}

const Element kSet = op(15);

TEST(MediaAgentControlFaultSweep, AttributesIntervalAndDataLossPrevention) {
  sweep(kOperator, withMediaAgent1({i32(8147, 0x4005), i32(8148, 7200), kSet}));
}

TEST(MediaAgentControlFaultSweep, Description) { sweep(kOperator, withMediaAgent1({{8153, "new text"}, kSet})); }

TEST(MediaAgentControlFaultSweep, StagingCachePath) {
  sweep(kOperator, withMediaAgent1({{9495, words({1}) + "/s/" + '\0'}, kSet}), [](mm::test::TestDb&) {
    for (const char* step : {"Attach_RemoteService", "SendXDRMessage"})
      mm::test::answer(Family::RemoteService, step, "", 0);
    mm::test::answer(Family::MoveDir, "validatepath", "", 0);
  });
}

// The mount service cannot be told: the answer fails, keeping the switch
// (committed by the directory tool's run) and the path (by the attach), and
// says so from the access path read again; whatever fails on the way, the
// rows are those of the last commit point.
TEST(MediaAgentControlFaultSweep, StagingCachePathWhoseNoticeFails) {
  sweep(
      kOperator, withMediaAgent1({{9495, words({1}) + "/stage/" + '\0'}, kSet}),
      [](mm::test::TestDb&) { mm::test::answer(Family::MoveDir, "validatepath", "", 0); }, true);
}

TEST(MediaAgentControlFaultSweep, ReservationsAndDataInterface) {
  sweep(kOperator, withMediaAgent1({i32(9155, 9), idText(2374, 0, "eth1"), kSet}));
}

TEST(MediaAgentControlFaultSweep, FirstRenameGroup) {
  sweep(kOperator, withMediaAgent1({idText(7915, kMediaAgent, "ma1b"), idText(7916, kMediaAgent, "ma1b.example.test"),
                                    op(1)}),
        [](mm::test::TestDb&) { mm::test::answer(Family::RemoteService, "RemoteClientUpdate", "", 0); });
}

TEST(MediaAgentControlFaultSweep, OnlineStateAndNetworkRetry) {
  sweep(kOperator, withMediaAgent1({i32(7460, 1), {15915, words({1, 10, 3})}, kSet}), [](mm::test::TestDb&) {
    mm::test::answer(Family::RemoteService, "notifyTidorcSetNetworkRetryInterval", "", 0);
  });
}

TEST(MediaAgentControlFaultSweep, ProfileOfOperation156) {
  sweep(kOperator, withMediaAgent1({i32(8447, 0), idText(9097, -1, ""), op(156)}), [](mm::test::TestDb& db) {
    db.exec("UPDATE MMHost SET MMHostSoftState = 1 WHERE ClientId = 1");
    mm::test::answer(Family::MoveDir, "overwriteicl", "", 0);
  });
}

TEST(MediaAgentControlFaultSweep, PathChangeByCatalogMigration) {
  sweep(kOperator, withMediaAgent1({{8034, std::string("/new") + '\0'}, i32(9107, 1), kSet}), [](mm::test::TestDb& db) {
    db.insert("JMJobInfo", {{"jobId", 41}, {"domionId", 2}, {"opType", 3}, {"state", 1},
                            {"shortMediaAgent", std::string("ma1")}});
    for (const char* call : {"stopAndSetNonResumeableFlag", "ResetNonresumableFlagAndWakeup"})
      mm::test::answer(Family::RemoteService, call, "", 0);
  });
}

TEST(MediaAgentControlFaultSweep, RetentionCleanupAndThresholds) {
  sweep(kOperator, withMediaAgent1({i32(8359, 30), i32(8360, 40), i32(9156, 500), i32(9161, 900), kSet}));
}

TEST(MediaAgentControlFaultSweep, PathChangeOfAnOlderMediaAgent) {
  sweep(kOperator, withMediaAgent1({{8034, std::string("/new") + '\0'}, kSet}), [](mm::test::TestDb& db) {
    db.exec("UPDATE APP_Client SET releaseId = 15 WHERE id = 1");
    mm::test::answer(Family::MoveDir, "getcacheid", "", 0x23000236);
    for (const char* step : {"cancopy", "updateicl", "safecopy"}) mm::test::answer(Family::MoveDir, step, "", 0);
  });
}

TEST(MediaAgentControlFaultSweep, SecondRenameGroupOfAnotherClient) {
  sweep(kClientAdmin, withMediaAgent1({idText(7919, kClient, "c5b.example.test"), op(2)}));
}

TEST(MediaAgentControlFaultSweep, ElementsThatActWhenMet) {
  sweep(kDomainOperator, withMediaAgent1({{7164, std::string("/patches") + '\0'}, i32(7168, 2), i32(8059, 5),
                                    {9775, words({1700000000, 3})}}));
}

TEST(MediaAgentControlFaultSweep, ClientPropertyDocument) {
  const std::string document =
      "<EVGui_GenericXMLClientProperty><registryTaskResp><client clientName=\"ma1\" _type_=\"3\" clientId=\"1\" />"
      "<f3 f1=\"one\" f2=\"REG_SZ\" f3=\"1\" f4=\"Software\"/><f3 f1=\"two\" f2=\"REG_SZ\" f3=\"2\" f4=\"Software\"/>"
      "</registryTaskResp></EVGui_GenericXMLClientProperty>";
  sweep(kOperator, withMediaAgent1({{9002, document + '\0'}}),
        [](mm::test::TestDb&) { mm::test::answer(Family::RegistryPush, "pushRegistryKeysToClient", "", 0); });
}

}  // namespace
