// The bodies of the deduplication configuration and maintenance procedures,
// run through their bindings on both database bases over one small
// configuration: storage policy 1 (default copy 11, copies 11 and 12) and
// the global deduplication policy 2 (default copy 21); store 101 of copy
// 11 and store 121 of copy 12, both with backups, store 201 of copy 21;
// media agents 7 and 9, client 30 that is not one; access paths 1 to 3 of
// deduplication index caches and path 4 of a regular index cache.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "Db/Proc/MMGetSIDBStoreByCopy.h"
#include "Db/Proc/MMRemoveDDBSubStore.h"
#include "Db/Proc/MMS2CleanupStoreAndSubStoreInfo.h"
#include "Db/Proc/MMS2ConfigureSIDBStoreAndSubStoreInfo.h"
#include "Db/Proc/MMUpdateSIDBStore.h"
#include "Db/Proc/archCopyUseGlobalDedupe.h"
#include "Db/Proc/archUpdateGlobalDependentEncryption.h"
#include "platform/db/DBtran.h"
#include "platform/db/FaultHook.h"
#include "platform/msg/MessageClasses.h"
#include "procs/BaseScope.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::readRows;
using Snapshot = std::map<std::string, std::vector<std::string>>;

constexpr int kMA7 = 7;
constexpr int kMA9 = 9;
// Used as a client that has an APP_Client row but no MMHost row, which is the state the configure
// body answers with kNoMediaAgent.
constexpr int kNotAMediaAgent = 30;
// This is 419430523 bytes. A size written back from a rounded figure would be 419430400, so a
// change of 123 bytes is enough to show that an update touched the column.
constexpr long long kStoredBytes = (400LL << 20) + 123;  // not whole megabytes

// Refusal codes of the configure body.
constexpr int kBadRequest = 0x3e000660;
// Covers both an operation the body does not accept and a copy id that does not fit in 32 bits.
constexpr int kBadArgument = 0x3e000004;
constexpr int kUnknownCopy = 0x3e0004e1;
// Partition removal returns the same code when the partition does not belong to the given store.
constexpr int kUnknownStore = 0x3e0007f9;
constexpr int kNoMediaAgent = 0x3e00007b;
constexpr int kEmptyPath = 0x3e00069b;
constexpr int kBadPathCharacter = 0x3e00069c;

// A test that gives only a path still sends its group and thresholds, as zeros, because
// requestText sets all the fields unconditionally.
struct PartitionSpec {
  std::string path;
  int group = 0, threshold = 0, warning = 0;
};
// The same path may appear more than once under one agent; each entry asks for its own partition,
// while the access path is shared.
struct AgentSpec {
  long long id;
  std::vector<PartitionSpec> partitions;
};
// The defaults describe a store add to copy 11. A partition add needs both operation 15 and a
// storeId, since the default of 0 names no store and is refused.
struct Request {
  long long operation = 1;
  // Wider than the database id so that a test can send a value that does not fit in 32 bits.
  long long copyId = 11;
  long long storeId = 0;  // operation 15
  std::string name = "new store", alias = "new alias";
  std::vector<AgentSpec> agents;
};

// The integer arguments are field tags of the message classes, so they must match those classes
// and not the order of the calls. Each nested message is filled completely before it is set in or
// appended to its parent, so nothing depends on later changes to a local object reaching the
// parent.
std::string requestText(const Request& r) {
  EVGui::ParallelDedupConfigReq request;
  request.setInt(2, 2);
  request.setInt(3, r.copyId);
  request.setInt(5, r.operation);
  EVGui::IdxSIDBStore store;
  store.setInt(1, r.storeId);
  store.setText(2, r.name);
  store.setText(6, r.alias);
  // Tags 33 and 36 come back from the store row as MinObjSizeKB 64 and flags 8192, which is
  // 0x2000.
  store.setInt(33, 64);
  store.setInt(36, 0x2000);
  request.setObject(8, store);
  EVGui::ParallelDedupConfig config;
  for (const AgentSpec& a : r.agents) {
    EVGui::SIDBMAInfo agent;
    EVGui::IdName client;
    client.setInt(1, a.id);
    agent.setObject(1, client);
    for (const PartitionSpec& p : a.partitions) {
      EVGui::SubStoreInfo partition;
      EVGui::IdxAccessPath path;
      path.setText(8, p.path);
      partition.setObject(2, path);
      partition.setInt(3, p.group);
      partition.setInt(6, p.threshold);
      partition.setInt(7, p.warning);
      agent.list(6)->append(partition);
    }
    config.list(2)->append(agent);
  }
  request.setObject(9, config);
  std::string text;
  // An ASSERT cannot be used in a function that returns a value, so a failed serialization is
  // recorded here and the caller goes on with whatever text there is.
  EXPECT_EQ(request.serialize(text), 0);
  return text;
}

// (store, partition, cache, access path, client, error code, error text)
using ConfigRow = std::tuple<int, int, int, int, int, int, std::string>;

// Without a transaction argument the procedure gets a null one and its work is committed by the
// time the rows are read. A refusal also arrives as a row, so callers must look at element 5 for
// the code before they trust the ids in elements 0 to 4.
std::vector<ConfigRow> configure(const std::string& text, DBtran* tran = nullptr) {
  MMS2ConfigureSIDBStoreAndSubStoreInfo p(tran);
  p.setValues(text.c_str(), 0);
  return readRows(p, [](const MMS2ConfigureSIDBStoreAndSubStoreInfo_t& r) {
    return ConfigRow{r.o_SIDBStoreId, r.o_SubStoreId, r.o_cacheId, r.o_accessPathId, r.o_ClientId, r.o_errorCode,
                     r.o_errorStr};
  });
}

// Every committed row but the identity counters.
Snapshot committed(mm::test::TestDb& db) {
  Snapshot rows = db.committedRows();
  // SQLite keeps an advanced identity counter after the rows that used it are deleted, so an add
  // followed by a complete clean-up would otherwise never compare equal to the earlier state.
  rows.erase("sqlite_sequence");
  return rows;
}

// The row is returned by value because the procedure object that holds it is destroyed on return.
MMGetSIDBStoreByCopy_t storeByCopy(int copy, int store) {
  MMGetSIDBStoreByCopy p(nullptr);
  p.setValues(copy, store, 1);
  EXPECT_EQ(getOneRow(&p, false, -1, 0), 0);
  return *p.getDataPtr();
}

// Inputs 1 to 26 of the update handler, with the names given.
void bindUpdate(MMUpdateSIDBStore& p, int store, const char* name, const char* alias, int copy) {
  // The values are positional, and the update test reads most of them back by column name, so the
  // two must be changed together. The size passed here, 400 << 20, is 123 bytes below kStoredBytes
  // on purpose useful to that test: if the update wrote it, the stored size would differ.
  p.setValues(store, name, alias, 2, copy, 3, 4, kMA7, kMA9, 30, 6, 1, 1, kMA7, 1700000000, 96, 100, 1, 0x20002002,
              400LL << 20, 5, 600, 900, 3, 777, 0xcLL);
}

// Each test runs once per parameter value, and each run builds its own database and fills it in
// SetUp, so ids and counts in one test do not depend on another.
class DedupConfigBodies : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    db.insert("archGroup", {{"id", 1}, {"name", "policy one"}, {"defaultCopy", 11}});
    db.insert("archGroup", {{"id", 2}, {"name", "global"}, {"defaultCopy", 21}});
    // Copy 11 gets no SIDBStoreId although store 101 is linked to it below. A store add can
    // therefore be seen to fill the empty mark, and a partition add to leave it empty.
    db.insert("archGroupCopy", {{"id", 11}, {"archGroupId", 1}, {"name", "primary"}});
    db.insert("archGroupCopy", {{"id", 12}, {"archGroupId", 1}, {"name", "secondary"}, {"SIDBStoreId", 121}});
    // Only this copy is given encryption values, so finding 3 and 256 on copy 11 later shows that
    // they were taken from here.
    db.insert("archGroupCopy", {{"id", 21}, {"archGroupId", 2}, {"name", "global primary"}, {"SIDBStoreId", 201},
                                {"encType", 3}, {"encKeyLen", 256}});
    db.insert("APP_Client", {{"id", kMA7}, {"name", "ma7"}});
    db.insert("APP_Client", {{"id", kMA9}, {"name", "ma9"}});
    db.insert("APP_Client", {{"id", kNotAMediaAgent}, {"name", "laptop"}});
    // The MMHost rows are what set clients 7 and 9 apart from client 30.
    db.insert("MMHost", {{"ClientId", kMA7}});
    db.insert("MMHost", {{"ClientId", kMA9}});
    for (int cache : {1, 2, 3}) {
      db.insert("IdxCache", {{"IdxCacheId", cache}, {"IdxCacheType", 2}, {"MinFreeSpaceMB", 500},
                             {"FreeSpaceWarningMB", 800}});
    }
    // The different cache type is the one thing that keeps path 4 from being reused for a
    // partition on media agent 7.
    db.insert("IdxCache", {{"IdxCacheId", 4}, {"IdxCacheType", 1}});
    addPath(1, 1, kMA7, "/ddb/used");
    addPath(2, 2, kMA9, "/ddb/twelve");
    addPath(3, 3, kMA9, "/ddb/global");
    addPath(4, 4, kMA7, "/idx");
    addStore(101, 11, 1, 1, kMA7);
    addStore(121, 12, 2, 2, kMA9);
    addStore(201, 21, 3, 3, kMA9);
    // Each partition names the same cache and path as its store row. The path thus has two users,
    // and removing the partition alone does not free it.
    db.insert("IdxSIDBSubStore", {{"SubStoreId", 1001}, {"SIDBStoreId", 101}, {"domionId", 2}, {"ClientId", kMA7},
                                  {"IdxCacheId", 1}, {"IdxAccessPathId", 1}, {"FirstBackupTime", 1700000000}});
    db.insert("IdxSIDBSubStore", {{"SubStoreId", 1201}, {"SIDBStoreId", 121}, {"domionId", 2}, {"ClientId", kMA9},
                                  {"IdxCacheId", 2}, {"IdxAccessPathId", 2}, {"FirstBackupTime", 1700000000}});
    db.insert("IdxSIDBSubStore", {{"SubStoreId", 2001}, {"SIDBStoreId", 201}, {"domionId", 2}, {"ClientId", kMA9},
                                  {"IdxCacheId", 3}, {"IdxAccessPathId", 3}, {"FirstBackupTime", 1700000000}});
  }

  void addPath(int id, int cache, int client, const std::string& path) {
    // The non-empty password marks the paths that were there beforehand; a path created by the
    // configure body is expected to have an empty one.
    db.insert("IdxAccessPath", {{"IdxAccessPathId", id}, {"IdxCacheId", cache}, {"ClientId", client},
                                {"Path", path}, {"Password", "stored-prepared"}, {"Enabled", 1}, {"SoftState", 1}});
  }
  // Writes the store and its link to the copy, but neither a partition nor the copy's active store
  // mark. The store counts as backed up; a test that needs a never-used one must set
  // FirstBackupTime to -1 afterwards.
  void addStore(int id, int copy, int cache, int path, int client) {
    db.insert("IdxSIDBStore", {{"SIDBStoreId", id}, {"SIDBStoreName", "store " + std::to_string(id)},
                               {"SIDBStoreAliasName", "alias " + std::to_string(id)}, {"DomionId", 2},
                               {"IdxCacheId", cache}, {"IdxAccessPathId", path}, {"ClientId", client},
                               {"FirstBackupTime", 1700000000}, {"InstancedDataSizeBytes", kStoredBytes},
                               {"TotalDataSizeBytes", 3 * kStoredBytes}});
    db.insert("archCopySIDBStore", {{"CopyId", copy}, {"SIDBStoreId", id}, {"DomionId", 2}});
  }
  // The column text is spliced into the statement, so it may be any SQL expression, such as
  // several columns joined with '|', and must come from the test itself. Only the store id is
  // bound. A store that does not exist gives "none" instead of failing on an empty result.
  std::string storeColumn(int store, const std::string& column) {
    const auto rows = db.rows("SELECT " + column + " FROM IdxSIDBStore WHERE SIDBStoreId = ?1", {store});
    return rows.empty() ? "none" : mm::db::asText(rows.front().at(0));
  }

  // Declared before db because members are constructed in this order and destroyed in reverse: the
  // base is chosen before the database is created and stays chosen until it is gone.
  mm::test::BaseScope base{GetParam()};
  mm::test::TestDb db;
};

// The parameter is passed to BaseScope, and the name generator turns 1 into the suffix NewBase and
// 0 into OldBase.
INSTANTIATE_TEST_SUITE_P(Bases, DedupConfigBodies, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "NewBase" : "OldBase"; });

// --- Configure ---------------------------------------------------------------

TEST_P(DedupConfigBodies, StoreAddCreatesTheStoreWithOneAccessPathPerMediaAgentAndPath) {
  Request r;
  // Media agent 9 is listed first so that the row order can be told from an order by client id.
  // Media agent 7 repeats one path with groups 1 and 2, so three partitions need only two paths
  // and two caches.
  r.agents = {{kMA9, {{"/ddb/nine", 3, 700, 900}}}, {kMA7, {{"/ddb/new", 1, 500, 800}, {"/ddb/new", 2, 500, 800}}}};
  const std::vector<ConfigRow> rows = configure(requestText(r));
  ASSERT_EQ(rows.size(), 3u);
  const int store = std::get<0>(rows[0]);
  // Store 201 has the highest id in the fixture, so a larger one must be new.
  EXPECT_GT(store, 201);
  // Grouped by access path: MA 9's path was created first.
  const auto [s0, sub0, cache0, path0, client0, code0, text0] = rows[0];
  const auto [s1, sub1, cache1, path1, client1, code1, text1] = rows[1];
  const auto [s2, sub2, cache2, path2, client2, code2, text2] = rows[2];
  EXPECT_EQ(std::tuple(client0, client1, client2), std::tuple(kMA9, kMA7, kMA7));
  // Both partitions of media agent 7 name /ddb/new, so the second takes the path and cache the
  // first one got, and they differ only in partition id.
  EXPECT_EQ(path1, path2);
  EXPECT_EQ(cache1, cache2);
  EXPECT_LT(path0, path1);
  EXPECT_LT(sub1, sub2);
  EXPECT_EQ(std::tuple(s1, s2, code0, code1, code2, text0), std::tuple(store, store, 0, 0, 0, std::string()));

  EXPECT_EQ(storeColumn(store, "SIDBStoreName || '|' || SIDBStoreAliasName || '|' || DomionId || '|' || "
                               "FirstBackupTime || '|' || MinObjSizeKB || '|' || flags"),
            "new store|new alias|2|-1|64|8192");
  EXPECT_EQ(db.count("archCopySIDBStore", "CopyId = 11 AND SIDBStoreId = " + std::to_string(store)), 1);
  EXPECT_EQ(db.count("archGroupCopy", "id = 11 AND SIDBStoreId = " + std::to_string(store)), 1);  // had none
  // Four paths of the fixture plus two new ones make 6, and three deduplication caches plus two
  // make 5. A path created per partition would give 7 and 6.
  EXPECT_EQ(db.count("IdxAccessPath"), 6);
  EXPECT_EQ(db.count("IdxCache", "IdxCacheType = 2"), 5);
  EXPECT_EQ(db.count("IdxAccessPath", "IdxAccessPathId = " + std::to_string(path1) + " AND ClientId = 7 AND Path = "
                                      "'/ddb/new' AND COALESCE(Password, '') = '' AND IdxCacheId = " + std::to_string(cache1)),
            1);
  EXPECT_EQ(db.count("IdxSIDBSubStore", "SIDBStoreId = " + std::to_string(store) + " AND FirstBackupTime = -1"), 3);

  // The store reads back through the store procedures, thresholds included.
  MMGetSIDBStoreByCopy byCopy(nullptr);
  byCopy.setValues(11, store, 1);
  ASSERT_EQ(getOneRow(&byCopy, false, -1, 0), 0);
  EXPECT_STREQ(byCopy.getDataPtr()->o_SIDBStoreName, "new store");
  EXPECT_EQ(byCopy.getDataPtr()->o_SubStoreCount, 3);
  MMGetSIDBStoreAndSubStoreInfo info(nullptr);
  info.setValues(store, sub0, 2);
  ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
  // These are the figures sent for /ddb/nine. The fixture's caches hold 500 and 800, so the values
  // cannot come from one of them.
  EXPECT_EQ(std::tuple(info.getDataPtr()->o_subStoreDiskFreeThresholdMB,
                       info.getDataPtr()->o_subStoreDiskFreeWarningThresholdMB, info.getDataPtr()->o_GroupNumber),
            std::tuple(700, 900, 3));
  EXPECT_STREQ(info.getDataPtr()->o_Path, "/ddb/nine");
  // The bitwise and gives 1 only if both values have their lowest bit set, so one check covers the
  // enabled flag and the soft state.
  EXPECT_EQ(info.getDataPtr()->o_PathEnabled & info.getDataPtr()->o_PathSoftState, 1);
}

// A partition add reuses an access path of the media agent with exactly the
// same path whose index cache holds deduplication databases.
TEST_P(DedupConfigBodies, PartitionAddReusesOnlyADeduplicationPathOfTheSameMediaAgentAndPath) {
  Request r;
  r.operation = 15;
  r.storeId = 101;
  // Only the first path can be reused. /idx exists on this media agent but lies in a cache of type
  // 1, and /DDB/USED differs from the stored path in case.
  r.agents = {{kMA7, {{"/ddb/used"}, {"/idx"}, {"/DDB/USED"}}}};
  const std::vector<ConfigRow> rows = configure(requestText(r));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(std::get<3>(rows[0]), 1);  // path 1 and its cache 1, first by access path id
  EXPECT_EQ(std::get<2>(rows[0]), 1);
  EXPECT_GT(std::get<3>(rows[1]), 4);  // neither the regular index path 4 nor a path of another case
  EXPECT_GT(std::get<3>(rows[2]), std::get<3>(rows[1]));
  for (const ConfigRow& row : rows) EXPECT_EQ(std::get<0>(row), 101);
  // Partition 1001 and the three new ones. The store count stays at 3, because operation 15
  // extends a store and creates none.
  EXPECT_EQ(db.count("IdxSIDBSubStore", "SIDBStoreId = 101 AND domionId = 2"), 4);
  EXPECT_EQ(db.count("IdxSIDBStore"), 3);
  // A partition add does not make the store the active one of its copy; the mark stays 0 even
  // though store 101 is linked to copy 11.
  EXPECT_EQ(db.count("archGroupCopy", "id = 11 AND SIDBStoreId = 0"), 1);
}

TEST_P(DedupConfigBodies, ARefusalIsOneErrorRowAndChangesNothing) {
  struct Case {
    const char* what;
    std::string text;
    int code;
  };
  // Starts from a request that would succeed and applies one change, so the expected code can only
  // come from that change.
  const auto with = [](auto change) {
    Request r;
    r.agents = {{kMA7, {{"/ddb/a"}}}};
    change(r);
    return requestText(r);
  };
  // The copy id beyond 32 bits is 4294967307, whose low 32 bits are 11: narrowed before the range
  // check, it would pass as the valid copy 11. In the cases for the client and the empty path the
  // bad entry follows good ones, so a body that wrote as it went would leave rows for the snapshot
  // to catch.
  const Case cases[] = {
      {"not well-formed", "<EVGui_ParallelDedupConfigReq copyId=\"11\"", kBadRequest},
      {"another class", "<EVGui_IdName id=\"11\"/>", kBadRequest},
      {"update operation", with([](Request& r) { r.operation = 3; }), kBadArgument},
      {"unknown copy", with([](Request& r) { r.copyId = 99; }), kUnknownCopy},
      {"copy id beyond 32 bits", with([](Request& r) { r.copyId = 11 + (1LL << 32); }), kBadArgument},
      {"partition add to a store of another copy", with([](Request& r) {
         r.operation = 15;
         // Store 121 exists but is linked to copy 12, while the request is for copy 11, so
         // existence alone must not be enough.
         r.storeId = 121;
       }),
       kUnknownStore},
      {"partition add to no store", with([](Request& r) { r.operation = 15; }), kUnknownStore},
      {"client that is not a media agent",
       with([](Request& r) { r.agents.push_back({kNotAMediaAgent, {{"/ddb/b"}}}); }), kNoMediaAgent},
      {"empty path", with([](Request& r) { r.agents.push_back({kMA9, {{"/ddb/b"}, {""}}}); }), kEmptyPath},
      {"double quote in a path", with([](Request& r) { r.agents[0].partitions[0].path = "/ddb/\"x"; }),
       kBadPathCharacter},
      {"tab in a path", with([](Request& r) { r.agents[0].partitions[0].path = "/ddb/\tx"; }), kBadPathCharacter},
      {"line feed in a path", with([](Request& r) { r.agents[0].partitions[0].path = "/ddb/\nx"; }),
       kBadPathCharacter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Snapshot before = committed(db);
    const std::vector<ConfigRow> rows = configure(c.text);
    // Must be an ASSERT, since the checks below index the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<5>(rows[0]), c.code);
    EXPECT_FALSE(std::get<6>(rows[0]).empty());
    EXPECT_EQ(std::get<0>(rows[0]), 0);
    EXPECT_EQ(committed(db), before);
  }
}

// The request text, the store name and the alias reach the body whole on
// both bases, quotes included, and change nothing else.
TEST_P(DedupConfigBodies, QuotesInTheRequestAndNamesArriveIntact) {
  Request r;
  r.name = "' OR 1=1 --";
  r.alias = "x'); DELETE FROM IdxSIDBStore; --";
  r.agents = {{kMA7, {{"/ddb/it's"}}}};
  // The XML declaration puts single quotes into the request text itself, outside any attribute, in
  // addition to those in the names and the path.
  const std::string text = "<?xml version='1.0' encoding='utf-8' ?>" + requestText(r);
  const std::vector<ConfigRow> rows = configure(text);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(std::get<5>(rows[0]), 0) << std::get<6>(rows[0]);
  const int store = std::get<0>(rows[0]);
  EXPECT_EQ(storeColumn(store, "SIDBStoreName"), "' OR 1=1 --");
  EXPECT_EQ(storeColumn(store, "SIDBStoreAliasName"), "x'); DELETE FROM IdxSIDBStore; --");
  EXPECT_EQ(db.count("IdxAccessPath", "Path = '/ddb/it''s'"), 1);
  // Three fixture stores and the new one: the DELETE inside the alias was stored as text and not
  // run.
  EXPECT_EQ(db.count("IdxSIDBStore"), 4);
  EXPECT_EQ(storeColumn(101, "SIDBStoreName"), "store 101");
}

// Run on a started transaction, the rows are another connection's to see only
// once it commits; a rollback, or a refusal, leaves none.
TEST_P(DedupConfigBodies, ConfigureRunsOnTheCallersTransaction) {
  Request r;
  r.agents = {{kMA7, {{"/ddb/t"}}}};
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "commit" : "rollback");
    // Counted anew in each round, because the committing round leaves a store behind: the first
    // goes from 3 to 4, the second stays at 4.
    const int64_t stores = db.committedCount("IdxSIDBStore");
    DBtran tran;
    ASSERT_EQ(tran.startTran(), 0);
    ASSERT_EQ(configure(requestText(r), &tran).size(), 1u);
    EXPECT_EQ(db.committedCount("IdxSIDBStore"), stores);
    EXPECT_EQ(db.count("IdxSIDBStore"), stores + 1);  // the transaction's own connection sees it
    ASSERT_EQ(commit ? tran.commitTran() : tran.rollbackTran(), 0);
    EXPECT_EQ(db.committedCount("IdxSIDBStore"), stores + (commit ? 1 : 0));
  }
  const Snapshot before = committed(db);
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  // The first agent is still valid, so the refusal has to hold back its rows too. The commit that
  // follows must succeed, which shows that a refusal leaves the caller's transaction usable.
  r.agents.push_back({kNotAMediaAgent, {{"/ddb/u"}}});
  EXPECT_EQ(std::get<5>(configure(requestText(r), &tran).at(0)), kNoMediaAgent);
  ASSERT_EQ(tran.commitTran(), 0);
  EXPECT_EQ(committed(db), before);
}

// As the add and update handlers run them: on transaction objects they never
// start, inside the request's open transaction; rolling such an object back
// undoes exactly its procedure's writes, committing it keeps them for the
// request's transaction.
TEST_P(DedupConfigBodies, NeverStartedTransactionObjectsKeepOrUndoExactlyTheirProcedure) {
  Request r;
  r.agents = {{kMA7, {{"/ddb/lazy"}}}};
  DBtran request;
  ASSERT_EQ(request.startTran(), 0);
  // The request's own write comes before the rollback of add, so its survival at the end shows
  // that the rollback reached back no further than the configure call.
  db.exec("UPDATE archGroupCopy SET name = 'renamed by the request' WHERE id = 12");
  {
    DBtran add;
    ASSERT_EQ(configure(requestText(r), &add).size(), 1u);
    ASSERT_EQ(add.rollbackTran(), 0);
  }
  EXPECT_EQ(db.count("IdxSIDBStore"), 3);
  {
    DBtran update;
    MMUpdateSIDBStore p(&update);
    bindUpdate(p, 101, "renamed", "", 11);
    ASSERT_EQ(getOneRow(&p, false, -1, 0), 0);
    // Keeps the update for the outer transaction only: the next check still finds no committed row
    // named 'renamed', and it appears once request commits.
    ASSERT_EQ(update.commitTran(), 0);
  }
  EXPECT_EQ(db.committedCount("IdxSIDBStore", "SIDBStoreName = 'renamed'"), 0);
  ASSERT_EQ(request.commitTran(), 0);
  EXPECT_EQ(db.committedCount("IdxSIDBStore", "SIDBStoreName = 'renamed'"), 1);
  EXPECT_EQ(db.committedCount("archGroupCopy", "name = 'renamed by the request'"), 1);
  EXPECT_EQ(db.committedCount("IdxAccessPath", "Path = '/ddb/lazy'"), 0);
}

// Whichever statement of the add fails, nothing of it stays.
TEST_P(DedupConfigBodies, AFailedStatementLeavesNothingOfTheAdd) {
  Request r;
  // The repeated path gives three partitions on two paths, so the failures fall on the creation of
  // a path as well as on its reuse.
  r.agents = {{kMA7, {{"/ddb/f1"}, {"/ddb/f1"}}}, {kMA9, {{"/ddb/f2"}}}};
  const std::string text = requestText(r);
  const Snapshot before = committed(db);
  int failed = 0;
  // Fails statement 1, then 2, and so on, until k passes the last statement and the call succeeds.
  // The limit of 100 only stops the loop if that never happens, in which case the partition count
  // at the end does not reach 3.
  for (int k = 1; k < 100; ++k) {
    MMS2ConfigureSIDBStoreAndSubStoreInfo p(nullptr);
    p.setValues(text.c_str(), 0);
    // Set after the values are bound and cleared right after the fetch, so that the fault hits the
    // procedure's statements and not the snapshot queries below.
    mm::db::fault::failNth(mm::db::fault::FaultOn::Statement, k);
    int state = 0;
    const int code = getNextRow(&p, &state, -1, 0);
    mm::db::fault::clearFaults();
    if (code == 0) break;
    ++failed;
    EXPECT_EQ(code, mm::db::kErrInjected) << "statement " << k;
    EXPECT_EQ(committed(db), before) << "statement " << k;
    EXPECT_EQ(mm::db::openTranCount(), 0u) << "statement " << k;
  }
  // One store, one link, two paths, two caches and three partitions make nine writes, and at least
  // one check comes on top. Fewer failures would mean that some statement's error went unreported.
  EXPECT_GE(failed, 10);  // the checks, the store, its link, two paths, two caches, three partitions
  // These rows come from the last, successful round; the fixture's own partitions have a real
  // backup time and are not counted.
  EXPECT_EQ(db.count("IdxSIDBSubStore", "FirstBackupTime = -1"), 3);
}

// --- Clean-up ------------------------------------------------------------------

// The store a failed add created (the store of its configuration rows)
// goes with what only it used: its partitions, its link, the copy's active
// store mark, the new path and its cache; the path it shares with store
// 101, and store 101, stay.  So does store 141, an earlier store of the
// copy that never received a backup either: it is not the add's.  A
// never-used store that copy 12 shares is not copy 11's to remove.
TEST_P(DedupConfigBodies, CleanupRemovesOnlyTheStoreTheAddCreated) {
  // The stores get neither cache, path nor client, and addStore marks them as backed up, so the
  // time is reset to make them look like stores left by an add.
  for (const int store : {131, 141}) {
    addStore(store, 11, 0, 0, 0);
    db.exec("UPDATE IdxSIDBStore SET FirstBackupTime = -1 WHERE SIDBStoreId = ?1", {store});
  }
  db.insert("archCopySIDBStore", {{"CopyId", 12}, {"SIDBStoreId", 131}, {"DomionId", 2}});
  // Taken after stores 131 and 141 are in place, so the final comparison also requires that both
  // are still there.
  const Snapshot before = committed(db);
  Request r;
  r.agents = {{kMA7, {{"/ddb/used"}}}, {kMA9, {{"/ddb/only"}}}};
  const std::vector<ConfigRow> rows = configure(requestText(r));
  ASSERT_EQ(rows.size(), 2u);
  // Makes sure the add did write something, as the comparison at the end would otherwise hold even
  // if clean-up did nothing.
  ASSERT_NE(committed(db), before);

  // The add's store, then the shared one.
  for (const int store : {std::get<0>(rows[0]), 131}) {
    MMS2CleanupStoreAndSubStoreInfo cleanup(nullptr);
    cleanup.setIsolationType(4);
    cleanup.setValues(11, store);
    ASSERT_EQ(getOneRow(&cleanup, false, -1, 0), 0);
    // For store 131 this means that a store which may not be removed is passed over without an
    // error.
    EXPECT_EQ(cleanup.getDataPtr()->o_errorCode, 0);
    EXPECT_STREQ(cleanup.getDataPtr()->o_errorStr, "");
  }
  EXPECT_EQ(committed(db), before);
}

// --- Update --------------------------------------------------------------------

TEST_P(DedupConfigBodies, UpdateWritesWhatTheStoreLookUpReadsBackAndLeavesTheSizes) {
  MMUpdateSIDBStore update(nullptr);
  bindUpdate(update, 101, "renamed", "new alias", 11);
  ASSERT_EQ(getOneRow(&update, false, -1, 0), 0) << update.getErrorStr(0);
  EXPECT_EQ(update.getDataPtr()->o_SIDBStoreId, 101);

  const MMGetSIDBStoreByCopy_t s = storeByCopy(11, 101);
  EXPECT_STREQ(s.o_SIDBStoreName, "renamed");
  EXPECT_STREQ(s.o_SIDBStoreAliasName, "new alias");
  EXPECT_EQ(std::tuple(s.o_flags, s.o_minObjSizeKB, s.o_oldestEligibleObjArchiveTime, s.o_ExtendedFlags),
            std::tuple(0x20002002, 96LL, 100, 0xcLL));
  // Follows the order of the values in bindUpdate, starting with its sixth argument.
  EXPECT_EQ(std::tuple(s.o_nDataInstance, s.o_silosInCache, s.o_siloRestoreMAId, s.o_siloRestoreClientId,
                       s.o_blockCacheValidDays, s.o_SIDBSnapIntervalHours, s.o_DDBLimitExtensionTimeStamp),
            std::tuple(3, 4, kMA7, kMA9, 30, 6, 777));
  EXPECT_EQ(std::tuple(s.o_diskFreeThresholdMB, s.o_diskFreeWarningThreshholdMB), std::tuple(600, 900));
  // The look-up reports the store in whole megabytes, 419430523 bytes becoming 400, but the
  // application size in bytes. The 400 would look the same if the update had written 400 << 20, so
  // the raw column is checked next.
  EXPECT_EQ(std::tuple(s.o_SizeOfStoreMB, s.o_SizeOfApplication), std::tuple(400LL, 3 * kStoredBytes));
  EXPECT_EQ(storeColumn(101, "InstancedDataSizeBytes"), std::to_string(kStoredBytes));

  // Names the request did not carry keep the stored ones.
  MMUpdateSIDBStore unnamed(nullptr);
  bindUpdate(unnamed, 101, "", "", 11);
  ASSERT_EQ(getOneRow(&unnamed, false, -1, 0), 0);
  EXPECT_EQ(storeColumn(101, "SIDBStoreName || '|' || SIDBStoreAliasName"), "renamed|new alias");
}

TEST_P(DedupConfigBodies, UpdateOfAStoreOfAnotherCopyWritesNothingAndStoreZeroWritesTheCopy) {
  const Snapshot before = committed(db);
  // Store 121 belongs to copy 12, store 999 does not exist, and copy 99 does not exist. In all
  // three the fetch yields 100 and no row, not a row with an error code as in the other
  // procedures.
  for (const auto& [store, copy] : {std::tuple{121, 11}, std::tuple{999, 11}, std::tuple{0, 99}}) {
    SCOPED_TRACE(std::to_string(store) + " of " + std::to_string(copy));
    MMUpdateSIDBStore update(nullptr);
    bindUpdate(update, store, "taken", "taken", copy);
    EXPECT_EQ(getOneRow(&update, false, -1, 0), 100);
    EXPECT_EQ(committed(db), before);
  }
  // Store 0 with a known copy is accepted: the values kept on the copy are written and no store is
  // touched.
  MMUpdateSIDBStore copyOnly(nullptr);
  bindUpdate(copyOnly, 0, "", "", 11);
  ASSERT_EQ(getOneRow(&copyOnly, false, -1, 0), 0);
  EXPECT_EQ(copyOnly.getDataPtr()->o_SIDBStoreId, 0);
  EXPECT_EQ(db.count("archGroupCopy", "id = 11 AND nDataInstance = 3 AND DDBLimitExtensionTimeStamp = 777"), 1);
  Snapshot after = committed(db);
  Snapshot expected = before;
  // The copy table is the one place where a change is expected, so it is dropped from both
  // snapshots and the rest must match exactly.
  after.erase("archGroupCopy");
  expected.erase("archGroupCopy");
  EXPECT_EQ(after, expected);
}

TEST_P(DedupConfigBodies, UpdateKeepsQuotedNamesWhole) {
  MMUpdateSIDBStore update(nullptr);
  bindUpdate(update, 101, "' OR 1=1 --", "<?xml version='1.0'?>", 11);
  ASSERT_EQ(getOneRow(&update, false, -1, 0), 0);
  EXPECT_EQ(storeColumn(101, "SIDBStoreName"), "' OR 1=1 --");
  EXPECT_EQ(storeColumn(101, "SIDBStoreAliasName"), "<?xml version='1.0'?>");
  EXPECT_EQ(storeColumn(121, "SIDBStoreName"), "store 121");
}

// --- Partition removal -----------------------------------------------------------

TEST_P(DedupConfigBodies, RemovingAPartitionTakesItsPathAndCacheOnlyWhenNothingElseUsesThem) {
  Request r;
  r.operation = 15;
  r.storeId = 101;
  // The first path is the fixture's path 1, the second is new. Rows come ordered by access path
  // id, so rows[0] is the shared one.
  r.agents = {{kMA7, {{"/ddb/used"}, {"/ddb/extra"}}}};
  const std::vector<ConfigRow> rows = configure(requestText(r));
  ASSERT_EQ(rows.size(), 2u);
  const auto [store, shared, cache1, path1, client1, c1, t1] = rows[0];
  const auto [store2, extra, extraCache, extraPath, client2, c2, t2] = rows[1];
  ASSERT_EQ(path1, 1);

  // The error text is copied into a std::string because p, which owns the row, ends with the call.
  const auto remove = [](int storeId, int partition) {
    MMRemoveDDBSubStore p(nullptr);
    p.setValues(storeId, partition, 0);
    EXPECT_EQ(getOneRow(&p, false, -1, 0), 0);
    return std::tuple(p.getDataPtr()->o_errorCode, std::string(p.getDataPtr()->o_errorString));
  };
  EXPECT_EQ(remove(101, extra), std::tuple(0, std::string()));
  EXPECT_EQ(db.count("IdxAccessPath", "IdxAccessPathId = " + std::to_string(extraPath)), 0);
  EXPECT_EQ(db.count("IdxCache", "IdxCacheId = " + std::to_string(extraCache)), 0);

  // Partition 1001 shares path 1 with the new partition, and store 101 names it.
  EXPECT_EQ(remove(101, 1001), std::tuple(0, std::string()));
  EXPECT_EQ(remove(101, shared), std::tuple(0, std::string()));
  EXPECT_EQ(db.count("IdxAccessPath", "IdxAccessPathId = 1"), 1);
  EXPECT_EQ(db.count("IdxCache", "IdxCacheId = 1"), 1);
  EXPECT_EQ(db.count("IdxSIDBSubStore", "SIDBStoreId = 101"), 0);

  const Snapshot before = committed(db);
  const auto [code, text] = remove(121, 2001);  // a partition of another store
  EXPECT_EQ(code, kUnknownStore);
  EXPECT_EQ(text, "Deduplication store [121] has no partition [2001].");
  EXPECT_EQ(committed(db), before);
}

// --- Global deduplication policy -----------------------------------------------

TEST_P(DedupConfigBodies, ACopyTakesTheStoreAndEncryptionOfTheGlobalPolicy) {
  // Both procedures share one transaction, so the copy never shows the global store without its
  // encryption; until the commit another connection sees only the link to store 101.
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  ArchCopyUseGlobalDedupe dedupe(&tran);
  dedupe.setValues(11, 2);
  ASSERT_EQ(getOneRow(&dedupe, false, -1, 0), 0);
  EXPECT_EQ(dedupe.getDataPtr()->o_retVal, 0);
  ArchUpdateGlobalDependentEncryption encryption(&tran);
  encryption.setValues(11, 2);
  ASSERT_EQ(getOneRow(&encryption, false, -1, 0), 0);
  EXPECT_EQ(encryption.getDataPtr()->o_retcode, 0);
  EXPECT_EQ(db.committedCount("archCopySIDBStore", "CopyId = 11"), 1);
  ASSERT_EQ(tran.commitTran(), 0);
  EXPECT_EQ(db.count("archGroupCopy", "id = 11 AND SIDBStoreId = 201 AND encType = 3 AND encKeyLen = 256"), 1);
  EXPECT_EQ(db.count("archCopySIDBStore", "CopyId = 11 AND SIDBStoreId = 201 AND DomionId = 2"), 1);
  // The link to store 101 is kept beside the new one to store 201; only the copy's active store
  // mark is replaced.
  EXPECT_EQ(db.count("archCopySIDBStore", "CopyId = 11"), 2);
}

TEST_P(DedupConfigBodies, AMissingCopyPolicyOrStoreFailsTheGlobalPolicyAndChangesNothing) {
  // Copy 11 is the default copy of policy 1, so with its mark at 0 that policy has no store to
  // offer, which is what the case {12, 1} needs.
  db.exec("UPDATE archGroupCopy SET SIDBStoreId = 0 WHERE id = 11");
  const Snapshot before = committed(db);
  struct Case {
    int copy, policy, code;
  };
  // The codes tell the cases apart: 1 for the copy, 2 for the policy, 3 for the store. Both
  // procedures must agree on them, and they report them in a normal row, so the fetch itself still
  // returns 0.
  for (const Case& c : {Case{99, 2, 1}, Case{12, 99, 2}, Case{12, 1, 3}}) {
    SCOPED_TRACE(std::to_string(c.copy) + ", " + std::to_string(c.policy));
    ArchCopyUseGlobalDedupe dedupe(nullptr);
    dedupe.setValues(c.copy, c.policy);
    ASSERT_EQ(getOneRow(&dedupe, false, -1, 0), 0);
    EXPECT_EQ(dedupe.getDataPtr()->o_retVal, c.code);
    ArchUpdateGlobalDependentEncryption encryption(nullptr);
    encryption.setValues(c.copy, c.policy);
    ASSERT_EQ(getOneRow(&encryption, false, -1, 0), 0);
    EXPECT_EQ(encryption.getDataPtr()->o_retcode, c.code);
    EXPECT_EQ(committed(db), before);
  }
}

}  // namespace
