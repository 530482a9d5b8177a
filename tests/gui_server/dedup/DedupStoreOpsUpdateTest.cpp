// The store update of the deduplication configuration request (codes 3 and
// 14): which requested bits reach the store and its partitions, the
// garbage-collection and pruning rules, the index cache thresholds rolled
// back with a failed update, the audit record written only for a change,
// the reply's values from before the update, and the engine asked only
// after the commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DedupConfigFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"
#include "support/CaseNames.h"
#include "support/WriterAtCall.h"

namespace {

using namespace mm::test::dedup;
using mm::test::TestDb;

constexpr long long kMiB = 1048576;
constexpr int kPruning = 0x20000000;

// The fixture's rows with the engine answering, and the readers of what
// an update left.  One per table case: each opens the process database
// afresh.
struct Env {
  Env() {
    addDedupRows(db);
    for (const char* op : {"InitializeByEngineId", "ConnectByEngineId", "ControlPruningAndDVStat"})
      mm::test::answer(mm::effects::Family::DedupEngine, op, "", 0);
  }
  // The first column of the first row of SQL; -1 when it gives no row.
  long long value(const std::string& sql) {
    const auto rows = db.rows(sql);
    return rows.empty() ? -1 : mm::db::asInt(rows[0][0]);
  }
  long long storeColumn(const char* column) {
    return value(std::string("SELECT ") + column + " FROM IdxSIDBStore WHERE SIDBStoreId = 31");
  }
  long long partitionColumn(const char* column) {
    return value(std::string("SELECT ") + column + " FROM IdxSIDBSubStore WHERE SubStoreId = 71");
  }
  std::string storeName() {
    return mm::db::asText(db.rows("SELECT SIDBStoreName FROM IdxSIDBStore WHERE SIDBStoreId = 31")[0][0]);
  }
  // Media agent 21 at RELEASE with service pack SERVICEPACK.
  void agentAt(int release, int servicePack) {
    db.exec("UPDATE APP_Client SET releaseId = ?1 WHERE id = 21", {int64_t{release}});
    db.insert("SimInstalledPackages", {{"ClientId", kMA21}, {"simPackageID", 51}, {"HighestSP", servicePack}});
  }
  void garbageCollectionParameter(int value) {
    db.insert("MMConfigs", {{"name", std::string("MMS2_CONFIG_ENABLE_DDB_GARBAGE_COLLECTION")}, {"value", value}});
  }
  // Was the engine asked to start (OPERATION 1) or stop (2) pruning?
  bool engineAsked(int operation) {
    const auto calls = mm::test::callTextsWithArguments(db);
    const std::string word = "operation=" + std::to_string(operation);
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& call) {
      return call.find("ControlPruningAndDVStat") != std::string::npos && call.find(word) != std::string::npos;
    });
  }
  // The last audit record ("" when none).
  std::string audit() {
    const auto texts = mm::test::auditTexts(db);
    return texts.empty() ? "" : texts.back();
  }
  Reply update(const UpdateRequest& r, int user = kOperator) { return run(mgr, r.text(), user); }

  TestDb db;
  EvMediaMgr mgr;
};

class DedupUpdate : public ::testing::Test, public Env {};

TEST(DedupUpdateCases, FlagsBeforeTheFirstBackupReachThePartitions) {
  const struct {
    const char* name;
    long long firstBackup;
    long long requested;
    long long storeFlags;
    long long partitionFlags;
    const char* auditParam;
  } cases[] = {
      // After the first backup 0x2000 stays as stored, but is audited.
      {"0x2000 after the first backup", 1000, 0x2000, 0, 0, "5500054e"},
      {"0x2000 before the first backup", -1, 0x2000, 0x2000, 0x2000, "5500054e"},
      {"0x4000 before the first backup", -1, 0x4000, 0x4000, 0x4000, "550005fa"},
      {"0x2 at any time", 1000, 0x2, 0x2, 0, "550001e7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    env.db.exec("UPDATE IdxSIDBStore SET FirstBackupTime = ?1", {int64_t{c.firstBackup}});
    UpdateRequest r;
    r.flags = c.requested;
    const Reply reply = env.update(r);
    EXPECT_EQ(reply.code, 1) << reply.reason;
    EXPECT_EQ(env.storeColumn("flags"), c.storeFlags);
    EXPECT_EQ(env.partitionColumn("flags"), c.partitionFlags);
    EXPECT_NE(env.audit().find(c.auditParam), std::string::npos) << env.audit();
    EXPECT_NE(env.audit().find("54000073 115/31"), std::string::npos) << env.audit();
  }
}

TEST(DedupUpdateCases, GarbageCollectionBits) {
  const struct {
    const char* name;
    int parameter;  // -1: not set
    int servicePack;
    long long partitionExtended;  // before
    long long storeAfter;
    long long partitionAfter;
    long long code;
  } cases[] = {
      {"every media agent at 16 SP14", 1, 14, 0, 0xC, 0x3, 1},
      {"a media agent at 16 SP13 stops the scan", 1, 13, 0, 0, 0, 1},
      {"switched off by the parameter", 0, 14, 0, 0, 0, 1},
      {"parameter missing", -1, 14, 0, 0, 0, 1},
      {"a partition not compacted", 1, 14, 0x10, 0, 0x10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    if (c.parameter >= 0) env.garbageCollectionParameter(c.parameter);
    env.agentAt(16, c.servicePack);
    env.db.exec("UPDATE IdxSIDBSubStore SET ExtendedFlags = ?1", {int64_t{c.partitionExtended}});
    UpdateRequest r;
    r.extended = 0xC;
    const Reply reply = env.update(r);
    EXPECT_EQ(reply.code, c.code) << reply.reason;
    if (c.code == 0) {
      EXPECT_NE(reply.reason, "");
    }
    EXPECT_EQ(env.storeColumn("ExtendedFlags"), c.storeAfter);
    EXPECT_EQ(env.partitionColumn("ExtendedFlags"), c.partitionAfter);
  }
}

TEST_F(DedupUpdate, AStoredGarbageCollectionBitIsNeverCleared) {
  db.exec("UPDATE IdxSIDBStore SET ExtendedFlags = 4");
  const Reply reply = update(UpdateRequest{});
  EXPECT_EQ(reply.code, 1) << reply.reason;
  EXPECT_EQ(storeColumn("ExtendedFlags"), 4);

  // Bit 0x2000 set in the merged flags forbids both bits.
  db.exec("UPDATE IdxSIDBStore SET ExtendedFlags = 0, flags = 8192");
  garbageCollectionParameter(1);
  agentAt(16, 14);
  UpdateRequest r;
  r.flags = 0x2000;
  r.extended = 0xC;
  EXPECT_EQ(update(r).code, 1);
  EXPECT_EQ(storeColumn("ExtendedFlags"), 0);
}

TEST_F(DedupUpdate, EnablingPruningDuringAddRecordIsRefused) {
  db.insert("JMJobInfo", {{"jobId", 88}, {"domionId", 2}, {"opType", 80}, {"state", 1}, {"currentPhase", 2}});
  db.insert("TM_JobOptions", {{"jobId", 88}, {"optionId", 1777365717}, {"value", kStore}});
  db.insert("TM_JobOptions", {{"jobId", 88}, {"optionId", 93390483}, {"value", 3}});
  UpdateRequest r;
  r.flags = kPruning;
  r.name = "renamed";
  const Reply reply = update(r);
  EXPECT_EQ(reply.code, 0);
  EXPECT_NE(reply.reason.find("88"), std::string::npos) << reply.reason;
  EXPECT_EQ(storeColumn("flags"), 0);
  EXPECT_EQ(storeName(), "store31");
  EXPECT_TRUE(mm::test::auditTexts(db).empty());
  EXPECT_TRUE(mm::test::callTexts(db).empty());

  // Disabling asks for no job.
  db.exec("UPDATE IdxSIDBStore SET flags = ?1", {int64_t{kPruning}});
  EXPECT_EQ(update(UpdateRequest{}).code, 1);
  EXPECT_EQ(storeColumn("flags"), 0);
}

// The engine is asked once the change is committed (its call commits it).
// An engine that does not run, on a media agent below release 16, or that
// does not take the request (the calls only inform) is only logged: the
// update is served, its change committed and audited.
TEST(DedupUpdateCases, PruningSwitchReachesTheEngineAfterTheCommit) {
  const struct {
    const char* name;
    int partitionFlags;
    int release;
    bool asked;
    int engineAnswer = 0;  // of ControlPruningAndDVStat
  } cases[] = {
      {"engine running", 0x1000, 16, true},
      {"no engine runs", 0, 16, false},
      {"a media agent at release 15", 0x1000, 15, false},
      {"the engine refuses the request", 0x1000, 16, true, 5},
      {"nothing answers the engine's control", 0x1000, 16, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Env env;
    if (c.engineAnswer >= 0) {
      mm::test::answer(mm::effects::Family::DedupEngine, "ControlPruningAndDVStat", "", c.engineAnswer);
    } else {
      env.db.exec("DELETE FROM PlatformAnswers WHERE operation = 'ControlPruningAndDVStat'", {}, mm::db::DbFile::Platform);
    }
    env.db.exec("UPDATE IdxSIDBSubStore SET flags = ?1", {int64_t{c.partitionFlags}});
    env.db.exec("UPDATE APP_Client SET releaseId = ?1 WHERE id = 21", {int64_t{c.release}});
    env.db.exec("INSERT INTO MMEntityAction (EntityId, EntityType, Action, TimeZone, Time) VALUES (31, 3, ?1, 5, 700)",
                {int64_t{kPruning}});
    mm::log::Capture log;
    UpdateRequest r;
    r.flags = kPruning;
    r.timeZone = 5;
    r.delayTime = 700;  // enabling stores 0 and 0
    const Reply reply = env.update(r);
    EXPECT_EQ(reply.code, 1) << reply.reason;
    EXPECT_EQ(env.storeColumn("flags"), kPruning);
    EXPECT_EQ(env.engineAsked(1), c.asked);
    EXPECT_EQ(log.contains("Pruning Control - Failed to send enable request to SIDB engine [31]."),
              c.release < 16 || c.engineAnswer != 0);
    EXPECT_EQ(env.value("SELECT COUNT(*) FROM MMEntityAction WHERE EntityId = 31 AND (Time <> 0 OR TimeZone <> 0)"), 0);
    EXPECT_NE(env.audit().find("55000496[store31]"), std::string::npos) << env.audit();
  }
}

// Another console turns the store's pruning switch while an engine call of
// the update lets it in: the switch is read again before each call, and one
// turned meanwhile stops the request there, with no start sent; the update
// and its record, kept by the first call, stay, and the reply says so.  A
// writer that leaves the switch as asked stops nothing.
struct ConsoleCase {
  const char* name;
  int at;  // the engine call the other console commits at
  std::string writer;
  bool stopped;
  std::vector<std::string> calls;  // the engine calls made
  long long flags;                 // the store's flags at the end
};
MM_PRINTS_CASE_NAME(ConsoleCase)

const std::vector<std::string> kAllCalls = {"DedupEngine InitializeByEngineId 31", "DedupEngine ConnectByEngineId 31",
                                            "DedupEngine ControlPruningAndDVStat 31"};
const std::string kOff = "UPDATE IdxSIDBStore SET flags = flags & ~536870912 WHERE SIDBStoreId = 31";

const ConsoleCase kConsoleCases[] = {
    {"turned off at the engine's initialization", 1, kOff, true, {kAllCalls[0]}, 0},
    {"turned off at the engine's connection", 2, kOff, true, {kAllCalls[0], kAllCalls[1]}, 0},
    {"another column changed at the initialization", 1,
     "UPDATE IdxSIDBStore SET MinObjSizeKB = 64 WHERE SIDBStoreId = 31", false, kAllCalls, kPruning},
};

class DedupUpdateConsole : public DedupUpdate, public ::testing::WithParamInterface<ConsoleCase> {};

TEST_P(DedupUpdateConsole, TheEngineIsToldWhatTheStoreSays) {
  const ConsoleCase& c = GetParam();
  db.exec("UPDATE IdxSIDBSubStore SET flags = 4096");
  db.exec("UPDATE APP_Client SET releaseId = 16 WHERE id = 21");
  UpdateRequest r;
  r.flags = kPruning;
  Reply reply;
  {
    mm::test::WriterAtCall console(c.at, {c.writer});
    reply = update(r);
    EXPECT_TRUE(console.committed());
  }
  const std::string why = mm::request::locText(0x230007cb, 0, kStore);
  EXPECT_EQ(reply.code, c.stopped ? 0 : 1);
  EXPECT_EQ(reply.reason, c.stopped ? mm::request::locText(0x230007a0, 0, why) : "");
  EXPECT_EQ(reply.failureMarked, c.stopped);
  EXPECT_EQ(mm::test::madeCallTexts(db), c.calls);
  EXPECT_EQ(storeColumn("flags"), c.flags);
  EXPECT_NE(audit().find("55000496[store31]"), std::string::npos) << audit();
}

INSTANTIATE_TEST_SUITE_P(Cases, DedupUpdateConsole, ::testing::ValuesIn(kConsoleCases), mm::test::CaseName());

TEST_F(DedupUpdate, DisablingPruningStoresTheRequestedDelay) {
  db.exec("UPDATE IdxSIDBStore SET flags = ?1", {int64_t{kPruning}});
  db.exec("UPDATE IdxSIDBSubStore SET flags = 4096");
  agentAt(16, 14);
  UpdateRequest r;
  r.timeZone = 5;
  r.delayTime = 700;
  EXPECT_EQ(update(r).code, 1);
  EXPECT_EQ(value("SELECT TimeZone FROM MMEntityAction WHERE EntityId = 31 AND EntityType = 3"), 5);
  EXPECT_EQ(value("SELECT Time FROM MMEntityAction WHERE EntityId = 31 AND EntityType = 3"), 700);
  EXPECT_NE(audit().find("55000497[store31]"), std::string::npos) << audit();
  EXPECT_EQ(storeColumn("flags"), 0);
  EXPECT_TRUE(engineAsked(2));
}

TEST_F(DedupUpdate, NamesAloneWriteNoAuditRecord) {
  UpdateRequest r;
  r.name = "renamed";
  const Reply reply = update(r);
  EXPECT_EQ(reply.code, 1) << reply.reason;
  EXPECT_EQ(storeName(), "renamed");
  EXPECT_TRUE(mm::test::auditTexts(db).empty());

  // The DDB limit extension time is a change of its own.
  r.ddbLimitStamp = 86400;
  r.retries = 2;
  EXPECT_EQ(update(r).code, 1);
  EXPECT_NE(audit().find("55000435["), std::string::npos) << audit();
}

TEST_F(DedupUpdate, ThresholdsRollBackWithAFailedUpdate) {
  db.exec("UPDATE IdxCache SET MinFreeSpaceMB = 100, FreeSpaceWarningMB = 200 WHERE IdxCacheId = 51");
  UpdateRequest r;
  r.name = "renamed";
  r.partitions.push_back({kMA21, 71, 51, 300, 200});
  r.agentWithoutPartitions = true;
  const Reply failed = update(r);
  EXPECT_EQ(failed.code, 0);
  EXPECT_EQ(failed.reason, "Internal Error. Incorrect parameter passed to the SIDB engine.");
  EXPECT_EQ(value("SELECT MinFreeSpaceMB FROM IdxCache WHERE IdxCacheId = 51"), 100);
  EXPECT_EQ(storeName(), "store31");
  EXPECT_TRUE(mm::test::auditTexts(db).empty());

  r.agentWithoutPartitions = false;
  EXPECT_EQ(update(r).code, 1);
  EXPECT_EQ(value("SELECT MinFreeSpaceMB FROM IdxCache WHERE IdxCacheId = 51"), 300);
  EXPECT_NE(audit().find("5500010d[100,300]"), std::string::npos) << audit();
  EXPECT_EQ(audit().find("5500010e"), std::string::npos) << "the warning threshold did not change: " << audit();
}

TEST_F(DedupUpdate, ReplyCarriesTheValuesFromBeforeTheUpdate) {
  db.exec(
      "UPDATE IdxSIDBStore SET flags = 2, ExtendedFlags = 4, InstancedDataSizeBytes = ?1, "
      "TotalDataSizeBytes = ?2 WHERE SIDBStoreId = 31",
      {3 * kMiB, 4 * kMiB});
  UpdateRequest r;
  r.code = 14;
  const Reply reply = update(r);
  ASSERT_EQ(reply.code, 1) << reply.reason;
  EXPECT_EQ(storeColumn("flags"), 0);
  EVGui::ParallelDedupConfigResp answer;
  ASSERT_EQ(answer.unserialize(reply.text), 0);
  const VLMessageBase* store = answer.findObject(4);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->getInt(36), 2);
  EXPECT_EQ(store->getInt(82), 4);
  EXPECT_EQ(store->getInt(38), 3 * kMiB) << "the store's size in bytes";
  EXPECT_EQ(store->getInt(37), 4 * kMiB) << "the application's size";
  EXPECT_EQ(store->getInt(15), kDefaultCopy);
}

TEST_F(DedupUpdate, RefusalsChangeNothing) {
  // Index cache 52 hosts no partition of the store.
  db.insert("IdxCache", {{"IdxCacheId", 52}, {"IdxCacheType", 2}});
  const struct {
    const char* name;
    int user;
    long long storeId;
    long long cache;  // the index cache the partition record names
    const char* reason;  // empty: any
    long long code = 3;  // the operation: 3 or 14
  } cases[] = {
      {"no right on the copy", kViewer, kStore, 51, ""},
      {"a store of another copy", kOperator, kOtherStore, 51, ""},
      {"an index cache that is not the partition's", kOperator, kStore, 52,
       "Internal Error. Incorrect parameter passed to the SIDB engine."},
      {"an index cache that is not the partition's, operation 14", kOperator, kStore, 52,
       "Internal Error. Incorrect parameter passed to the SIDB engine.", 14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UpdateRequest r;
    r.storeId = c.storeId;
    r.code = c.code;
    r.name = "renamed";
    r.flags = kPruning;
    r.partitions.push_back({kMA21, 71, c.cache, 300, 200});
    const Reply reply = update(r, c.user);
    EXPECT_EQ(reply.code, 0);
    EXPECT_NE(reply.reason, "");
    if (*c.reason != '\0') {
      EXPECT_EQ(reply.reason, c.reason);
    }
    EXPECT_EQ(mm::db::asText(db.rows("SELECT group_concat(SIDBStoreName) FROM IdxSIDBStore")[0][0]), "store31,store32");
    EXPECT_EQ(value("SELECT SUM(flags) FROM IdxSIDBStore"), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM IdxCache WHERE MinFreeSpaceMB = 300"), 0);
    EXPECT_TRUE(mm::test::auditTexts(db).empty());
    EXPECT_TRUE(mm::test::callTexts(db).empty());
  }
}

}  // namespace
