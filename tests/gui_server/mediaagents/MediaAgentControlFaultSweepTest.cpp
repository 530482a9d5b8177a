// The media agent control request under the fault sweep: each writing path
// (attributes with data loss prevention, description, staging cache path,
// reservations, data interface, both rename groups, the elements that act
// when met, the client property document) run once per statement, commit
// and platform-file write it makes, failing each in turn.
//
// The request holds no transaction of its own: each change commits by
// itself and a failure keeps what was stored before it.  So a failed run
// must answer a failure, leave every table the served run did not change as
// it was and the others with a row count between the one before and the
// served one, and make no more records than the served run (a refusal alert
// excepted).  A failed read the request goes past by design (a name it only
// shows, a switch it reads as off) must answer success with the served rows;
// the elements that act when met and the property document log their
// failures and go on to the success reply, as they are specified to.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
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

// The records of SNAPSHOT counted per table, refusal alerts left out.
std::map<std::string, size_t> recordCounts(const Snapshot& snapshot) {
  std::map<std::string, size_t> counts;
  for (const auto& [table, rows] : mm::test::records(snapshot)) {
    for (const std::string& row : rows) {
      // A failure may resume the jobs the request suspended: those calls are
      // its own.
      if (row.find("ResetNonresumableFlagAndWakeup") != std::string::npos) continue;
      if (table != "platform.Alerts" || !mm::test::isRefusalAlert(row)) ++counts[table];
    }
  }
  return counts;
}

bool noMoreRecordsThanServed(const Snapshot& served, const Snapshot& after) {
  const auto servedCounts = recordCounts(served);
  for (const auto& [table, count] : recordCounts(after)) {
    const auto it = servedCounts.find(table);
    if (count > (it == servedCounts.end() ? 0 : it->second)) return false;
  }
  return true;
}

const std::vector<std::string>& rowsOf(const Snapshot& snapshot, const std::string& table) {
  static const std::vector<std::string> kNone;
  const auto it = snapshot.find(table);
  return it == snapshot.end() ? kNone : it->second;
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

// True when every table the served run left as it was is unchanged in
// AFTER, and every other holds as many rows as before, as served, or a count
// between (a change that stopped part-way), with no more records than the
// served run.
bool between(const Snapshot& before, const Snapshot& served, const Snapshot& after, bool keepsEarlierWrites = false) {
  bool ok = true;
  for (const auto& [table, rows] : mm::test::mainRows(after)) {
    const auto& was = rowsOf(before, table);
    const auto& done = rowsOf(served, table);
    if (was == done) {
      EXPECT_EQ(rows, was) << table << " changed, which the request does not change";
      ok = ok && rows == was;
    } else if (!keepsEarlierWrites) {
      const bool counted = rows.size() >= std::min(was.size(), done.size()) &&
                           rows.size() <= std::max(was.size(), done.size());
      EXPECT_TRUE(counted) << table;
      ok = ok && counted;
    }
  }
  const bool records = noMoreRecordsThanServed(served, after);
  EXPECT_TRUE(records) << "more records than the run without faults";
  return ok && records;
}

// How the request meets a failure of the path swept.
enum class OnFailure {
  Answers,   // the operation answers it; only a work-queue notice may be missing after a success
  GoesOn,    // it is logged and the request goes on to its success reply
  // It answers, and rows written before it stay, also where the served run
  // replaced them (a new profile made before the old one is removed).
  AnswersKeepingEarlierWrites,
};

void sweep(int user, const std::vector<Element>& elements, const std::function<void(mm::test::TestDb&)>& extra = {},
           OnFailure onFailure = OnFailure::Answers) {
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
  checks.absorbed = [onFailure](const mm::test::SweepReply& reply, const Snapshot& before, const Snapshot& served,
                                const Snapshot& after) {
    if (!succeeded(reply)) return false;
    if (onFailure == OnFailure::GoesOn) return between(before, served, after);
    // The registry work of the client is only logged when it cannot be queued.
    Snapshot kept = mm::test::mainRows(after), done = mm::test::mainRows(served);
    kept.erase("WorkQueue");
    done.erase("WorkQueue");
    return kept == done && noMoreRecordsThanServed(served, after);
  };
  checks.survivors = [onFailure](const Snapshot& before, const Snapshot& served, const Snapshot& after) {
    between(before, served, after, onFailure == OnFailure::AnswersKeepingEarlierWrites);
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
  }, OnFailure::AnswersKeepingEarlierWrites);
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
  sweep(kOperator, withMediaAgent1({{7164, std::string("/patches") + '\0'}, i32(7168, 2), i32(8059, 5),
                                    {9775, words({1700000000, 3})}}),
        {}, OnFailure::GoesOn);
}

TEST(MediaAgentControlFaultSweep, ClientPropertyDocument) {
  const std::string document =
      "<EVGui_GenericXMLClientProperty><registryTaskResp><client clientName=\"ma1\" _type_=\"3\" clientId=\"1\" />"
      "<f3 f1=\"one\" f2=\"REG_SZ\" f3=\"1\" f4=\"Software\"/><f3 f1=\"two\" f2=\"REG_SZ\" f3=\"2\" f4=\"Software\"/>"
      "</registryTaskResp></EVGui_GenericXMLClientProperty>";
  sweep(kOperator, withMediaAgent1({{9002, document + '\0'}}),
        [](mm::test::TestDb&) { mm::test::answer(Family::RegistryPush, "pushRegistryKeysToClient", "", 0); },
        OnFailure::GoesOn);
}

}  // namespace
