// The partition move prerequisite checks and the configuration-only move:
// refusals in order, the job suspension with the minute's wait run on the
// replaced clock, the move's rows, marks, audit records, events and outside
// calls, a failure rolled back before its marks are cleared, the right and
// the ids, and one check at a time.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MoveChecksFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "gui_server/storage/EvMediaMgr_MoveChecks.h"
#include "platform/db/Database.h"
#include "platform/db/FaultHook.h"
#include "platform/effects/Effects.h"
#include "platform/log/LogSink.h"
#include "platform/sys/KvCriticalSection.h"
#include "support/CaseNames.h"
#include "support/PlatformRecords.h"
#include "support/WriteLockAtCall.h"
#include "platform/db/RowChangeHook.h"

namespace mm::test {
namespace {

// The tables this file's planted handlers write, which no schema holds.
const mm::db::test::TestOwnTables kOwnTables({"won_cnt"});

using mm::request::locText;

class DDBMoveTest : public MoveChecksTest {
 protected:
  void SetUp() override {
    MoveChecksTest::SetUp();
    addMoveRows(db);
  }

  // A running auxiliary copy job to the store's copy.
  void addRunningJob(int jobId) {
    db.insert("JMJobInfo", {{"jobId", jobId}, {"domionId", 2}, {"state", 1}});
    db.insert("JMAdminJobInfoTable", {{"jobId", jobId}, {"domionId", 2}, {"archGrpCopyID", 8}});
  }

  static std::string moveRequest(int flags, long long storeId = 5, const std::string& sourcePath = "/ddb/p50") {
    MediaManager::CanDDBMoveRunReq request;
    request.setInt(1, storeId);
    request.setInt(2, 50);
    request.setInt(3, kMa11);
    request.setInt(4, kMa12);
    request.setText(5, sourcePath);
    request.setText(6, "/ddb/new");
    request.setInt(18, flags);
    return xml(request);
  }

  struct Answer {
    long long result = 0;
    MediaManager::CanDDBMoveRunResp response;
    long long code() const { return response.findObject(7) ? response.findObject(7)->getInt(1) : 0; }
    std::string text() const { return response.findObject(7) ? response.findObject(7)->getText(2) : ""; }
  };
  Answer check(const std::string& request, int user = kAdmin) {
    Answer answer;
    const std::string text = call("EvMediaMgr::onMsgGetDDBMovePrerequisiteChecks", request, &answer.result, user);
    if (!text.empty()) {
      EXPECT_EQ(answer.response.unserialize(text), 0) << text;
    }
    return answer;
  }

  int64_t platformCount(const std::string& table, const std::string& where) {
    return db.count(table, where, {}, mm::db::DbFile::Platform);
  }
  static void expectLockAndFlagFree() {
    EXPECT_FALSE(mm::movechecks::configMoveFlagTaken());
    ASSERT_TRUE(ddbMoveKeyLock.enter(false));
    ddbMoveKeyLock.leave();
  }
};

TEST_F(DDBMoveTest, ChecksPassWithoutMovingAnything) {
  const Answer answer = check(moveRequest(0));
  EXPECT_EQ(answer.result, 1);
  EXPECT_EQ(answer.code(), 0);
  EXPECT_EQ(answer.response.getInt(1), 0);
  EXPECT_EQ(answer.response.getInt(2), 3);
  EXPECT_EQ(answer.response.getText(4), "SP3");
  EXPECT_EQ(partitionRow(), "11|60|70|0|11|/ddb/p50");
  expectLockAndFlagFree();
}

TEST_F(DDBMoveTest, RefusalsInOrder) {
  struct Case {
    const char* name;
    std::function<void(TestDb&)> setUp;
    std::string request;
    long long code;
    int status;  // response field 1
  };
  const Case cases[] = {
      {"source path differs", [](TestDb&) {}, moveRequest(0, 5, "/ddb/other"), 407, 0},
      {"no data in the store", [](TestDb& db) { db.exec("UPDATE IdxSIDBStore SET FirstBackupTime = 0"); },
       moveRequest(0), 66018, 0},
      {"a move runs on the partition",
       [](TestDb& db) { db.insert("MMSIDBSubStoreToTransferStream", {{"SubStoreId", 50}, {"ddbJobStatus", 0}}); },
       moveRequest(0), 0x3e000943, 0},
      {"target inside the installation folder",
       [](TestDb& db) { db.exec("UPDATE APP_Platform SET install_dir = '/ddb' WHERE clientId = 12"); }, moveRequest(0),
       66038, 0},
      {"media agent offline", [](TestDb& db) { db.exec("UPDATE MMHost SET MMHostEnabled = 0 WHERE ClientId = 12"); },
       moveRequest(0), 66002, 0},
      {"jobs run", [](TestDb&) {}, moveRequest(0), 407, 4},
      {"unknown store", [](TestDb&) {}, moveRequest(0, 6), 0x3e0007f9, 0},
      {"archive files per secondary file at a release-10 target",
       [](TestDb& db) {
         db.exec("UPDATE IdxSIDBSubStore SET MaxNumOfAFsInSecFile = 16");
         db.exec("UPDATE APP_Client SET releaseId = 15 WHERE id = 12");
       },
       moveRequest(0), 407, 0},
      {"under maintenance for a reason that refuses",
       [](TestDb& db) {
         db.insert("IdxSIDBStoreState", {{"SIDBStoreId", 5}, {"UnderMaintenance", 1}, {"MaintenanceReason", 3}});
       },
       moveRequest(0), 66017, 0},
      {"target powered off",
       [](TestDb& db) { db.insert("MMPowerMgmtHost", {{"HostId", 12}, {"isEnabled", 1}, {"PowerStatus", 2}}); },
       moveRequest(0), 66502, 0},
      {"reconstruction of the partition",
       [](TestDb& db) {
         db.insert("JMAdminJobInfoTable", {{"jobId", 700}, {"domionId", 2}, {"opType", 80}, {"archGrpCopyID", 8}});
         db.insert("TM_JobOptions", {{"jobId", 700}, {"optionId", int64_t{1777365718}}, {"value", 50}});
       },
       moveRequest(0), 407, 1},
      {"DDB backup job of the source",
       [](TestDb& db) {
         db.insert("APP_Application", {{"id", 40}, {"clientId", 11}});
         db.insert("APP_SubClientProp", {{"componentNameId", 40}, {"attrName", std::string("DDB Backup")}});
         db.insert("JMJobInfo", {{"jobId", 800}, {"domionId", 2}, {"state", 1}});
         db.insert("JMAdminJobInfoTable", {{"jobId", 800}, {"domionId", 2}, {"appID", 40}});
       },
       moveRequest(0), 66005, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp(db);
    if (std::string(c.name) == "jobs run") addRunningJob(900);
    const Answer answer = check(c.request);
    EXPECT_EQ(answer.result, 1);
    EXPECT_EQ(answer.code(), c.code);
    EXPECT_FALSE(answer.text().empty());
    EXPECT_EQ(answer.response.getInt(1), c.status);
    expectLockAndFlagFree();
    // Undo the case's change for the next.
    db.exec("UPDATE IdxSIDBStore SET FirstBackupTime = 1");
    db.exec("DELETE FROM MMSIDBSubStoreToTransferStream");
    db.exec("UPDATE APP_Platform SET install_dir = '/opt/app'");
    db.exec("UPDATE MMHost SET MMHostEnabled = 1");
    db.exec("UPDATE IdxSIDBSubStore SET MaxNumOfAFsInSecFile = 256");
    db.exec("UPDATE APP_Client SET releaseId = 16");
    for (const char* table : {"IdxSIDBStoreState", "MMPowerMgmtHost", "TM_JobOptions", "APP_SubClientProp",
                              "APP_Application", "JMJobInfo", "JMAdminJobInfoTable"}) {
      db.exec(std::string("DELETE FROM ") + table);
    }
  }
  EXPECT_EQ(platformCount("PlatformRequests", ""), 0);
}

// A read the check needs that fails is a failure of the check, never taken
// for "nothing there" (a Unix target, no DDB backup subclient).
TEST_F(DDBMoveTest, UnreadableInventoryFailsTheCheck) {
  db.insert("APP_Application", {{"id", 40}, {"clientId", kMa11}});
  db.insert("APP_SubClientProp", {{"componentNameId", 40}, {"attrName", std::string("DDB Backup")}});
  for (const char* table : {"simOperatingSystem", "APP_SubClientProp"}) {
    SCOPED_TRACE(table);
    db.exec(std::string("ALTER TABLE ") + table + " RENAME TO Unreadable");
    for (const int flags : {0, 1}) {
      const Answer answer = check(moveRequest(flags));
      EXPECT_EQ(answer.result, 1);
      EXPECT_EQ(answer.code(), 261) << "flags " << flags;
      EXPECT_EQ(partitionRow(), "11|60|70|0|11|/ddb/p50");
    }
    db.exec(std::string("ALTER TABLE Unreadable RENAME TO ") + table);
  }
  expectLockAndFlagFree();
}

TEST_F(DDBMoveTest, SealedStoreIsNotRefusedForJobs) {
  db.exec("UPDATE IdxSIDBStore SET SealedTime = 100");
  addRunningJob(900);
  const Answer answer = check(moveRequest(2));
  EXPECT_EQ(answer.code(), 0);
  EXPECT_EQ(answer.response.getInt(1), 0);
  EXPECT_EQ(platformCount("PlatformRequests", ""), 0);
}

TEST_F(DDBMoveTest, LongJobListIsCutOnlyInTheAnswerText) {
  std::string all;
  for (int job = 100001; job <= 100010; ++job) {
    addRunningJob(job);
    all += (all.empty() ? "" : ",") + std::to_string(job);
  }
  const Answer answer = check(moveRequest(0));
  EXPECT_EQ(answer.code(), 407);
  // Cut at the first "," at or after character 50.
  const std::string cut = all.substr(0, all.find(',', 50));
  EXPECT_EQ(answer.text(), locText(0x42000074, 0, std::string("SP3"), cut));
  EXPECT_EQ(platformCount("Events", "messageId = " + std::to_string(0x42000080) + " AND message LIKE '%" + all + "%'"),
            1);
}

TEST_F(DDBMoveTest, ConfigurationOnlyMoveWithJobsThatStayRunning) {
  addRunningJob(900);
  ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "stop", "", 0, ""), 0);
  ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "wakeup", "", 0, ""), 0);
  const long long start = s_now;
  const Answer answer = check(moveRequest(3));
  EXPECT_EQ(s_now - start, 60);
  EXPECT_EQ(answer.code(), 66001);
  EXPECT_EQ(answer.response.getInt(1), 4);
  EXPECT_EQ(answer.text(), locText(0x42000081, 0, std::string("SP3")));
  // The job was asked to stop once; the move did not run, and the job it
  // stopped is woken again, once: nothing the check stopped stays stopped.
  EXPECT_EQ(platformCount("PlatformRequests", "operation = 'stop' AND target = '900'"), 1);
  EXPECT_EQ(platformCount("PlatformRequests", "operation = 'wakeup' AND target = '900'"), 1);
  EXPECT_EQ(platformCount("PlatformRequests", "operation = 'wakeup'"), 1);
  EXPECT_EQ(partitionRow(), "11|60|70|0|11|/ddb/p50");
  expectLockAndFlagFree();
}

TEST_F(DDBMoveTest, ConfigurationOnlyMoveSuspendsMovesAndResumes) {
  addRunningJob(900);
  ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "stop", "", 0, ""), 0);
  ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "wakeup", "", 0, ""), 0);
  ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::DedupEngine, "StopBySubStoreId", "", 0, ""), 0);
  ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "handleXMLReq", "", 0, ""), 0);
  // The job manager suspends the job between the first and second poll.
  s_onSleep = [this] { db.exec("UPDATE JMJobInfo SET state = 5 WHERE jobId = 900"); };
  const Answer answer = check(moveRequest(3));
  EXPECT_EQ(answer.result, 1);
  EXPECT_EQ(answer.code(), 0);
  EXPECT_EQ(partitionRow(), "12|60|70|0|12|/ddb/new");
  EXPECT_EQ(platformCount("PlatformRequests", "operation = 'wakeup' AND target = '900'"), 1);
  EXPECT_EQ(platformCount("Events", "messageId = " + std::to_string(0x200001DB)), 1);
  expectLockAndFlagFree();
}

// The jobs a configuration-only move suspends: the jobs writing to the
// store, by their own ids as the job tables keep them (ids past 2^31 and
// 2^32 included, never cut to a negative id or to the id of another job),
// each woken once whether the move ran or not; a job writing elsewhere is
// never touched.  Job 1 runs on another copy: the low half of 2^32 + 1.
struct SuspendCase {
  const char* name;
  std::vector<long long> storeJobs;  // running auxiliary copies to the store's copy
  bool suspendedByManager;           // the job manager suspends the stopped jobs during the wait
  long long code;
  std::string partition;
};
MM_PRINTS_CASE_NAME(SuspendCase)

const SuspendCase kSuspendCases[] = {
    {"jobs past 2^31 and 2^32 suspended, the move made, the jobs woken", {2147483648LL, 4294967297LL}, true, 0,
     "12|60|70|0|12|/ddb/new"},
    {"job 2^31 - 1 among them: each by its own id", {2147483647LL, 2147483648LL, 4294967297LL}, true, 0,
     "12|60|70|0|12|/ddb/new"},
    {"the wait times out (66001): the move does not run, and the jobs it suspended are resumed",
     {2147483648LL, 4294967297LL}, false, 66001, "11|60|70|0|11|/ddb/p50"},
};

class ConfigMoveSuspends : public DDBMoveTest, public testing::WithParamInterface<SuspendCase> {
 protected:
  std::vector<std::string> calls(const char* operation) {
    std::vector<std::string> targets;
    for (const auto& row : db.rows("SELECT target FROM PlatformRequests WHERE operation = ?1 ORDER BY id",
                                   {std::string(operation)}, mm::db::DbFile::Platform))
      targets.push_back(mm::db::asText(row[0]));
    return targets;
  }
};

TEST_P(ConfigMoveSuspends, EachJobByItsOwnId) {
  const SuspendCase& c = GetParam();
  std::vector<std::string> ids;
  for (const long long job : c.storeJobs) {
    db.insert("JMJobInfo", {{"jobId", int64_t{job}}, {"domionId", 2}, {"state", 1}});
    db.insert("JMAdminJobInfoTable", {{"jobId", int64_t{job}}, {"domionId", 2}, {"archGrpCopyID", 8}});
    ids.push_back(std::to_string(job));
  }
  db.insert("archGroupCopy", {{"id", 9}, {"archGroupId", 3}, {"name", std::string("Other")}});
  db.insert("JMJobInfo", {{"jobId", 1}, {"domionId", 2}, {"state", 1}});
  db.insert("JMAdminJobInfoTable", {{"jobId", 1}, {"domionId", 2}, {"archGrpCopyID", 9}});
  for (const char* operation : {"stop", "wakeup"})
    ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, operation, "", 0, ""), 0);
  ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::DedupEngine, "StopBySubStoreId", "", 0, ""), 0);
  ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "handleXMLReq", "", 0, ""), 0);
  if (c.suspendedByManager)
    s_onSleep = [this] { db.exec("UPDATE JMJobInfo SET state = 5 WHERE jobId <> 1"); };

  const Answer answer = check(moveRequest(3));
  EXPECT_EQ(answer.result, 1);
  EXPECT_EQ(answer.code(), c.code) << answer.text();
  EXPECT_EQ(calls("stop"), ids);
  EXPECT_EQ(calls("wakeup"), ids);
  EXPECT_EQ(partitionRow(), c.partition);
  // The job writing elsewhere runs on, untouched.
  EXPECT_EQ(db.count("JMJobInfo", "jobId = 1 AND state = 1"), 1);
  expectLockAndFlagFree();
}

INSTANTIATE_TEST_SUITE_P(Jobs, ConfigMoveSuspends, testing::ValuesIn(kSuspendCases), CaseName());

TEST_F(DDBMoveTest, RightAndIds) {
  addRunningJob(900);
  const auto before = db.committedRows();
  // Refused before any job is suspended or row written; only the guard's alert.
  const Answer refused = check(moveRequest(3), kViewer);
  EXPECT_EQ(refused.result, 1);
  EXPECT_EQ(refused.code(), -1);
  EXPECT_FALSE(refused.text().empty());
  EXPECT_EQ(db.committedRows(), before);
  EXPECT_EQ(platformCount("PlatformRequests", ""), 0);
  EXPECT_EQ(platformCount("AuditTrail", ""), 0);
  EXPECT_EQ(platformCount("Alerts", ""), 1);
  // A store id past 32 bits is refused, never taken as store 5 or 1.
  const Answer wide = check(moveRequest(1, (1LL << 32) + 5));
  EXPECT_NE(wide.code(), 0);
  EXPECT_EQ(db.committedRows(), before);
  expectLockAndFlagFree();
}

TEST_F(DDBMoveTest, UnreadableRequestLeavesTheLockFree) {
  const Answer answer = check("<MediaManager_CanDDBMoveRunReq storeId='5'");
  EXPECT_EQ(answer.result, 1);  // refused by the move procedure before it is read
  EXPECT_NE(answer.code(), 0);
  expectLockAndFlagFree();
  EXPECT_EQ(check(moveRequest(0)).code(), 0);
}

TEST_F(DDBMoveTest, ASecondCheckWaitsForTheFirst) {
  // The test holds the lock as a running check would: a second check on
  // another thread does not answer until it is left.
  ASSERT_TRUE(ddbMoveKeyLock.enter(false));
  std::atomic<bool> answered{false};
  std::thread second([&] {
    EvMediaMgr other;
    const std::string text = moveRequest(0);
    callHost(other, "EvMediaMgr::onMsgGetDDBMovePrerequisiteChecks", kAdmin, [](MessageInfo&) {}, nullptr, 0, &text);
    answered = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(answered.load());
  ddbMoveKeyLock.leave();
  second.join();
  EXPECT_TRUE(answered.load());
  expectLockAndFlagFree();
}

class ConfigMoveTest : public DDBMoveTest {
 protected:
  void SetUp() override {
    DDBMoveTest::SetUp();
    ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::DedupEngine, "StopBySubStoreId", "", 0, ""), 0);
    ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "handleXMLReq", "", 0, ""), 0);
  }
  int64_t audits(int operation) { return platformCount("AuditTrail", "operationId = " + std::to_string(operation)); }
  int64_t events(int id) { return platformCount("Events", "messageId = " + std::to_string(id)); }
  int64_t deletionRequests() { return platformCount("PlatformRequests", "operation = 'handleXMLReq'"); }
};

TEST_F(ConfigMoveTest, LastPartitionLeavesTheSource) {
  const Answer answer = check(moveRequest(1));
  EXPECT_EQ(answer.code(), 0);
  EXPECT_EQ(partitionRow(), "12|60|70|0|12|/ddb/new");
  // The target hosted no partition before: it gets its DDB backup subclient
  // (seen by the query run on the move's transaction); the source, left
  // without partitions, loses its own by one request sent after the commit.
  EXPECT_EQ(db.count("DDBSubclientView", "clientId = 12"), 1);
  EXPECT_EQ(deletionRequests(), 1);
  EXPECT_EQ(platformCount("PlatformRequests", "operation = 'StopBySubStoreId' AND target = '5'"), 1);
  EXPECT_EQ(audits(0x5400016A), 1);
  EXPECT_EQ(events(0x42000075), 1);
  expectLockAndFlagFree();
}

TEST_F(ConfigMoveTest, SharedSourcePathGetsANewPoolCacheAndPath) {
  db.insert("IdxSIDBSubStore", {{"SIDBStoreId", 5}, {"SubStoreId", 51}, {"IdxCacheId", 70}, {"IdxAccessPathId", 60},
                                {"ClientId", kMa11}, {"FirstBackupTime", 1}, {"MaxNumOfAFsInSecFile", 256}});
  const Answer answer = check(moveRequest(1));
  EXPECT_EQ(answer.code(), 0);
  const auto moved = db.rows("SELECT p.ClientId, p.flags, a.ClientId, a.Path, c.IdxPoolId <> 80, l.Description "
                             "FROM IdxSIDBSubStore p JOIN IdxAccessPath a ON a.IdxAccessPathId = p.IdxAccessPathId "
                             "JOIN IdxCache c ON c.IdxCacheId = p.IdxCacheId JOIN IdxPool l ON l.IdxPoolId = c.IdxPoolId "
                             "WHERE p.SubStoreId = 50 AND p.IdxAccessPathId <> 60 AND p.IdxCacheId <> 70");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(mm::db::asInt(moved[0][0]), kMa12);
  EXPECT_EQ(mm::db::asInt(moved[0][1]), 0);
  EXPECT_EQ(mm::db::asInt(moved[0][2]), kMa12);
  EXPECT_EQ(mm::db::asText(moved[0][3]), "/ddb/new");
  EXPECT_EQ(mm::db::asInt(moved[0][4]), 1);
  EXPECT_EQ(mm::db::asText(moved[0][5]).rfind("INDEX_POOL_", 0), 0u);
  // The other partition keeps the source's path; the source still hosts it.
  EXPECT_EQ(db.count("IdxAccessPath", "IdxAccessPathId = 60 AND ClientId = 11 AND Path = '/ddb/p50'"), 1);
  EXPECT_EQ(deletionRequests(), 0);
  EXPECT_EQ(audits(0x5400016A), 1);
  EXPECT_EQ(events(0x42000075), 1);
}

TEST_F(ConfigMoveTest, FailureAtTheSubstoreUpdateRollsBackThenClearsTheMark) {
  db.exec("CREATE TRIGGER refuse_move BEFORE UPDATE OF ClientId ON IdxSIDBSubStore BEGIN SELECT RAISE(ABORT, 'refused'); END");
  const Answer answer = check(moveRequest(1));
  EXPECT_EQ(answer.result, 1);
  EXPECT_EQ(answer.code(), 289);
  // Nothing of the transaction stays, and the mark is cleared for good.
  EXPECT_EQ(partitionRow(), "11|60|70|0|11|/ddb/p50");
  EXPECT_EQ(db.count("DDBSubclientView", ""), 0);
  EXPECT_EQ(deletionRequests(), 0);
  EXPECT_EQ(audits(0x5400016B), 1);
  EXPECT_EQ(audits(0x5400016A), 0);
  EXPECT_EQ(events(0x42000076), 1);
  expectLockAndFlagFree();
}

// What the move's records and reply say: the event's arguments (store,
// then partition, then the storage policy and copy) in its text's order;
// and a failed move whose mark cannot be cleared either (its clearing, the
// frame's put-back, refused in both its turns: the counter the trigger
// raises goes back with each refused update, so every clearing is the
// second update) says the mark stayed, in its reply, the put-back's record,
// its failure record and its event.
struct RecordsCase {
  const char* name;
  std::vector<std::string> fixture;  // statements run on the main file first
  long long code;
  std::string replyEnd;  // the end of the reply's text ("" for a move served)
  std::string partition;
  std::vector<std::string> audits;
  std::string event;  // "id message"
};
MM_PRINTS_CASE_NAME(RecordsCase)

std::vector<RecordsCase> recordsCases() {
  const std::string moved =
      "Deduplication store [5]: partition [50] (storage policy [SP3], copy [Primary]) was moved by a "
      "configuration-only move.";
  const std::string failed =
      "Deduplication store [5]: the configuration-only move of partition [50] (storage policy [SP3], copy "
      "[Primary]) failed.";
  const std::string stays = "The partition stays marked as being moved: its mark could not be cleared.";
  const std::string markStays =
      "Could not be put back, and stays: the being-moved mark of partition [50] of deduplication store [5] stays set.";
  const std::string failureAudit = "5400016b 115/5 550003bf[SP3,Primary,ma11,/ddb/p50,ma12,/ddb/new]";
  return {
      {"served", {}, 0, "", "12|60|70|0|12|/ddb/new",
       {"5400016a 115/5 550003be[SP3,Primary,ma11,/ddb/p50,ma12,/ddb/new]"}, "42000075 " + moved},
      {"the partition update refused, the mark cleared",
       {"CREATE TRIGGER refuse_move BEFORE UPDATE OF ClientId ON IdxSIDBSubStore BEGIN SELECT RAISE(ABORT, "
        "'refused'); END"},
       289, "could not be updated in the database.", "11|60|70|0|11|/ddb/p50", {failureAudit}, "42000076 " + failed},
      {"the partition update refused, then every clearing of its mark",
       {"CREATE TABLE won_cnt(n)", "INSERT INTO won_cnt VALUES(0)",
        "CREATE TRIGGER won_fail BEFORE UPDATE ON IdxSIDBSubStore BEGIN UPDATE won_cnt SET n = n + 1; "
        "SELECT RAISE(ABORT,'won fault') WHERE (SELECT n FROM won_cnt) = 2; END"},
       289, "could not be updated in the database. " + markStays, "11|60|70|1024|11|/ddb/p50",
       {"5400023b 115/5 55000748[the being-moved mark of partition [50] of deduplication store [5],stays set]",
        failureAudit + " 550003c2[]"},
       "42000076 " + failed + " " + stays},
  };
}

class ConfigMoveRecords : public ConfigMoveTest, public testing::WithParamInterface<RecordsCase> {};

TEST_P(ConfigMoveRecords, SayWhatHappened) {
  const RecordsCase& c = GetParam();
  for (const std::string& statement : c.fixture) db.exec(statement);
  const Answer answer = check(moveRequest(1));
  EXPECT_EQ(answer.code(), c.code);
  const std::string reply = answer.text();
  EXPECT_TRUE(reply.size() >= c.replyEnd.size() &&
              reply.compare(reply.size() - c.replyEnd.size(), c.replyEnd.size(), c.replyEnd) == 0)
      << reply;
  EXPECT_EQ(partitionRow(), c.partition);
  EXPECT_EQ(auditTexts(db), c.audits);
  std::vector<std::string> events;
  for (const auto& row : db.rows("SELECT printf('%x', messageId) || ' ' || message FROM Events ORDER BY id", {},
                                 mm::db::DbFile::Platform))
    events.push_back(mm::db::asText(row[0]));
  EXPECT_EQ(events, std::vector<std::string>{c.event});
  expectLockAndFlagFree();
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigMoveRecords, testing::ValuesIn(recordsCases()), CaseName());

// Another process holds the database past the busy time-out from the
// engine stop, right after the mark's commit, to the end: the move is
// stopped at its next turn and answered 289 with the stop's reason.  Its
// mark's clearing, the frame's put-back, is not refused by the stop but
// cannot be made while the database stays busy: the answer keeps, beside
// the stop's reason, the text that the partition stays marked, as its
// records and event do.  (Stopped by a right taken away, the mark is
// cleared: MoveChecksSecondWriterTest.cpp.)
TEST_F(ConfigMoveTest, StoppedOnABusyDatabaseTheAnswerSaysTheMarkStays) {
  const std::string busy = mm::request::locText(0x230007a5, 0);
  // A user who manages storage, whose right the move asks again.
  constexpr int kStorageUser = 36;
  db.insert("SecUsers", {{"UserId", kStorageUser}, {"UserName", std::string("storage36")}});
  db.insert("SecCapabilities", {{"PrincipalType", mm::security::kPrincipalUser}, {"PrincipalId", kStorageUser},
                                {"DomainId", 2}, {"Capability", mm::security::kCapabilityManageStorage}});
  ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "50"), 0);
  ASSERT_EQ(mm::db::openDatabase(db.path()), 0);
  Answer answer;
  {
    const mm::test::WriteLockAtCall lock(db.path(), "StopBySubStoreId");
    answer = check(moveRequest(1), kStorageUser);
    EXPECT_TRUE(lock.taken());
  }
  EXPECT_EQ(answer.code(), 289);
  EXPECT_EQ(answer.text(),
            mm::request::locText(0x230007a0, 0, busy) +
                " Could not be put back, and stays: the being-moved mark of partition [50] of deduplication store [5] "
                "stays set.");
  EXPECT_EQ(partitionRow(), "11|60|70|1024|11|/ddb/p50");
  const std::vector<std::string> records = auditTexts(db);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0],
            "5400023b 115/5 55000748[the being-moved mark of partition [50] of deduplication store [5],stays set]");
  EXPECT_NE(records[1].find("550003c2[]"), std::string::npos) << "the failure record says the mark stays";
  EXPECT_EQ(events(0x42000076), 1);
  expectLockAndFlagFree();
}

// A clearing of the mark whose write or commit fails once is done again in
// a write turn of its own: whichever one statement or commit of a failing
// move fails, the partition ends without its mark.
TEST_F(ConfigMoveTest, AClearingThatFailsOnceIsDoneAgain) {
  using mm::db::fault::FaultOn;
  db.exec("CREATE TRIGGER refuse_move BEFORE UPDATE OF ClientId ON IdxSIDBSubStore BEGIN SELECT RAISE(ABORT, "
          "'refused'); END");
  for (const FaultOn on : {FaultOn::Statement, FaultOn::Commit}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(on == FaultOn::Statement ? "statement " : "commit ") + std::to_string(n));
      mm::db::fault::failNth(on, n);
      const Answer answer = check(moveRequest(1));
      const bool fired = !mm::db::fault::faultPending(on);
      mm::db::fault::clearFaults();
      EXPECT_NE(answer.code(), 0);
      EXPECT_EQ(partitionRow(), "11|60|70|0|11|/ddb/p50");
      expectLockAndFlagFree();
      if (!fired) break;
    }
  }
}

// The deletion request commits the move before it is sent and its failure
// is only logged: refused or unanswered, it is logged and the move is served, with
// one success record and event and no failure record.
class ConfigMoveDeletionNotTaken : public ConfigMoveTest, public testing::WithParamInterface<bool> {};

TEST_P(ConfigMoveDeletionNotTaken, LeavesTheMoveServed) {
  const bool refused = GetParam();
  db.exec("DELETE FROM PlatformAnswers WHERE operation = 'handleXMLReq'", {}, mm::db::DbFile::Platform);
  if (refused) {
    ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::RemoteService, "handleXMLReq", "", 5, ""), 0);
  }
  mm::log::Capture log;
  const Answer answer = check(moveRequest(1));
  EXPECT_EQ(answer.result, 1);
  EXPECT_EQ(answer.code(), 0);
  EXPECT_EQ(partitionRow(), "12|60|70|0|12|/ddb/new");
  EXPECT_EQ(db.count("DDBSubclientView", "clientId = 12"), 1);
  EXPECT_EQ(deletionRequests(), 1);
  EXPECT_EQ(audits(0x5400016A), 1);
  EXPECT_EQ(events(0x42000075), 1);
  EXPECT_EQ(audits(0x5400016B), 0);
  EXPECT_EQ(events(0x42000076), 0);
  EXPECT_TRUE(log.contains("Unable to delete DDB Subclient on media agent [11]."));
  EXPECT_TRUE(log.contains("its failure is only logged"));
  expectLockAndFlagFree();
}

INSTANTIATE_TEST_SUITE_P(RefusedOrUnanswered, ConfigMoveDeletionNotTaken, testing::Bool());

TEST_F(ConfigMoveTest, OnlineSourceWhoseEngineDoesNotStop) {
  ASSERT_EQ(mm::effects::configureAnswer(mm::effects::Family::DedupEngine, "StopBySubStoreId", "", 5, ""), 0);
  EXPECT_EQ(check(moveRequest(1)).code(), 66006);
  EXPECT_EQ(partitionRow(), "11|60|70|0|11|/ddb/p50");
  // Offline, the move goes on without the engine.
  db.exec("UPDATE MMHost SET MMHostEnabled = 0 WHERE ClientId = 11");
  EXPECT_EQ(check(moveRequest(1)).code(), 0);
  EXPECT_EQ(partitionRow(), "12|60|70|0|12|/ddb/new");
}

TEST_F(ConfigMoveTest, TwoCopiesNoneGlobal) {
  db.insert("archGroup", {{"id", 4}, {"name", std::string("SP4")}});
  db.insert("archGroupCopy", {{"id", 9}, {"archGroupId", 4}, {"name", std::string("Second")}});
  db.insert("archCopySIDBStore", {{"CopyId", 9}, {"SIDBStoreId", 5}});
  auto info = std::make_unique<MessageInfo>();
  setRequestUser(*info, kAdmin);
  MediaManager::CanDDBMoveRunReq request;
  ASSERT_EQ(request.unserialize(moveRequest(1)), 0);
  MediaManager::CanDDBMoveRunResp response;
  bool moved = true;
  {
    EvMediaMgr::RequestScope scope(mgr, *info);
    moved = mgr.DbUpdateForConfigMove(request, response, 0);
  }
  EXPECT_FALSE(moved);
  EXPECT_EQ(response.findObject(7)->getInt(1), 261);
  EXPECT_EQ(audits(0x5400016B), 1);
  EXPECT_EQ(events(0x42000076), 1);
  EXPECT_EQ(partitionRow(), "11|60|70|0|11|/ddb/p50");
  // A global storage policy among them: no failure audit once it is found.
  db.exec("UPDATE archGroup SET flags = 256 WHERE id = 4");
  db.exec("CREATE TRIGGER refuse_move BEFORE UPDATE OF ClientId ON IdxSIDBSubStore BEGIN SELECT RAISE(ABORT, 'refused'); END");
  {
    EvMediaMgr::RequestScope scope(mgr, *info);
    EXPECT_FALSE(mgr.DbUpdateForConfigMove(request, response, 0));
  }
  EXPECT_EQ(audits(0x5400016B), 1);
  EXPECT_EQ(events(0x42000076), 2);
}

}  // namespace
}  // namespace mm::test
