// The store and partition add (codes 1 and 15 of the deduplication
// configuration request): what it configures and labels on the tools'
// answers, what it refuses, and what a failure undoes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DedupConfigFixture.h"
#include "platform/db/DBtran.h"
#include "platform/db/Database.h"
#include "platform/effects/Effects.h"
#include "platform/log/EvGetLocText.h"
#include "platform/log/LogSink.h"
#include "support/WriteLockAtCall.h"
#include "support/WriterAtCall.h"

namespace {

using namespace mm::test::dedup;
using mm::effects::Family;
using mm::test::TestDb;

template <class... A>
std::string locText(unsigned long id, const A&... args) {
  return mm::log::locText(id, 0, mm::log::EventArguments{mm::log::toArgument(args)...});
}

// A fresh database per case, the fixture's rows in it.
class DedupAdd : public ::testing::Test {
 protected:
  DedupAdd() { fresh(true); }
  ~DedupAdd() override { mm::effects::watchCallsForTest({}); }

  void fresh(bool answered) {
    db.reset();
    db = std::make_unique<TestDb>();
    addDedupRows(*db);
    if (answered) answerTheTools();
  }
  Reply add(const Request& request, int user = kAdmin) {
    mm::log::Capture log;
    Reply reply = run(mgr, request.text(), user);
    EXPECT_FALSE(log.contains("write refused")) << "a write went through another connection";
    EXPECT_EQ(mm::db::openTranCount(), 0u);
    return reply;
  }
  int64_t count(const char* table, const std::string& where = "") { return db->committedCount(table, where); }
  std::string path(const std::string& where) {
    const auto rows = db->rows("SELECT Path FROM IdxAccessPath WHERE " + where);
    return rows.size() == 1 ? mm::db::asText(rows[0][0]) : "<" + std::to_string(rows.size()) + " rows>";
  }

  std::unique_ptr<TestDb> db;
  EvMediaMgr mgr;
};

TEST_F(DedupAdd, AStoreAddCompletesOnTheToolsAnswers) {
  // Every outside call is made with nothing open on the thread.
  std::vector<std::string> calls;
  mm::effects::watchCallsForTest([&](const mm::effects::Origin& origin) {
    calls.push_back(origin.operation);
    EXPECT_EQ(mm::db::openTranCount(), 0u) << origin.operation;
  });
  Request r = storeAdd({"/ddb/new/", "/ddb/new"});  // one folder on a Linux media agent
  r.storeFlags = 0x2000;
  const Reply reply = add(r);
  EXPECT_EQ(reply.result, 0);
  ASSERT_EQ(reply.code, 1) << reply.reason;
  EXPECT_EQ(reply.reason, "");
  EXPECT_FALSE(reply.failureMarked);

  const auto store = db->rows("SELECT SIDBStoreId FROM archCopySIDBStore WHERE CopyId = ?1", {kSecondCopy});
  ASSERT_EQ(store.size(), 1u);
  const int64_t storeId = mm::db::asInt(store[0][0]);
  EXPECT_EQ(count("IdxSIDBSubStore", "SIDBStoreId = " + std::to_string(storeId)), 2);
  EXPECT_EQ(count("IdxAccessPath", "Path = '/ddb/new'"), 1);
  const auto pathId = mm::db::asInt(db->rows("SELECT IdxAccessPathId FROM IdxAccessPath WHERE Path = '/ddb/new'")[0][0]);
  const std::string id = std::to_string(pathId);
  EXPECT_EQ(moveDirCommands(*db), (std::vector<std::string>{"-op getcacheid -dst /ddb/new",
                                                            "-op overwriteicl -ict 2 -srcapid " + id + " -apathid " + id}));
  EXPECT_EQ(callResults(*db, "MoveDir"), (std::vector<std::string>{"answered", "answered"}));
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(mm::test::auditTexts(*db), (std::vector<std::string>{"54000073 0/0 5500001a[SP1] 5500001b[Secondary] 5500054e[]"}));
}

// The label's call lets other writers in: the record names the storage
// policy and the copy as stored after it.
TEST_F(DedupAdd, AStoreAddRecordsThePolicyAndCopyAsStoredAfterTheLabelCall) {
  Request r = storeAdd({"/ddb/new"});
  r.storeFlags = 0x2000;
  mm::test::WriterAtCall rename(1, {"UPDATE archGroup SET name = 'SP1-new' WHERE name = 'SP1'",
                                    "UPDATE archGroupCopy SET name = 'Secondary-new' WHERE id = " +
                                        std::to_string(kSecondCopy)});
  const Reply reply = add(r);
  EXPECT_TRUE(rename.committed());
  ASSERT_EQ(reply.code, 1) << reply.reason;
  EXPECT_EQ(mm::test::auditTexts(*db),
            (std::vector<std::string>{"54000073 0/0 5500001a[SP1-new] 5500001b[Secondary-new] 5500054e[]"}));
}

// The label's operation word comes from the release of the last media agent
// of the request; a disk performance value adds "-diskPerf".
TEST_F(DedupAdd, TheLabelCommandFollowsTheReleaseAndTheDiskPerformance) {
  struct Case {
    int agent;
    long long performance;
    const char* expected;  // the label command with "#" for the access path id
  };
  const Case cases[] = {
      {kMA23, 0, "-op  -ict 2 -srcapid # -apathid #"},
      {kMA22, 0, "-op updateicl -ict 2 -srcapid # -apathid #"},
      {kMA21, 0, "-op overwriteicl -ict 2 -srcapid # -apathid #"},
      {kMA21, 300, "-op overwriteicl -ict 2 -srcapid # -apathid # -diskPerf 300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    fresh(true);
    Request r;
    r.diskPerformance = c.performance;
    r.agents.push_back({c.agent, "ma" + std::to_string(c.agent), {"/ddb/x"}, "", ""});
    ASSERT_EQ(add(r).code, 1);
    const std::string id = std::to_string(
        mm::db::asInt(db->rows("SELECT IdxAccessPathId FROM IdxAccessPath WHERE Path = '/ddb/x'")[0][0]));
    std::string expected = c.expected;
    for (size_t at; (at = expected.find('#')) != std::string::npos;) expected.replace(at, 1, id);
    const auto commands = moveDirCommands(*db);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1], expected);
  }
}

// A path is refused when it is a network path (two backslashes starting at
// positions 0 to 3) or lies in the media agent's installation folder (in
// any case, but not a sibling folder whose name extends it); a Linux media
// agent's path loses its trailing '/', a Windows one's keeps it.
TEST_F(DedupAdd, PathRules) {
  struct Case {
    int agent;
    const char* path;
    const char* stored;  // null: refused
    unsigned long refusal;
  };
  const Case cases[] = {
      {kMA21, "\\\\srv\\x", nullptr, 0x2300077d},
      {kMA21, "C:\\\\srv", nullptr, 0x2300077d},
      {kMA21, "abcd\\\\e", "abcd\\\\e", 0},
      {kMA21, "/OPT/MA21/ddb", nullptr, 0x2300093e},
      {kMA21, "/opt/ma21", nullptr, 0x2300093e},
      {kMA21, "/opt/ma21x/ddb", "/opt/ma21x/ddb", 0},
      {kMA21, "/ddb/linux//", "/ddb/linux", 0},
      {kMA22, "/ddb/windows/", "/ddb/windows/", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fresh(true);
    Request r;
    r.agents.push_back({c.agent, "ma" + std::to_string(c.agent), {c.path}, "", ""});
    const Reply reply = add(r);
    if (c.stored == nullptr) {
      EXPECT_EQ(reply.code, 0);
      EXPECT_EQ(reply.reason, c.refusal == 0x2300077d ? locText(c.refusal, c.path) : locText(c.refusal));
      EXPECT_EQ(count("IdxSIDBStore"), 2);
      EXPECT_TRUE(moveDirCommands(*db).empty());
    } else {
      EXPECT_EQ(reply.code, 1) << reply.reason;
      EXPECT_EQ(path("ClientId = " + std::to_string(c.agent) + " AND IdxAccessPathId <> 61"), c.stored);
    }
  }
}

// A failed store add (code 1) leaves the database as it was: refused
// before its labels, its writes are undone with the request; once a label's
// call committed its configuration, the store it created is cleaned up.
// The copy and its storage policy were there before the request and stay,
// whether or not they held a store; a clean-up that takes the copy's hold
// on an earlier store with the new one (a trigger on the new store's
// removal) changes nothing else.
TEST_F(DedupAdd, AFailedStoreAddLeavesTheDatabaseAsItWas) {
  constexpr int kFreshPolicy = 50;
  constexpr int kFreshCopy = 51;  // the default copy of policy 50, without a store
  constexpr int kEarlierStore = 33;
  struct Case {
    const char* name;
    bool answered;
    long long copy;
    int agent;
    const char* path;
    std::string reason;
    bool earlierStore;  // copy 12 holds store 33, never used, before the add
    bool cleanupUnlinksEarlier = false;  // the clean-up also drops copy 12's link to store 33 (a trigger)
  };
  const std::string inInstallFolder = locText(0x2300093e);
  const std::string notAMediaAgent = "Client [24] is not a media agent.";
  const std::string toolDidNotRun = locText(0x2300077c, "ma21");
  const Case cases[] = {
      {"a fresh copy: the configuration procedure refuses", true, kSecondCopy, 24, "/ddb/new", notAMediaAgent, false},
      {"a fresh default copy: the configuration procedure refuses", true, kFreshCopy, 24, "/ddb/new", notAMediaAgent,
       false},
      {"a fresh copy: the label tool does not answer", false, kSecondCopy, kMA21, "/ddb/new", toolDidNotRun, false},
      {"a fresh default copy: the label tool does not answer", false, kFreshCopy, kMA21, "/ddb/new", toolDidNotRun,
       false},
      {"a fresh copy: refused before the configuration", true, kSecondCopy, kMA21, "/opt/ma21/ddb", inInstallFolder,
       false},
      {"a copy with a store (used): a path in the installation folder", true, kOtherCopy, kMA21, "/opt/ma21/ddb",
       inInstallFolder, false},
      {"a default copy with a store: the label tool does not answer", false, kOtherCopy, kMA21, "/ddb/new",
       toolDidNotRun, false},
      {"a copy with an earlier, never-used store keeps it", false, kSecondCopy, kMA21, "/ddb/new", toolDidNotRun, true},
      {"a clean-up that also unlinks the earlier store: the copy and its policy stay", false, kSecondCopy, kMA21,
       "/ddb/new", toolDidNotRun, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh(c.answered);
    // A client with an installation folder that is no media agent.
    db->insert("APP_Client", {{"id", 24}, {"name", std::string("client24")}, {"simOperatingSystemId", 3}});
    db->insert("APP_Platform", {{"clientId", 24}, {"platformType", 2}, {"install_dir", std::string("/opt/c24")}});
    db->insert("archGroup", {{"id", kFreshPolicy}, {"name", std::string("Fresh")}, {"defaultCopy", kFreshCopy}});
    db->insert("archGroupCopy", {{"id", kFreshCopy}, {"archGroupId", kFreshPolicy}, {"copy", 1},
                                 {"name", std::string("Fresh primary")}});
    if (c.earlierStore) {
      db->insert("IdxSIDBStore", {{"SIDBStoreId", kEarlierStore}, {"SIDBStoreName", std::string("store33")},
                                  {"DomionId", 2}, {"FirstBackupTime", -1}, {"Version", 3}});
      db->insert("archCopySIDBStore", {{"CopyId", kSecondCopy}, {"SIDBStoreId", kEarlierStore}, {"DomionId", 2}});
      db->exec("UPDATE archGroupCopy SET SIDBStoreId = ?1 WHERE id = ?2", {kEarlierStore, kSecondCopy});
    }
    if (c.cleanupUnlinksEarlier) {
      db->exec("CREATE TRIGGER cleanupTakesTheEarlierStore AFTER DELETE ON IdxSIDBStore WHEN OLD.SIDBStoreId <> 33 "
               "BEGIN DELETE FROM archCopySIDBStore WHERE CopyId = 12 AND SIDBStoreId = 33; "
               "UPDATE archGroupCopy SET SIDBStoreId = 0 WHERE id = 12; END");
    }
    const auto stores = db->rows("SELECT SIDBStoreId, CopyId FROM archCopySIDBStore ORDER BY 1, 2");
    Request r;
    r.copyId = c.copy;
    r.agents.push_back({c.agent, "", {c.path}, "", ""});
    const Reply reply = add(r);
    EXPECT_EQ(reply.code, 0);
    EXPECT_EQ(reply.reason.rfind(c.reason, 0), 0u) << reply.reason;
    // A store its labels' call kept is put back by the frame, and named.
    EXPECT_EQ(reply.reason.find(" Put back: the new deduplication store [") != std::string::npos,
              c.reason == toolDidNotRun)
        << reply.reason;
    EXPECT_EQ(reply.result, 0);
    const int policy = c.copy == kSecondCopy ? kPolicy : c.copy == kOtherCopy ? kOtherPolicy : kFreshPolicy;
    EXPECT_EQ(count("archGroupCopy", "id = " + std::to_string(c.copy)), 1);
    EXPECT_EQ(count("archGroup", "id = " + std::to_string(policy)), 1);
    // The new store went; every store there before stays, linked as it was
    // unless the clean-up took the link.
    auto links = stores;
    if (c.cleanupUnlinksEarlier)
      std::erase_if(links, [](const auto& link) { return mm::db::asInt(link[0]) == kEarlierStore; });
    EXPECT_EQ(db->rows("SELECT SIDBStoreId, CopyId FROM archCopySIDBStore ORDER BY 1, 2"), links);
    EXPECT_EQ(count("IdxSIDBStore"), c.earlierStore ? 3 : 2) << "the new store was not cleaned up";
    EXPECT_EQ(count("IdxAccessPath", "Path = '/ddb/new'"), 0);
    if (c.earlierStore) {
      EXPECT_EQ(count("IdxSIDBStore", "SIDBStoreId = 33"), 1);
      EXPECT_EQ(count("archGroupCopy", c.cleanupUnlinksEarlier ? "id = 12 AND SIDBStoreId = 0"
                                                               : "id = 12 AND SIDBStoreId = 33"),
                1);
    }
  }
}

// A store add stopped after its labels' call kept the store it made
// (another process holds the database past the busy time-out from the label
// call on, so the turn of the add's audit record, in which the operator's
// rights are asked again, cannot begin): the frame's put-back of the store
// is not refused by the stop, but cannot be made while the database stays
// busy, in either of its turns: the store stays, and a record and the reply
// name it beside the stop's reason.  (Stopped by a right taken away, the
// store is removed: DedupSecondWriterTest.cpp.)
TEST_F(DedupAdd, AStoreAddStoppedOnABusyDatabaseSaysTheStoreStays) {
  ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "50"), 0);
  ASSERT_EQ(mm::db::openDatabase(db->path()), 0);
  Request r = storeAdd();
  r.storeFlags = 0x2000;  // the add writes its audit record after its labels
  Reply reply;
  {
    const mm::test::WriteLockAtCall lock(db->path(), "overwriteicl");
    reply = run(mgr, r.text(), kOperator);
    EXPECT_TRUE(lock.taken());
  }
  EXPECT_EQ(reply.code, 0);
  EXPECT_EQ(reply.reason, locText(0x230007a0, locText(0x230007a5)) +
                              " Could not be put back, and stays: the new deduplication store [33] stays.");
  EXPECT_EQ(count("IdxSIDBStore", "SIDBStoreId = 33"), 1);
  EXPECT_EQ(mm::test::auditTexts(*db),
            std::vector<std::string>{"5400023b 115/33 55000748[the new deduplication store [33],stays]"});
}

// A partition add whose label look-up's call kept its partitions, with the
// database busy from that call to the request's end: neither the put-back
// nor a record can be written, and the reply names each partition that
// stays by its id, and the maintenance that stays on.
TEST_F(DedupAdd, APartitionAddStoppedOnABusyDatabaseNamesThePartitionsThatStay) {
  ASSERT_EQ(mm::db::setHostSetting("DbBusyTimeoutMs", "50"), 0);
  ASSERT_EQ(mm::db::openDatabase(db->path()), 0);
  Reply reply;
  {
    const mm::test::WriteLockAtCall lock(db->path(), "getcacheid");
    reply = run(mgr, partitionAdd({"/ddb/p1", "/ddb/p2"}).text(), kOperator);
    EXPECT_TRUE(lock.taken());
  }
  EXPECT_EQ(reply.code, 0);
  EXPECT_NE(reply.reason.find("Could not be put back, and stays: the new partitions of deduplication store [31] "
                              "([72], [73]) stay; the maintenance of deduplication store [31] stays on."),
            std::string::npos)
      << reply.reason;
  EXPECT_EQ(count("IdxSIDBSubStore", "SIDBStoreId = 31"), 3);
}

// A partition add puts the store into maintenance, where other requests
// see it, while its engines are stopped; it ends out of maintenance.
TEST_F(DedupAdd, APartitionAddExtendsTheStoreInMaintenance) {
  std::vector<int64_t> seenInMaintenance;
  mm::effects::watchCallsForTest([&](const mm::effects::Origin& origin) {
    if (origin.operation == "StopByEngineId")
      seenInMaintenance.push_back(db->committedCount("IdxSIDBStoreState", "SIDBStoreId = 31 AND UnderMaintenance = 1"));
    EXPECT_EQ(mm::db::openTranCount(), 0u) << origin.operation;
  });
  db->exec("UPDATE IdxSIDBSubStore SET flags = 0x40 WHERE SubStoreId = 71");  // suspended
  const Reply reply = add(partitionAdd({"/ddb/p1"}));
  ASSERT_EQ(reply.code, 1) << reply.reason;
  EXPECT_EQ(seenInMaintenance, (std::vector<int64_t>{1}));
  EXPECT_EQ(count("IdxSIDBStoreState", "SIDBStoreId = 31 AND UnderMaintenance = 0"), 1);
  EXPECT_EQ(count("IdxSIDBSubStore", "SIDBStoreId = 31"), 2);
  EXPECT_EQ(count("IdxSIDBSubStore", "SubStoreId = 71 AND flags = 0"), 1) << "the suspension stays";
  EXPECT_EQ(mm::test::callTexts(*db).front(), "DedupEngine StopByEngineId 31");
  EXPECT_EQ(mm::test::auditTexts(*db), (std::vector<std::string>{"54000073 0/0 55000110[/ddb/p1]"}));
}

TEST_F(DedupAdd, PartitionAddRefusals) {
  struct Case {
    const char* name;
    const char* setUp;  // SQL run on the fixture
    long long copy;
    long long store;
    std::string reason;
    bool enginesStopped;
  };
  const Case cases[] = {
      {"partition adds switched off", "UPDATE MMConfigs SET value = 0 WHERE name = 'MMCONFIG_ALLOW_DDB_EXPANSION'",
       kDefaultCopy, kStore, locText(0x42000079), false},
      {"the parameter missing", "DELETE FROM MMConfigs WHERE name = 'MMCONFIG_ALLOW_DDB_EXPANSION'", kDefaultCopy,
       kStore, locText(0x42000079), false},
      {"a store of version 2", "UPDATE IdxSIDBStore SET Version = 2 WHERE SIDBStoreId = 31", kDefaultCopy, kStore,
       locText(0x3e000aa7) + " Put back: the maintenance of deduplication store [31] ended.", true},
      {"a store of another copy", "", kDefaultCopy, kOtherStore, locText(0x3e0004e9), false},
      {"store 0", "", kDefaultCopy, 0, locText(0x3e0004e9), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh(true);
    if (*c.setUp) db->exec(c.setUp);
    const auto before = db->committedRows();
    Request r = partitionAdd();
    r.copyId = c.copy;
    r.storeId = c.store;
    const Reply reply = add(r);
    EXPECT_EQ(reply.code, 0);
    EXPECT_EQ(reply.reason, c.reason);
    EXPECT_EQ(db->committedRows(), before);
    EXPECT_EQ(mm::test::callTexts(*db).size(), c.enginesStopped ? 1u : 0u);
    // The maintenance the engines' stop kept is put back with its record.
    EXPECT_EQ(mm::test::auditTexts(*db),
              c.enginesStopped
                  ? std::vector<std::string>{"5400023a 115/31 55000747[the maintenance of deduplication store [31],ended]"}
                  : std::vector<std::string>{});
  }
}

// A partition add failing after the configuration removes its partitions,
// takes the store out of maintenance and clears the suspension of the
// partitions not being moved.
TEST_F(DedupAdd, AFailedPartitionAddIsUndone) {
  fresh(false);
  mm::test::answer(Family::DedupEngine, "StopByEngineId", "", 0);  // the label tool does not answer
  db->exec("UPDATE IdxSIDBSubStore SET flags = 0x40 WHERE SubStoreId = 71");
  db->insert("IdxSIDBSubStore", {{"SIDBStoreId", kStore}, {"SubStoreId", 72}, {"IdxCacheId", 51},
                                 {"IdxAccessPathId", 61}, {"ClientId", kMA21}, {"flags", 0x440}});
  const Reply reply = add(partitionAdd({"/ddb/p1", "/ddb/p2"}));
  EXPECT_EQ(reply.code, 0);
  EXPECT_EQ(reply.reason, locText(0x2300077c, "ma21") +
                              " Put back: the new partitions of deduplication store [31] ([73], [74]) removed; the "
                              "maintenance of "
                              "deduplication store [31] ended.");
  EXPECT_EQ(count("IdxSIDBSubStore", "SIDBStoreId = 31"), 2);
  EXPECT_EQ(count("IdxAccessPath"), 1);
  EXPECT_EQ(count("IdxSIDBStoreState", "SIDBStoreId = 31 AND UnderMaintenance = 0"), 1);
  EXPECT_EQ(count("IdxSIDBSubStore", "SubStoreId = 71 AND flags = 0"), 1);
  EXPECT_EQ(count("IdxSIDBSubStore", "SubStoreId = 72 AND flags = 0x440"), 1) << "a partition being moved";
  EXPECT_EQ(count("archGroupCopy", "id = 11"), 1);
  EXPECT_EQ(mm::test::auditTexts(*db),
            (std::vector<std::string>{"5400023a 115/31 55000747[the new partitions of deduplication store [31] ([73], "
                                      "[74]),removed]",
                                      "5400023a 115/31 55000747[the maintenance of deduplication store [31],ended]"}));
}

// A failed partition add leaves the store's maintenance state as it found
// it: the state row it made (the store had none) is removed again; a row
// that was there stays with what it records.
TEST_F(DedupAdd, AFailedPartitionAddLeavesTheMaintenanceStateAsItFoundIt) {
  const std::string maintenance = "5400023a 115/31 55000747[the maintenance of deduplication store [31],ended]";
  const std::string partitions =
      "5400023a 115/31 55000747[the new partitions of deduplication store [31] ([72]),removed]";
  const struct {
    const char* name;
    const char* setUp;     // SQL run on the fixture (its store has a state row)
    bool enginesStop;      // else the engines' stop is not answered
    const char* stateRow;  // "UnderMaintenance MaintenanceReason ResyncMarked", "" for none
    std::vector<std::string> audits;  // the put-backs' records
  } cases[] = {
      {"no row before, engines not stopped", "DELETE FROM IdxSIDBStoreState", false, "", {maintenance}},
      {"no row before, the label tool not answering", "DELETE FROM IdxSIDBStoreState", true, "",
       {partitions, maintenance}},
      {"a row before", "", false, "0 0 0", {maintenance}},
      {"a row marked for resynchronisation before", "UPDATE IdxSIDBStoreState SET ResyncMarked = 1", false, "0 0 1",
       {maintenance}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh(false);
    if (*c.setUp) db->exec(c.setUp);
    if (c.enginesStop) mm::test::answer(Family::DedupEngine, "StopByEngineId", "", 0);
    const Reply reply = add(partitionAdd({"/ddb/p1"}));
    EXPECT_EQ(reply.code, 0);
    const auto rows = db->rows(
        "SELECT UnderMaintenance || ' ' || MaintenanceReason || ' ' || ResyncMarked FROM IdxSIDBStoreState "
        "WHERE SIDBStoreId = 31");
    EXPECT_EQ(rows.empty() ? std::string() : mm::db::asText(rows[0][0]), c.stateRow);
    EXPECT_EQ(count("IdxSIDBSubStore", "SIDBStoreId = 31"), 1);
    EXPECT_EQ(mm::test::auditTexts(*db), c.audits);
  }
}

// The label of a folder: a label naming an index cache the database knows
// refuses the add; one naming an unknown cache, or none, is rewritten; an
// error of the tool refuses it.  The configuration the first look-up's call
// kept is put back, and the reply names it.
TEST_F(DedupAdd, WhatTheFolderLabelSays) {
  struct Case {
    const char* name;
    int getcacheid;
    int label;
    std::string reason;  // empty: the add succeeds
  };
  const Case cases[] = {
      {"no label file", 0x23000236, 0, ""},
      {"a label of an unknown cache", 77, 0, ""},
      {"a label of a known cache", 51, 0, locText(0x2300077d, "/ddb/new")},
      {"the tool's own error", 0x23000500, 0, locText(0x2300077c, "ma21")},
      {"the label cannot be written", 0x23000180, 0x23000180, locText(0x23000f95, "/ddb/new", "ma21")},
      {"the label command's own error", 0x23000180, 0x2300093d, locText(0x2300093d)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh(true);
    mm::test::answer(Family::MoveDir, "getcacheid", "ma21", c.getcacheid);
    mm::test::answer(Family::MoveDir, "overwriteicl", "ma21", c.label);
    const Reply reply = add(storeAdd());
    EXPECT_EQ(reply.reason, c.reason.empty() ? "" : c.reason + " Put back: the new deduplication store [33] removed.");
    EXPECT_EQ(reply.code, c.reason.empty() ? 1 : 0);
  }
}

}  // namespace
