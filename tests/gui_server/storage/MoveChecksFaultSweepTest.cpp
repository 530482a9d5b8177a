// The fault sweep of the configuration-only partition move: a run that
// fails anywhere leaves the rows as they were or, when it failed only after
// its commit (clearing the partition's marks), as the move left them with
// the mark still set; its records are those of the run without faults or
// the failure's audit record and event.  A throw from an outside call (the
// engine stop, the subclient deletion after the commit) ends the move as a
// failed one: the partition's mark, the check's lock and the move flag are
// cleared, the failure audited.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "MoveChecksFixture.h"
#include "gui_server/storage/EvMediaMgr_MoveChecks.h"
#include "platform/sys/KvCriticalSection.h"
#include "platform/effects/Effects.h"
#include "support/FaultSweep.h"

namespace mm::test {
namespace {

std::string configMoveRequest() {
  MediaManager::CanDDBMoveRunReq request;
  request.setInt(1, 5);
  request.setInt(2, 50);
  request.setInt(3, MoveChecksTest::kMa11);
  request.setInt(4, MoveChecksTest::kMa12);
  request.setText(5, "/ddb/p50");
  request.setText(6, "/ddb/new");
  request.setInt(18, 1);
  return xml(request);
}

// True when ROW of TABLE is a record of the failed move: its audit record
// (0x5400016B) or its event (0x42000076).
bool failureRecord(const std::string& table, const std::string& row) {
  if (table == "platform.AuditTrail") return row.find("|" + std::to_string(0x5400016B) + "|") != std::string::npos;
  if (table == "platform.Events") return row.find("|" + std::to_string(0x42000076) + "|") != std::string::npos;
  return false;
}

// True when AFTER's rows of the partition table differ from SERVED's only
// in the partition's flags, still marked as being moved (1024).
bool servedButMarked(const Snapshot& served, const Snapshot& after) {
  Snapshot a = mainRows(after);
  Snapshot s = mainRows(served);
  const std::vector<std::string> afterRows = a["IdxSIDBSubStore"];
  const std::vector<std::string> servedRows = s["IdxSIDBSubStore"];
  a.erase("IdxSIDBSubStore");
  s.erase("IdxSIDBSubStore");
  if (a != s || afterRows.size() != servedRows.size()) return false;
  int marked = 0;
  for (size_t i = 0; i < afterRows.size(); ++i) {
    if (afterRows[i] == servedRows[i]) continue;
    const std::string& row = servedRows[i];
    const size_t at = afterRows[i].find("|1024|");
    if (at == std::string::npos || afterRows[i].substr(0, at) + "|0|" + afterRows[i].substr(at + 6) != row) return false;
    ++marked;
  }
  return marked == 1;
}

TEST(MoveChecksFaultSweep, ConfigurationOnlyMove) {
  SweepFixture fixture;
  fixture.rows = [](TestDb& db) {
    MoveChecksTest::addRows(db);
    MoveChecksTest::addMoveRows(db);
    ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::DedupEngine, "StopBySubStoreId", "", 0, ""), 0);
    ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "handleXMLReq", "", 0, ""), 0);
  };
  SweepRequest request;
  request.hostCall = "EvMediaMgr::onMsgGetDDBMovePrerequisiteChecks";
  request.text = configMoveRequest();
  SweepChecks checks;
  checks.failed = [](const SweepReply& reply) {
    MediaManager::CanDDBMoveRunResp response;
    if (reply.text.empty() || response.unserialize(reply.text) != 0) return true;
    const VLMessageBase* error = response.findObject(7);
    return error == nullptr || error->getInt(1) != 0;
  };
  checks.survivors = [](const Snapshot& before, const Snapshot& served, const Snapshot& after) {
    const Snapshot rows = mainRows(after);
    EXPECT_TRUE(rows == mainRows(before) || servedButMarked(served, after))
        << "the rows are neither those before the move nor the committed move still marked";
    const Snapshot servedRecords = records(served);
    for (const auto& [table, tableRows] : records(after)) {
      const auto it = servedRecords.find(table);
      for (const std::string& row : tableRows) {
        const bool known = it != servedRecords.end() &&
                           std::find(it->second.begin(), it->second.end(), row) != it->second.end();
        EXPECT_TRUE(known || failureRecord(table, row)) << table << ": " << row;
      }
    }
  };
  // The move goes on past a failed creation of the target's DDB backup
  // subclient and a failed read of the source's (its deletion request then
  // names subclient 0): logged, not ended.
  checks.absorbed = [&checks](const SweepReply& reply, const Snapshot&, const Snapshot& served, const Snapshot& after) {
    if (checks.failed(reply)) return false;
    Snapshot a = mainRows(after);
    Snapshot s = mainRows(served);
    for (const char* table : {"APP_Application", "APP_SubClientProp"}) {
      if (a[table].size() > s[table].size()) return false;
      a.erase(table);
      s.erase(table);
    }
    // The counters of the tables' new ids (sqlite_sequence) go with them.
    a.erase("sqlite_sequence");
    s.erase("sqlite_sequence");
    if (a != s) return false;
    for (const auto& [table, count] : rowCounts(records(after))) {
      if (count > rowCounts(records(served))[table]) return false;
    }
    return true;
  };
  checks.throwFromCalls = true;
  checks.failureRecord = failureRecord;
  checks.marksCleared = [] {
    if (mm::movechecks::configMoveFlagTaken()) return false;
    bool free = false;
    std::thread other([&free] {
      free = ddbMoveKeyLock.enter(false);
      if (free) ddbMoveKeyLock.leave();
    });
    other.join();
    return free;
  };
  const SweepCount counted = faultSweep(fixture, request, checks);
  EXPECT_GE(counted.commits, 1);
  EXPECT_EQ(counted.outsideCalls, 2);  // the engine stop, the subclient deletion
}

}  // namespace
}  // namespace mm::test
