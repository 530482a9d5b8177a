// The store lookup of the deduplication configuration request (code 8):
// the store record by store or by copy alone, media agents grouped with
// their partitions, the silo restore media agents, access path records
// (offline reason, never the password) and the failures it answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DedupConfigFixture.h"
#include "gui_server/dedup/EvMediaMgr_DedupConfig.h"
#include "platform/mm/KVMMDBbase.h"

namespace {

using namespace mm::test::dedup;
using mm::test::TestDb;

// A second store linked to store 31's copy. The fixture gives it no partition, so a test that
// looks it up successfully must add one first.
constexpr int kSecondStore = 33;
constexpr long long kMiB = 1048576;

// The raw reply next to its parsed text: code and reason are checked on the reply, fields on the
// answer.
struct Lookup {
  Reply reply;
  EVGui::ParallelDedupConfigResp answer;
};

class DedupLookup : public ::testing::Test {
 protected:
  // The sizes and free space differ between the two stores, so that figures for one store, the
  // other or both together cannot be confused: 100, 50 or 150 MB free, and 3, 1 or 4 MiB stored.
  DedupLookup() {
    addDedupRows(db);
    // Store 31 (copy 11's active store): 3 of 4 MiB stored, its partition's
    // path with 100 MB free and a password; store 33 of the same copy: 1 of
    // 4 MiB stored, 50 MB free on its path.
    db.exec("UPDATE IdxSIDBStore SET InstancedDataSizeBytes = ?1, TotalDataSizeBytes = ?2 WHERE SIDBStoreId = ?3",
            {3 * kMiB, 4 * kMiB, int64_t{kStore}});
    db.exec("UPDATE IdxAccessPath SET FreeDiskSpaceMB = 100, Password = 'secret-pw', Username = 'ddbuser', "
            "OfflineReason = 3 WHERE IdxAccessPathId = 61");
    db.insert("IdxSIDBStore", {{"SIDBStoreId", kSecondStore}, {"SIDBStoreName", std::string("store33")},
                               {"DomionId", 2}, {"Version", 3}, {"InstancedDataSizeBytes", kMiB},
                               {"TotalDataSizeBytes", 4 * kMiB}});
    db.insert("archCopySIDBStore", {{"CopyId", kDefaultCopy}, {"SIDBStoreId", kSecondStore}, {"DomionId", 2}});
    db.insert("IdxAccessPath", {{"IdxAccessPathId", 62}, {"IdxCacheId", 51}, {"ClientId", kMA22},
                                {"Path", std::string("/ddb/q0")}, {"Enabled", 1}, {"FreeDiskSpaceMB", 50}});
  }

  // A storeId of 0 asks by the copy alone. The text is parsed for failed lookups too, so a refusal
  // must also be a readable message.
  Lookup lookup(long long copyId, long long storeId, long long code = mm::dedupconfig::kLookup) {
    Request r;
    r.code = code;
    r.copyId = copyId;
    r.storeId = storeId;
    Lookup out;
    out.reply = run(mgr, r.text(), kViewer);  // no right needed
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
    // void.
    EXPECT_EQ(out.answer.unserialize(out.reply.text), 0);
    return out;
  }

  // The client goes into the partition row only and the access path keeps its own, so callers pass
  // pairs that match: path 61 with ma21, path 62 with ma22.
  void addPartition(int store, int partition, int client, int path) {
    db.insert("IdxSIDBSubStore", {{"SIDBStoreId", store}, {"SubStoreId", partition}, {"domionId", 2},
                                  {"IdxCacheId", 51}, {"IdxAccessPathId", path}, {"ClientId", client}});
  }

  // Declared before mgr, so the database is set up first and outlives it.
  TestDb db;
  EvMediaMgr mgr;
};

TEST_F(DedupLookup, StoreRecordByStoreOrByCopy) {
  // Without this partition the lookup of store 33 would fail, as FailuresAnswerCodeZero shows.
  addPartition(kSecondStore, 75, kMA22, 62);
  const struct {
    const char* name;
    long long storeId;
    // With no store named, the record carries store 31's id while its free space and savings cover
    // both stores.
    long long firstStore;
    // 3 MiB of store 31 plus 1 MiB of store 33, whichever store is named; adding up the
    // application sizes would give 8 MiB.
    long long copyStoresBytes;  // field 58, the copy's
    long long freeMB;           // field 65
    // The percentage of the application size that did not have to be stored: (4-3)/4 is 25.00 for
    // store 31, (4-1)/4 is 75.00 for store 33, and (8-4)/8 is 50.00 for both.
    const char* savings;        // field 75
  } cases[] = {
      {"store 31 named", kStore, kStore, 4 * kMiB, 100, "25.00"},
      {"store 33 named", kSecondStore, kSecondStore, 4 * kMiB, 50, "75.00"},
      {"by the copy alone", 0, kStore, 4 * kMiB, 150, "50.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Lookup l = lookup(kDefaultCopy, c.storeId);
    ASSERT_EQ(l.reply.code, 1) << l.reply.reason;
    const VLMessageBase* store = l.answer.findObject(4);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt(1), c.firstStore);
    EXPECT_EQ(store->getInt(15), kDefaultCopy);
    EXPECT_EQ(store->getInt(43), 2);
    EXPECT_EQ(store->getInt(58), c.copyStoresBytes);
    EXPECT_EQ(store->getInt(65), c.freeMB);
    EXPECT_EQ(store->getText(75), c.savings);
    ASSERT_NE(l.answer.findObject(5), nullptr);
  }
  // The store's own size in bytes (37) and its application size (38).
  const Lookup one = lookup(kDefaultCopy, kStore);
  // Object 4 is used without a null check: the loop's first case asserted it for this same
  // request.
  EXPECT_EQ(one.answer.findObject(4)->getInt(37), 3 * kMiB);
  EXPECT_EQ(one.answer.findObject(4)->getInt(38), 4 * kMiB);
}

TEST_F(DedupLookup, AccessPathsCarryTheOfflineReasonNeverThePassword) {
  const Lookup l = lookup(kDefaultCopy, kStore);
  ASSERT_EQ(l.reply.code, 1) << l.reply.reason;
  const MessageList* paths = l.answer.findObject(4)->findList(67);
  ASSERT_NE(paths, nullptr);
  // Path 62 exists as well, but no partition of store 31 uses it here.
  ASSERT_EQ(paths->size(), 1u);
  const VLMessageBase& path = paths->at(0);
  EXPECT_EQ(path.getInt(1), 61);
  EXPECT_EQ(path.getText(8), "/ddb/p0");
  EXPECT_EQ(path.getText(12), "ddbuser");
  std::string reason;
  // The expected text comes from the product's own function, so its wording is not fixed here; the
  // check that it is not empty keeps two empty strings from passing as a match.
  KVMMDBbase::getIndexAccessPathOfflineString(3, reason, 0);
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(path.getText(19), reason);
  // Searches the whole serialized reply, so the password would be found in any field, not just in
  // the path record.
  EXPECT_EQ(l.reply.text.find("secret-pw"), std::string::npos);
}

TEST_F(DedupLookup, MediaAgentsGroupTheirAdjacentPartitions) {
  // Partition 72 shares path 61 with partition 71, so the three partitions make two media agent
  // entries: ma21 with 71 and 72, ma22 with 73.
  addPartition(kStore, 72, kMA21, 61);
  addPartition(kStore, 73, kMA22, 62);
  const Lookup l = lookup(kDefaultCopy, kStore);
  ASSERT_EQ(l.reply.code, 1) << l.reply.reason;
  const MessageList* agents = l.answer.findObject(5)->findList(2);
  ASSERT_NE(agents, nullptr);
  ASSERT_EQ(agents->size(), 2u);
  EXPECT_EQ(agents->at(0).findObject(1)->getInt(1), kMA21);
  ASSERT_EQ(agents->at(0).findList(6)->size(), 2u);
  EXPECT_EQ(agents->at(0).findList(6)->at(0).getInt(1), 71);
  EXPECT_EQ(agents->at(0).findList(6)->at(1).getInt(1), 72);
  EXPECT_EQ(agents->at(0).findList(6)->at(0).findObject(2)->getText(8), "/ddb/p0");
  EXPECT_EQ(agents->at(1).findObject(1)->getInt(1), kMA22);
  EXPECT_EQ(agents->at(1).findList(6)->size(), 1u);
}

TEST_F(DedupLookup, FailuresAnswerCodeZero) {
  const struct {
    const char* name;
    long long copyId;
    long long storeId;
    std::string reason;
  } cases[] = {
      {"copy id 0", 0, 0, ""},
      {"a store without partitions", kDefaultCopy, kSecondStore,
       "Error while fetching the dedup store partition information."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Lookup l = lookup(c.copyId, c.storeId);
    EXPECT_EQ(l.reply.code, 0);
    EXPECT_EQ(l.reply.reason, c.reason);
    // Store 33 has a store row, yet no store record is returned once its partitions cannot be
    // fetched: a failure carries no partial answer.
    EXPECT_EQ(l.answer.findObject(4), nullptr);
    EXPECT_EQ(l.answer.findObject(5), nullptr);
  }
  // A store of another copy gives no store row.
  const Lookup other = lookup(kDefaultCopy, kOtherStore);
  // Only the presence of a reason is checked here, unlike copy id 0, which fails with an empty
  // one.
  EXPECT_EQ(other.reply.code, 0);
  EXPECT_FALSE(other.reply.reason.empty());
}

TEST_F(DedupLookup, SiloRestoreMediaAgentsOnlyForStoresThatNeedThem) {
  // ma21 and ma22 have a complete install of application type 1002; ma23's
  // records do not count (install flag set, excluded record type).
  const struct {
    // Each ma23 row misses by one value alone: the flag, the record type or the application type.
    // ma22 is entered before ma21, so insertion order would not pass the host name check below.
    int client;
    int appType;
    const char* operation;
    int flag;
    int recordType;
  } installs[] = {{kMA22, 1002, "Install", 0, 0},
                  {kMA21, 1002, "Install", 0, 0},
                  {kMA23, 1002, "Install", 1, 0},
                  {kMA23, 1002, "Install", 0, 33554432},
                  {kMA23, 1003, "Install", 0, 0}};
  for (const auto& i : installs)
    db.insert("simInstallRecords", {{"clientId", i.client}, {"appType", i.appType},
                                    {"operation", std::string(i.operation)}, {"installFlag", i.flag},
                                    {"recordType", i.recordType}});
  const struct {
    const char* name;
    long long flags;
    long long firstBackupTime;
    size_t agents;
  } cases[] = {{"neither", 0, 1000, 0}, {"silo flag", 0x200000, 1000, 2}, {"first backup -1", 0, -1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both columns are written on each pass, so the last case runs with the silo flag cleared
    // again and -1 alone must bring the agents.
    db.exec("UPDATE IdxSIDBStore SET flags = ?1, FirstBackupTime = ?2 WHERE SIDBStoreId = ?3",
            {c.flags, c.firstBackupTime, int64_t{kStore}});
    const Lookup l = lookup(kDefaultCopy, kStore);
    ASSERT_EQ(l.reply.code, 1) << l.reply.reason;
    const MessageList* first = l.answer.findList(6);
    const MessageList* second = l.answer.findList(7);
    // An absent list counts as empty, so the reply may leave it out when no agents are needed.
    EXPECT_EQ(first ? first->size() : 0, c.agents);
    EXPECT_EQ(second ? second->size() : 0, c.agents);
    // The lists may be null here, and the checks below dereference them.
    if (c.agents == 0) continue;
    EXPECT_EQ(*first, *second);
    // Ordered by network host name.
    EXPECT_EQ(first->at(0).getText(2), "ma21.example");
    EXPECT_EQ(first->at(1).getText(2), "ma22.example");
  }
}

}  // namespace
