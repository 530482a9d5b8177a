// The SQLite bodies of the deduplication store, substore, access path, media
// agent and engine procedures, run through their bindings over one small
// configuration: storage policies 1 and 2, copies 11 (stores 101 and 102,
// 102 active), 12 (no store) and 21 (store 201), a store 301 of no copy and
// without substores, substores on media agents 7 and 9, their index caches
// and access paths, the statistics of one substore, the data paths of copy
// 11 and the transfer streams of store 101.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "Db/Proc/MMCheckDDBOnlineStatus.h"
#include "Db/Proc/MMGetAccessPathBySIDBStore.h"
#include "Db/Proc/MMGetDDBEngines.h"
#include "Db/Proc/MMGetDDBEnginesONMA.h"
#include "Db/Proc/MMGetMediaAgentListForSIDB.h"
#include "Db/Proc/MMGetSIDBStoreAndSubStoreInfo.h"
#include "Db/Proc/MMGetSIDBStoreByCopy.h"
#include "Db/Proc/MMGetSIDBStoreByCopySum.h"
#include "Db/Proc/MMS2GetSIDBSubStoreInfo.h"
#include "platform/db/Database.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/IDXSIDBStoreDB.h"
#include "platform/mmdb/MMEntityActionDB.h"
#include "platform/msg/MessageClasses.h"
#include "platform/security/SecurityRights.h"
#include "procs/BaseScope.h"
#include "procs/EmptyRow.h"
#include "procs/ReadRows.h"
#include "support/TestDb.h"

namespace {

using mm::test::BaseScope;
using mm::test::readRows;
using Ids = std::vector<int>;

// Media agents are identified by client id, so this one number appears as APP_Client.id,
// MMHost.ClientId and the client of access paths, substores and data paths.
constexpr int kMA7 = 7;
constexpr int kMA9 = 9;
constexpr int kAlice = 1;  // a right on media agent 7 and on storage policy 1
constexpr int kBob = 2;    // no right
// Being a long long, it makes products such as 400 * kMiB 64-bit, which is also the type the
// expected tuples need for the byte columns.
constexpr long long kMiB = 1048576;
// Stored as the MaxValuesStats of substore 1001 and expected back character for character. A
// change to its text must keep it parseable, because one test also reads the 900 out of it.
const char* const kStoredStats = "<EVGui_SubStoreStatistics primaryEntries=\"5\" avgQITime=\"900\"/>";
// At 300 characters it is longer than the 255 that some rows keep of a client name and shorter
// than the 510 that another keeps, so the same client shows both a cut name and a whole one.
const std::string kLongName(300, 'n');

// Builds the configuration anew for each test. The expected ids, sums and orders in the tests
// below are worked out from these rows, so a row added or changed here can alter the answers of
// several tests at once.
class DedupBodies : public mm::test::DbTest {
 protected:
  void SetUp() override {
    db.insert("archGroup", {{"id", 1}, {"name", "policy one"}});
    db.insert("archGroup", {{"id", 2}, {"name", "policy two"}});
    // SIDBStoreId makes 102 the active store, although 101 is linked to the copy as well. The
    // settings differ from one another (2, 3, 4, 30, 6, 777), so a procedure that mixes up two
    // columns fails the comparison.
    db.insert("archGroupCopy", {{"id", 11}, {"archGroupId", 1}, {"name", "primary"}, {"SIDBStoreId", 102},
                                {"nDataInstance", 2}, {"nSiloStreams", 3}, {"silosInCache", 4},
                                {"siloRestoreMAClientId", kMA7}, {"siloRestoreClientId", kMA9},
                                {"blockCacheValidDays", 30}, {"SIDBSnapIntervalHours", 6}, {"dedupeFlags", 0x40},
                                {"DDBLimitExtensionTimeStamp", 777}});
    db.insert("archGroupCopy", {{"id", 12}, {"archGroupId", 1}, {"name", "secondary"}});
    db.insert("archGroupCopy", {{"id", 21}, {"archGroupId", 2}, {"name", "other"}, {"SIDBStoreId", 201}});
    db.insert("APP_Client", {{"id", kMA7}, {"name", "ma7"}, {"net_hostname", "ma7.example"},
                             {"displayName", "Media Agent 7"}, {"releaseId", 16}});
    // The over-long name sits on media agent 9 only; media agent 7 has the short name that is
    // compared in full.
    db.insert("APP_Client", {{"id", kMA9}, {"name", kLongName}, {"displayName", "Media Agent 9"}});
    db.insert("MMHost", {{"ClientId", kMA7}, {"MMHostEnabled", 1}, {"MMHostSoftState", 1}});
    db.insert("MMHost", {{"ClientId", kMA9}, {"MMHostEnabled", 1}, {"MMHostSoftState", 2}});

    // Caches 1 and 2 hold deduplication databases, cache 3 is a regular one.
    db.insert("IdxCache", {{"IdxCacheId", 1}, {"IdxCacheType", 2}, {"MinFreeSpaceMB", 500},
                           {"FreeSpaceWarningMB", 800}, {"Description", "ddb cache"}});
    // No thresholds are given here, so the substore on this cache is expected to report 0 for both
    // of them.
    db.insert("IdxCache", {{"IdxCacheId", 2}, {"IdxCacheType", 2}, {"IsOffline", 1}});
    db.insert("IdxCache", {{"IdxCacheId", 3}, {"IdxCacheType", 1}});
    addPath(1, 1, kMA9, "/ddb/p1");
    addPath(2, 1, kMA7, "/ddb/p2");
    addPath(3, 2, kMA9, "/ddb/p3");
    // The two regular paths are entered with "/idx/b" before "/idx/a". The media agent list is
    // expected to give "/idx/a" first, which an order by access path id would not do.
    addPath(4, 3, kMA9, "/idx/b");
    addPath(5, 3, kMA9, "/idx/a");

    // 400 MiB of application data kept in 100 MiB gives savings of (400 - 100) / 400, the "75.00"
    // expected further down. Store 201 keeps 10 of 10 MiB and so saves "0.00".
    addStore(101, 400 * kMiB, 100 * kMiB, 0);
    addStore(102, 0, 0, 0);
    addStore(201, 10 * kMiB, 10 * kMiB, 0x100000);
    addStore(301, 0, 0, 0);
    // These links decide which stores belong to a copy, while archGroupCopy.SIDBStoreId only names
    // the active one. Store 301 is left out, so asking for it with copy 11 finds nothing.
    for (const auto& [copy, store] : {std::tuple{11, 101}, std::tuple{11, 102}, std::tuple{21, 201}}) {
      db.insert("archCopySIDBStore", {{"CopyId", copy}, {"SIDBStoreId", store}, {"DomionId", 2}});
    }
    // The arguments are substore, store, media agent, cache and access path. The lower substore id
    // 1001 is on media agent 9 and 1002 on media agent 7, so an order by client differs from an
    // order by substore.
    addSubStore(1001, 101, kMA9, 1, 1);
    addSubStore(1002, 101, kMA7, 1, 2);
    addSubStore(1003, 101, kMA9, 2, 3);
    addSubStore(1004, 102, kMA7, 1, 2);
    // Shares cache 1 and access path 1 with substore 1001, which puts two stores on the same path
    // of media agent 9.
    addSubStore(2001, 201, kMA9, 1, 1);
    db.exec("UPDATE IdxSIDBSubStore SET Status = 1 WHERE SubStoreId = 2001");
    // The only statistics row, and without a MinValuesStats. Sums over store 101 or copy 11
    // therefore show exactly these figures, 5 entries and 64 bytes to prune, and the other
    // substores show what a missing row gives.
    db.insert("IdxSIDBSubStoreStats", {{"SubStoreId", 1001}, {"PrimaryEntries", 5}, {"DataSizeToPrune", 64},
                                       {"MaxValuesStats", kStoredStats}});
    // Priority and id run in opposite directions: the first data path of copy 11 is number 2 on
    // media agent 9, and taking the lowest id would give media agent 7 instead.
    db.insert("MMDataPath", {{"DataPathId", 1}, {"CopyId", 11}, {"HostClientId", kMA7}, {"Priority", 2}});
    db.insert("MMDataPath", {{"DataPathId", 2}, {"CopyId", 11}, {"HostClientId", kMA9}, {"Priority", 1}});
    // Two streams share job 500 and the third has job 0. The engine list is expected to show one
    // job and three active streams for store 101, so job 0 is not counted as a job but its stream
    // still counts.
    for (const auto& [subStore, job, stream] : {std::tuple{1001, 500, 1}, std::tuple{1002, 500, 2}, std::tuple{1003, 0, 3}}) {
      db.insert("MMSIDBSubStoreToTransferStream", {{"SubStoreId", subStore}, {"JobId", job},
                                                   {"TransferStreamId", stream}, {"SIDBStoreID", 101}});
    }
  }

  // The free space is 1000 plus the path id, so a figure in a result tells which path it came
  // from: 1002 can only be path 2. The password is filled in so that the tests can see it being
  // withheld.
  void addPath(int id, int cache, int client, const std::string& path) {
    db.insert("IdxAccessPath", {{"IdxAccessPathId", id}, {"IdxCacheId", cache}, {"ClientId", client},
                                {"Path", path}, {"Username", "svc"}, {"Password", "secret"}, {"Enabled", 1},
                                {"SoftState", 1}, {"FreeDiskSpaceMB", 1000 + id}, {"TotalCapacityMB", 5000},
                                {"DiskUsageMB", 100}});
  }
  void addStore(int id, long long total, long long instanced, int flags) {
    db.insert("IdxSIDBStore", {{"SIDBStoreId", id}, {"SIDBStoreName", "store " + std::to_string(id)},
                               {"DomionId", 2}, {"TotalDataSizeBytes", total},
                               {"InstancedDataSizeBytes", instanced}, {"flags", flags}, {"Version", 11},
                               {"SIDBSnapPath", "/snap"}});
  }
  // The group number is the last digit of the substore id, so 1003 is in group 3 and 2001 in group
  // 1.
  void addSubStore(int id, int store, int client, int cache, int path) {
    db.insert("IdxSIDBSubStore", {{"SubStoreId", id}, {"SIDBStoreId", store}, {"domionId", 2},
                                  {"ClientId", client}, {"IdxCacheId", cache}, {"IdxAccessPathId", path},
                                  {"GroupNumber", id % 10}});
  }
};

// --- Store and substore information -----------------------------------------

TEST_F(DedupBodies, StoreAndSubstoresGiveOneRowPerSubstoreRepeatingTheStore) {
  using Row = MMGetSIDBStoreAndSubStoreInfo_t;
  // The store's own columns, which every row of the store repeats.
  auto store = [](const Row& r) {
    // The character arrays are copied into strings. Left as they are, they would enter the tuple
    // as pointers, and the comparison would look at addresses inside the row instead of the text.
    return std::tuple{r.o_SIDBStoreId, std::string(r.o_SIDBStoreName), r.o_domionId, r.o_copyId,
                      r.o_nDataInstance, r.o_blockCacheValidDays, r.o_SIDBSnapIntervalHours, r.o_dedupeFlags,
                      r.o_flags, r.o_TotalDataSizeBytes, r.o_InstancedDataSizeBytes, r.o_SIDBVersion,
                      std::string(r.o_SIDBSnapPath)};
  };
  // A subStore of 0 asks for all substores of the store. The expected ids are in row order.
  struct Case {
    int store, subStore;
    Ids subStores;
  };
  // Substore 2001 exists but belongs to store 201, so asking for it under store 101 gives no row.
  // Store 301 exists without substores and gives none either, just like the unknown store 999.
  const Case cases[] = {{101, 0, {1001, 1002, 1003}}, {101, 1002, {1002}}, {101, 2001, {}},
                        {301, 0, {}},                  {999, 0, {}}};
  // Both BaseScope settings run the same cases and must give the same rows; the trace text says
  // which of the two failed.
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.store) + "," + std::to_string(c.subStore) + (newBase ? " new" : " old"));
      MMGetSIDBStoreAndSubStoreInfo info(nullptr);
      info.setValues(c.store, c.subStore, 2);
      const auto rows = readRows(info, [&](const Row& r) { return std::tuple{r.o_SubStoreId, store(r)}; });
      Ids ids;
      for (const auto& [id, columns] : rows) {
        ids.push_back(id);
        // The first row serves as the reference for the others. Taking front() is fine here
        // because the loop body runs only when there is at least one row.
        EXPECT_EQ(columns, std::get<1>(rows.front()));
      }
      EXPECT_EQ(ids, c.subStores);
    }
  }
  MMGetSIDBStoreAndSubStoreInfo info(nullptr);
  info.setValues(101, 0, 2);
  ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
  const Row& r = *info.getDataPtr();
  // The 0x40 is the copy's dedupeFlags and the 0 after it is the store's own flags. The copy id 11
  // comes from the link between copy and store, as the store row does not hold it.
  EXPECT_EQ(store(r), std::tuple(101, std::string("store 101"), 2, 11, 2, 30, 6, 0x40, 0, 400 * kMiB,
                                 100 * kMiB, 11, std::string("/snap")));
}

// Substore 1001 is served by cache 1, access path 1 and media agent 9 (soft
// state 2: online); 1003 by cache 2, which is offline.
TEST_F(DedupBodies, SubstoreRowsDescribeTheirCachePathAndClientWithoutThePassword) {
  MMGetSIDBStoreAndSubStoreInfo info(nullptr);
  info.setValues(101, 1001, 2);
  ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
  const MMGetSIDBStoreAndSubStoreInfo_t& r = *info.getDataPtr();
  EXPECT_EQ(std::tuple(r.o_idxCacheId, r.o_idxAccessPathId, r.o_clientId), std::tuple(1, 1, kMA9));
  EXPECT_EQ(std::tuple(r.o_subStoreIdxCacheId, r.o_subStoreIdxAccessPathId, r.o_subStoreClientId),
            std::tuple(1, 1, kMA9));
  EXPECT_STREQ(r.o_Path, "/ddb/p1");
  EXPECT_STREQ(r.o_PathUserName, "svc");
  EXPECT_STREQ(r.o_PathPassword, "");  // the table holds "secret"
  // The limit of 510 is above the 300 characters of the name, so substr returns it whole and the
  // row must not have shortened it.
  EXPECT_EQ(std::string(r.o_ClientName), kLongName.substr(0, 510));
  EXPECT_STREQ(r.o_Description, "ddb cache");
  EXPECT_EQ(std::tuple(r.o_DiskFreeThresholdMB, r.o_DiskFreeWarningThreshholdMB), std::tuple(500, 800));
  EXPECT_EQ(std::tuple(r.o_subStoreDiskFreeThresholdMB, r.o_subStoreDiskFreeWarningThresholdMB),
            std::tuple(500, 800));
  // Other data is what remains of the capacity after free space and the cache's own usage: 5000 -
  // 1001 - 100 = 3899.
  EXPECT_EQ(std::tuple(r.o_FreeDiskSpaceMB, r.o_TotalCapacityMB, r.o_DiskUsageMB, r.o_OtherDataMB),
            std::tuple(1001, 5000, 100, 3899));
  // The AND gives 1 only if the lowest bit is set in each of the six values. Media agent 9 is
  // stored with soft state 2, which would make the result 0 if it were passed on unchanged, so the
  // row has to report online as 1.
  EXPECT_EQ(r.o_CacheEnabled & r.o_CacheSoftState & r.o_PathEnabled & r.o_PathSoftState & r.o_ClientEnabled &
                r.o_ClientSoftState,
            1);
  EXPECT_EQ(std::tuple(r.o_PrimaryEntries, r.o_DataSizeToPrune), std::tuple(5LL, 64LL));

  MMGetSIDBStoreAndSubStoreInfo offline(nullptr);
  offline.setValues(101, 1003, 2);
  ASSERT_EQ(getOneRow(&offline, false, -1, 0), 0);
  // Being offline shows in the soft state only; the cache still counts as enabled.
  EXPECT_EQ(offline.getDataPtr()->o_CacheEnabled, 1);
  EXPECT_EQ(offline.getDataPtr()->o_CacheSoftState, 0);
  EXPECT_EQ(offline.getDataPtr()->o_PrimaryEntries, 0);  // no statistics reported
}

// What the deduplication update writes through IDXCacheDB is what both
// substore procedures read back.
TEST_F(DedupBodies, ThresholdsSetOnTheIndexCacheReadBack) {
  MMDebug debug;
  IDXCacheDB caches(debug);
  // Cache 1 serves substores 1001 and 1002, so one change must show up in both of their rows,
  // while 1003 on cache 2 keeps its zeros.
  ASSERT_EQ(caches.setFreeSpaceThresholdMB(1, 640), 0);
  ASSERT_EQ(caches.setFreeSpaceWarningThresholdMB(1, 960), 0);
  MMGetSIDBStoreAndSubStoreInfo info(nullptr);
  info.setValues(101, 1002, 2);
  ASSERT_EQ(getOneRow(&info, false, -1, 0), 0);
  EXPECT_EQ(std::tuple(info.getDataPtr()->o_DiskFreeThresholdMB, info.getDataPtr()->o_DiskFreeWarningThreshholdMB),
            std::tuple(640, 960));
  MMS2GetSIDBSubStoreInfo list(nullptr);
  list.setValues(101);
  const auto thresholds = readRows(list, [](const MMS2GetSIDBSubStoreInfo_t& r) {
    return std::tuple{r.o_SubStoreId, r.o_diskFreeThresholdMB, r.o_diskFreeWarningThreshholdMB};
  });
  // Substore 1002 leads because the list is ordered by client, and media agent 7 comes before 9.
  EXPECT_EQ(thresholds, (std::vector<std::tuple<int, int, int>>{{1002, 640, 960}, {1001, 640, 960}, {1003, 0, 0}}));
}

TEST_F(DedupBodies, StatisticsTextsAreTheStoredDocumentOrTheEmptyOneThatParses) {
  // Comes before the message objects below are serialized or parsed, and the test stops here if it
  // fails.
  ASSERT_EQ(VLMessageBase::Initialize(), 0);
  MMGetSIDBStoreAndSubStoreInfo info(nullptr);
  info.setValues(101, 0, 2);
  EXPECT_EQ(info.getDataPtr()->o_maxValuesSubStoreStats, nullptr);  // before the first fetch
  EXPECT_EQ(info.getDataPtr()->o_minValuesSubStoreStats, nullptr);
  // The texts are copied while the row is at hand, since the row owns the memory its pointers
  // refer to and the next fetch reuses the row.
  const auto texts = readRows(info, [](const MMGetSIDBStoreAndSubStoreInfo_t& r) {
    EXPECT_NE(r.o_maxValuesSubStoreStats, nullptr);
    EXPECT_NE(r.o_minValuesSubStoreStats, nullptr);
    return std::tuple{std::string(r.o_maxValuesSubStoreStats), std::string(r.o_minValuesSubStoreStats)};
  });
  // The expected text for missing statistics is made by serializing an empty object, so the test
  // follows the message class instead of repeating its format.
  EVGui::SubStoreStatistics empty;
  std::string emptyText;
  ASSERT_EQ(empty.serialize(emptyText), 0);
  // Stops the test before the indexing below if store 101 did not give its three substores.
  ASSERT_EQ(texts.size(), 3u);
  // One row mixes both cases: the maximum was stored for this substore and the minimum was not.
  EXPECT_EQ(texts[0], std::tuple(std::string(kStoredStats), emptyText));  // substore 1001
  EXPECT_EQ(texts[1], std::tuple(emptyText, emptyText));
  for (const auto& [max, min] : texts) {
    EVGui::SubStoreStatistics stats;
    EXPECT_EQ(stats.unserialize(max), 0) << max;
    EXPECT_EQ(stats.unserialize(min), 0) << min;
  }
  EVGui::SubStoreStatistics stored;
  ASSERT_EQ(stored.unserialize(kStoredStats), 0);
  // Field 3 is the avgQITime attribute of the stored text, which shows that the document is really
  // read and not merely accepted.
  EXPECT_EQ(stored.getInt(3), 900);
}

// The row type and the family in each line must belong to the same procedure, so a new line has to
// name both alike.
TEST(DedupRows, NewRowStructsAreEmpty) {
  using mm::test::expectEmptyRow;
  expectEmptyRow<MMGetSIDBStoreAndSubStoreInfo_t>(MMGetSIDBStoreAndSubStoreInfo::family());
  expectEmptyRow<MMGetSIDBStoreByCopy_t>(MMGetSIDBStoreByCopy::family());
  expectEmptyRow<MMGetSIDBStoreByCopySum_t>(MMGetSIDBStoreByCopySum::family());
  expectEmptyRow<MMS2GetSIDBSubStoreInfo_t>(MMS2GetSIDBSubStoreInfo::family());
  expectEmptyRow<MMGetAccessPathBySIDBStore_t>(MMGetAccessPathBySIDBStore::family());
  expectEmptyRow<MMGetMediaAgentListForSIDB_t>(MMGetMediaAgentListForSIDB::family());
  expectEmptyRow<MMGetDDBEnginesONMA_t>(MMGetDDBEnginesONMA::family());
  expectEmptyRow<MMCheckDDBOnlineStatus_t>(MMCheckDDBOnlineStatus::family());
}

// The row struct owns its two heap texts: a new row holds none, and its
// destructor frees and nulls what a fetch left.
TEST(DedupRows, StoreAndSubstoreRowOwnsItsTwoHeapTexts) {
  using Row = MMGetSIDBStoreAndSubStoreInfo_t;
  // Raw storage with placement new lets the test choose when the constructor and destructor run,
  // without the memory being released in between.
  alignas(Row) unsigned char storage[sizeof(Row)];
  Row* row = new (storage) Row;
  EXPECT_EQ(row->o_maxValuesSubStoreStats, nullptr);
  EXPECT_EQ(row->o_minValuesSubStoreStats, nullptr);
  row->~Row();  // never set: nothing to free
  // The first row has been destroyed, so a new one must be constructed in the storage before its
  // members are set.
  row = new (storage) Row;
  // Four characters hold the three letters and the terminator. The row takes over both arrays and
  // frees them in its destructor, so the test must not delete them itself.
  row->o_maxValuesSubStoreStats = new char[4]{"max"};
  row->o_minValuesSubStoreStats = new char[4]{"min"};
  row->~Row();
  EXPECT_EQ(row->o_maxValuesSubStoreStats, nullptr);
  EXPECT_EQ(row->o_minValuesSubStoreStats, nullptr);
}

TEST(DedupRows, MediaAgentRowClearsTheWholeDisplayName) {
  alignas(MMGetMediaAgentListForSIDB_t) unsigned char storage[sizeof(MMGetMediaAgentListForSIDB_t)];
  // Fills the storage with a non-zero pattern, so a zero found afterwards must have been written
  // by the constructor.
  std::memset(storage, 0x5a, sizeof storage);
  auto* row = new (storage) MMGetMediaAgentListForSIDB_t;
  // 510 characters and the terminator. The loop below looks at each byte, because a check for an
  // empty string would be satisfied by the first one alone.
  ASSERT_EQ(sizeof row->o_displayName, 511u);
  for (char c : row->o_displayName) ASSERT_EQ(c, 0);
  EXPECT_STREQ(row->o_hostName, "");
  row->~MMGetMediaAgentListForSIDB_t();
}

// --- Stores of a copy and their totals --------------------------------------

TEST_F(DedupBodies, StoresOfACopyComeActiveFirstAndOnlyWhenLinkedToIt) {
  // The given field says whether the store argument counts. Copy 11 with store 0 lists both its
  // stores when given is 0, but finds none when given is 1, because then a store numbered 0 is
  // looked for.
  struct Case {
    int copy, store, given;
    Ids stores;
  };
  const Case cases[] = {
      {11, 0, 0, {102, 101}},  // the look-up naming no store
      {11, 101, 1, {101}},     // the look-up or the update naming a store
      {11, 201, 1, {}},        // a store of copy 21 asked with copy 11
      {21, 101, 1, {}},        // and the other way round
      {21, 201, 1, {201}},     {11, 0, 1, {}}, {12, 0, 0, {}}, {11, 301, 1, {}}, {99, 0, 0, {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.copy) + "," + std::to_string(c.store) + "," + std::to_string(c.given));
      MMGetSIDBStoreByCopy stores(nullptr);
      stores.setValues(c.copy, c.store, c.given);
      EXPECT_EQ(readRows(stores, [](const MMGetSIDBStoreByCopy_t& r) { return r.o_SIDBStoreId; }), c.stores);
      // An empty result is also checked through getOneRow, which answers 100 when there is no row.
      // A fresh object is used because the list above has already been read to its end.
      if (c.stores.empty()) {
        MMGetSIDBStoreByCopy one(nullptr);
        one.setValues(c.copy, c.store, c.given);
        EXPECT_EQ(getOneRow(&one, false, -1, 0), 100);
      }
    }
  }
}

TEST_F(DedupBodies, StoreOfACopyCarriesTheCopySettingsAndTheStoreFigures) {
  MMGetSIDBStoreByCopy stores(nullptr);
  stores.setValues(11, 101, 1);
  ASSERT_EQ(getOneRow(&stores, false, -1, 0), 0);
  const MMGetSIDBStoreByCopy_t& r = *stores.getDataPtr();
  EXPECT_EQ(std::tuple(r.o_copyId, std::string(r.o_copyName), r.o_nDataInstance, r.o_nSiloStreams, r.o_silosInCache,
                       r.o_blockCacheValidDays, r.o_SIDBSnapIntervalHours, r.o_DDBLimitExtensionTimeStamp),
            std::tuple(11, std::string("primary"), 2, 3, 4, 30, 6, 777));
  // The media agent's name is the client's name, "ma7", and not its display name.
  EXPECT_EQ(std::tuple(r.o_siloRestoreMAId, std::string(r.o_siloRestoreMAName), r.o_siloRestoreClientId),
            std::tuple(kMA7, std::string("ma7"), kMA9));
  EXPECT_EQ(std::string(r.o_siloRestoreClientName), kLongName.substr(0, 255));
  // The store's size is its instanced data in megabytes, 100, whereas the application size on the
  // next line stays in bytes.
  EXPECT_EQ(r.o_SizeOfStoreMB, 100);
  EXPECT_EQ(r.o_SizeOfApplication, 400 * kMiB);
  EXPECT_STREQ(r.o_DeDupSavingsPercent, "75.00");
  EXPECT_EQ(r.o_SubStoreCount, 3);
  EXPECT_EQ(r.o_diskFreeSpaceMB, 1001 + 1002 + 1003);  // the free space of paths 1, 2 and 3
}

TEST_F(DedupBodies, TotalsOfACopyAreOneRowAlsoWithoutStores) {
  using Totals = std::tuple<int, long long, long long, long long, std::string>;
  // The noStore argument makes no difference to the totals of copy 11, which is asked with both
  // values.
  struct Case {
    int copy, noStore;
    Totals totals;
  };
  // Store 102 is empty, so it raises the store count of copy 11 to 2 and leaves the sizes at those
  // of store 101. The 64 bytes to be freed are those of substore 1001, the only one with
  // statistics.
  const Case cases[] = {
      {11, 1, {2, 100, 400 * kMiB, 64, "75.00"}},  // stores 101 and 102
      {11, 0, {2, 100, 400 * kMiB, 64, "75.00"}},
      {21, 0, {1, 10, 10 * kMiB, 0, "0.00"}},
      {12, 1, {0, 0, 0, 0, "0.00"}},  // a copy without stores
      {99, 1, {0, 0, 0, 0, "0.00"}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.copy) + "," + std::to_string(c.noStore));
      MMGetSIDBStoreByCopySum sum(nullptr);
      sum.setValues(c.copy, c.noStore);
      const auto rows = readRows(sum, [](const MMGetSIDBStoreByCopySum_t& r) {
        return Totals{r.o_numSIDBStore, r.o_SizeOfStoreMB, r.o_SizeOfApplication, r.o_allTotalSizeToBeFreedBytes,
                      r.o_DeDupSavingsPercent};
      });
      // Comparing with a list of one element also checks that there is exactly one row.
      EXPECT_EQ(rows, std::vector<Totals>{c.totals});
    }
  }
}

// --- Substores, access paths and media agents -------------------------------

TEST_F(DedupBodies, SubstoresComeClientByClient) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMS2GetSIDBSubStoreInfo list(nullptr);
    list.setIsolationType(4);
    list.setValues(101);
    const auto rows = readRows(list, [](const MMS2GetSIDBSubStoreInfo_t& r) {
      // The 300-character name fills the field, so the terminator has to be at index 255, its last
      // place after 255 characters.
      EXPECT_EQ(r.o_clientName[255], '\0');
      return std::tuple{r.o_clientId, r.o_SubStoreId, std::string(r.o_clientName), std::string(r.o_accessPath)};
    });
    const std::string ma9 = kLongName.substr(0, 255);
    EXPECT_EQ(rows, (std::vector<std::tuple<int, int, std::string, std::string>>{
                        {kMA7, 1002, "ma7", "/ddb/p2"}, {kMA9, 1001, ma9, "/ddb/p1"}, {kMA9, 1003, ma9, "/ddb/p3"}}));
  }
  MMS2GetSIDBSubStoreInfo none(nullptr);
  none.setValues(301);
  int state = 0;
  EXPECT_EQ(getNextRow(&none, &state, -1, 0), 100);
}

TEST_F(DedupBodies, AccessPathsOfAStoreWithoutTheirPasswords) {
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    MMGetAccessPathBySIDBStore paths(nullptr);
    paths.setIsolationType(4);
    paths.setValues(101);
    const auto rows = readRows(paths, [](const MMGetAccessPathBySIDBStore_t& r) {
      EXPECT_STREQ(r.o_password, "");  // the table holds "secret"
      EXPECT_STREQ(r.o_userName, "svc");
      return std::tuple{r.o_idxAccessPathId, r.o_clientId, std::string(r.o_path)};
    });
    // Here the order is by access path id, unlike the substore list, so media agent 7 stands
    // between the two paths of media agent 9.
    EXPECT_EQ(rows, (std::vector<std::tuple<int, int, std::string>>{
                        {1, kMA9, "/ddb/p1"}, {2, kMA7, "/ddb/p2"}, {3, kMA9, "/ddb/p3"}}));
  }
  MMGetAccessPathBySIDBStore none(nullptr);
  none.setValues(301);
  int state = 0;
  EXPECT_EQ(getNextRow(&none, &state, -1, 0), 100);  // the empty list, not a failure
}

TEST_F(DedupBodies, MediaAgentsAreTheOnesTheUserMaySeeOneRowPerRegularPath) {
  using namespace mm::security;
  db.insert("SecUsers", {{"UserId", kAlice}, {"UserName", "alice"}});
  db.insert("SecUsers", {{"UserId", kBob}, {"UserName", "bob"}});
  // Alice's right is on the media agent itself, so media agent 9 stays hidden from her although it
  // serves the same store.
  db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser}, {"PrincipalId", kAlice},
                                {"RightId", kRightManage}, {"EntityCode", kEntityMediaAgent},
                                {"EntityId", kMA7}, {"DomainId", 2}});
  // User 42 gets no SecUsers row and no entry in SecEntityRights; this setting alone makes it see
  // all media agents.
  ASSERT_EQ(mm::db::setHostSetting(kAdministratorSetting, "42"), 0);
  // Media agent 9 is a virtual client, media agent 7 its proxy (no virtual client).
  db.insert("App_VirtualClientProxy", {{"virtualClientId", kMA9}, {"proxyClientId", kMA7}});
  using Agent = std::tuple<int, std::string, int>;  // client, index cache path, virtual client
  struct Case {
    int domain, store, user;
    std::vector<Agent> rows;
  };
  // The only path of media agent 7 is in a deduplication cache, so it keeps a single row with an
  // empty path. Media agent 9 has two regular paths and gets a row for each.
  const std::vector<Agent> all = {{kMA7, "", 0}, {kMA9, "/idx/a", 1}, {kMA9, "/idx/b", 1}};
  // Store 0 puts no limit on the store, while the unknown store 999 gives nothing even to the
  // administrator, and so does domain 5. User 0 is treated like a user without rights.
  const Case cases[] = {
      {2, 101, kAlice, {{kMA7, "", 0}}}, {2, 0, kAlice, {{kMA7, "", 0}}}, {2, 101, 42, all}, {2, 101, kBob, {}},
      {2, 101, 0, {}},                   {5, 101, 42, {}},                {2, 999, 42, {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.domain) + "," + std::to_string(c.store) + "," + std::to_string(c.user));
      MMGetMediaAgentListForSIDB agents(nullptr);
      agents.setIsolationType(4);
      agents.setValues(c.domain, c.store, c.user);
      EXPECT_EQ(readRows(agents, [](const MMGetMediaAgentListForSIDB_t& r) {
                  return Agent{r.o_hostClientId, r.o_indexCachePath, r.o_isVirtualClient};
                }),
                c.rows);
    }
  }
  MMGetMediaAgentListForSIDB agents(nullptr);
  agents.setValues(2, 0, kAlice);
  ASSERT_EQ(getOneRow(&agents, false, -1, 0), 0);
  const MMGetMediaAgentListForSIDB_t& r = *agents.getDataPtr();
  EXPECT_EQ(std::tuple(std::string(r.o_hostName), std::string(r.o_hostNetworkName), std::string(r.o_displayName),
                       r.o_releaseId),
            std::tuple(std::string("ma7"), std::string("ma7.example"), std::string("Media Agent 7"), 16));
}

// --- Engines ------------------------------------------------------------------

using Engine = std::tuple<int, int>;  // copy id, store id (0: the copy's totals)

// Returns the rows in the order they were fetched, so the comparisons below also check the order
// and that no engine appears twice.
std::vector<Engine> engines(int user, int level, int storagePolicy, int copy, int store, int flags) {
  MMGetDDBEngines list(nullptr);
  list.setValues(user, level, storagePolicy, copy, store, flags);
  return readRows(list, [](const MMGetDDBEngines_t& r) { return Engine{r.o_copyId, r.o_SIDBStoreId}; });
}

// Adds users to the same configuration. Alice's right here is on storage policy 1, not on a media
// agent, because the engine list is limited by storage policy.
class DedupEngines : public DedupBodies {
 protected:
  void SetUp() override {
    // The base class has to run first, since overriding SetUp would otherwise leave the stores,
    // copies and policies out.
    DedupBodies::SetUp();
    using namespace mm::security;
    db.insert("SecUsers", {{"UserId", kAlice}, {"UserName", "alice"}});
    db.insert("SecUsers", {{"UserId", kBob}, {"UserName", "bob"}});
    db.insert("SecEntityRights", {{"PrincipalType", kPrincipalUser}, {"PrincipalId", kAlice},
                                  {"RightId", kRightManage}, {"EntityCode", kEntityStoragePolicy},
                                  {"EntityId", 1}, {"DomainId", 2}});
    ASSERT_EQ(mm::db::setHostSetting(kAdministratorSetting, std::to_string(kAdmin)), 0);
  }
  static constexpr int kAdmin = 42;
};

// The storage pool details (0x4218) read a totals row; the details of one
// store (0x3dfa) and the information page (0x18) must not get one.
TEST_F(DedupEngines, OnlyTheTotalsBitOfTheFlagsAddsEachCopysTotalsRow) {
  // A 0 for the storage policy, copy or store means no restriction by it.
  struct Case {
    int level, storagePolicy, copy, store, flags;
    std::vector<Engine> rows;
  };
  // The bit that matters is 0x4000: it is set in 0x4218 and missing from 0x3dfa and 0x18. In the
  // last case store 101 does not belong to copy 21, so the copy gets no totals row even with the
  // bit set.
  const Case cases[] = {
      {30, 0, 11, 0, 0x4218, {{11, 0}, {11, 101}, {11, 102}}},
      {30, 0, 11, 101, 0x3dfa, {{11, 101}}},
      {1, 0, 11, 0, 0x3dfa, {{11, 101}, {11, 102}}},
      {30, 0, 0, 201, 0x18, {{21, 201}}},
      {1, 1, 0, 0, 0, {{11, 101}, {11, 102}}},
      {1, 0, 0, 0, 0x4000, {{11, 0}, {11, 101}, {11, 102}, {21, 0}, {21, 201}}},
      {30, 0, 12, 0, 0x4218, {}},  // a copy without stores has no totals either
      {30, 0, 21, 101, 0x4218, {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.storagePolicy) + "," + std::to_string(c.copy) + "," + std::to_string(c.store) +
                   "," + std::to_string(c.flags));
      // Asked as the administrator, so that rights do not hide rows and only the filters and flags
      // decide.
      EXPECT_EQ(engines(kAdmin, c.level, c.storagePolicy, c.copy, c.store, c.flags), c.rows);
    }
  }
}

TEST_F(DedupEngines, AUserSeesTheEnginesOfTheStoragePoliciesHeHoldsARightOn) {
  struct Case {
    int user;
    std::vector<Engine> rows;
  };
  const Case cases[] = {
      {kAlice, {{11, 0}, {11, 101}, {11, 102}}},  // storage policy 1 only, totals of its stores only
      {kBob, {}},
      {0, {}},
      {kAdmin, {{11, 0}, {11, 101}, {11, 102}, {21, 0}, {21, 201}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    EXPECT_EQ(engines(c.user, 1, 0, 0, 0, 0x4000), c.rows);
  }
  // Naming a store directly does not get around the rights: store 201 belongs to storage policy 2,
  // on which Alice has none.
  EXPECT_EQ(engines(kAlice, 30, 0, 0, 201, 0x18), std::vector<Engine>{});
  // With the setting at 0, user 42 is an ordinary user without rights, and the change already
  // holds for the next call.
  ASSERT_EQ(mm::db::setHostSetting(mm::security::kAdministratorSetting, "0"), 0);
  EXPECT_EQ(engines(kAdmin, 1, 0, 0, 0, 0), std::vector<Engine>{});
}

// The copy's columns (media agent, library free space, retention) are those
// of its first data path and of its retention rule, on its totals row too.
TEST_F(DedupEngines, EngineRowsCarryTheStoreTheCopyAndTheirSums) {
  // Copy 11's first data path (priority 1, media agent 9) writes to library
  // 5 through drive pool 52; its other path's library 6 has more room.
  for (const auto& [library, masterPool, drivePool, freeMB] : {std::tuple{5, 51, 52, 300}, std::tuple{6, 61, 62, 900}}) {
    db.insert("MMLibrary", {{"LibraryId", library}, {"LibraryName", "disk" + std::to_string(library)}});
    db.insert("MMMasterPool", {{"MasterPoolId", masterPool}, {"LibraryId", library}});
    db.insert("MMDrivePool", {{"DrivePoolId", drivePool}, {"MasterPoolId", masterPool}});
    for (int side : {1, 2}) {
      const int id = library * 10 + side;
      // Each library's free space is split over two mount paths, 150 + 150 = 300 for library 5, so
      // the expected 300 needs a sum over both. Adding up the total space instead would give 600.
      db.insert("MMMediaSide", {{"MediaSideId", id}, {"FreeBytesMB", freeMB / 2}, {"TotalSpaceMB", freeMB}});
      db.insert("MMMountPath", {{"MountPathId", id}, {"LibraryId", library}, {"MediaSideId", id}});
    }
  }
  db.exec("UPDATE MMDataPath SET DrivePoolId = 52 WHERE DataPathId = 2");
  db.exec("UPDATE MMDataPath SET DrivePoolId = 62 WHERE DataPathId = 1");
  db.insert("archAgingRule", {{"copyId", 11}, {"retentionDays", 30}, {"retentionCycles", 2}});
  using Figures = std::tuple<std::string, std::string, long long, long long, long long, int, int, int, int,
                             long long, int, std::string, long long, int, int>;
  const auto read = [](int user, int copy) {
    MMGetDDBEngines list(nullptr);
    list.setValues(user, 30, 0, copy, 0, 0x4218);
    return readRows(list, [](const MMGetDDBEngines_t& r) {
      return Figures{r.o_spName, r.o_copyName, r.o_totalDataSize, r.o_sizeOnMedia, r.o_deDupSavingSize,
                     r.o_NumPartitions, r.o_jobCount, r.o_ActiveStreams, r.o_copyMediaAgentId, r.o_UniqueBlocks,
                     r.o_DedupeFlags, r.o_deDupSavingPercent, r.o_freeSpaceOnLibrary, r.o_retentionDaysForCopy,
                     r.o_retentionCycleForCopy};
    });
  };
  // The rows of copy 21 are read as the administrator because Alice may not see its storage
  // policy.
  std::vector<Figures> rows = read(kAlice, 11);
  for (const Figures& other : read(kAdmin, 21)) rows.push_back(other);
  // The totals of copy 11 add up its stores: 3 + 1 = 4 partitions and 400 - 100 = 300 MiB saved.
  // Where there is no retention rule both retention columns are -1, not 0, so that a rule of zero
  // days can be told apart.
  const std::vector<Figures> expected = {
      {"policy one", "primary", 400 * kMiB, 100 * kMiB, 300 * kMiB, 4, 1, 3, kMA9, 5, 0x40, "75.00", 300, 30, 2},  // totals
      {"policy one", "primary", 400 * kMiB, 100 * kMiB, 300 * kMiB, 3, 1, 3, kMA9, 5, 0x40, "75.00", 300, 30, 2},  // 101
      {"policy one", "primary", 0, 0, 0, 1, 0, 0, kMA9, 0, 0x40, "0.00", 300, 30, 2},                              // 102
      // Copy 21: no data path, no retention rule.
      {"policy two", "other", 10 * kMiB, 10 * kMiB, 0, 1, 0, 0, 0, 0, 0, "0.00", 0, -1, -1},                       // totals
      {"policy two", "other", 10 * kMiB, 10 * kMiB, 0, 1, 0, 0, 0, 0, 0, "0.00", 0, -1, -1},                       // 201
  };
  EXPECT_EQ(rows, expected);
}

// A store's maintenance reason (while under maintenance) and the delayed
// enabling of its pruning reach the engine list from the tables where the
// data-access classes keep them; the other store's columns stay 0.
TEST_F(DedupEngines, MaintenanceReasonAndDelayedPruningOfAStore) {
  MMDebug debug;
  IDXSIDBStoreDB stores(debug);
  MMEntityActionDB actions(debug);
  std::string t1, t2, t3, t4;
  // The 34 and 1700000000 are the zone and time expected back from the engine list. The four
  // strings are only there to be passed in; the test does not read them.
  ASSERT_EQ(actions.setOrUpdateEnableTime(101, 3, 0x20000000, 34, 1700000000, t1, t2, t3, t4), 0);
  using Row = std::tuple<int, int, int, int>;  // store, reason, zone, time
  const auto read = [] {
    MMGetDDBEngines list(nullptr);
    // Flags of 0 leave out the totals row, so only the two stores of copy 11 are compared.
    list.setValues(kAdmin, 30, 0, 11, 0, 0);
    return readRows(list, [](const MMGetDDBEngines_t& r) {
      return Row{r.o_SIDBStoreId, r.o_MaintenanceReason, r.o_EnableAfterDelayTimeZone, r.o_EnableAfterDelayTime};
    });
  };
  ASSERT_EQ(stores.SetMaintenanceStatus(101, false, true, 9), 0);
  EXPECT_EQ(read(), (std::vector<Row>{{101, 9, 34, 1700000000}, {102, 0, 0, 0}}));
  // Ending the maintenance must clear the reason and leave the delayed enabling time as it was.
  ASSERT_EQ(stores.SetMaintenanceStatus(101, false, false, 0), 0);
  EXPECT_EQ(read(), (std::vector<Row>{{101, 0, 34, 1700000000}, {102, 0, 0, 0}}));
}

TEST_F(DedupBodies, EnginesOnAMediaAgentAreTheStoresWithASubstoreThere) {
  using Engine = std::tuple<int, int, int, std::string, std::string, long long>;
  struct Case {
    int mediaAgent;
    std::vector<Engine> rows;
  };
  // Store 101 has two substores on media agent 9, 1001 and 1003, yet gives one row, with the path
  // and free space of 1001. On media agent 7 the substores of both stores use access path 2, hence
  // the same path and the same 1002 MB twice.
  const Case cases[] = {
      {kMA9, {{101, 1, 11, "policy one", "/ddb/p1", 1001}, {201, 2, 21, "policy two", "/ddb/p1", 1001}}},
      {kMA7, {{101, 1, 11, "policy one", "/ddb/p2", 1002}, {102, 1, 11, "policy one", "/ddb/p2", 1002}}},
      {42, {}},
  };
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.mediaAgent);
      MMGetDDBEnginesONMA engines(nullptr);
      engines.setIsolationType(4);
      engines.setValues(c.mediaAgent, 2);
      EXPECT_EQ(readRows(engines, [](const MMGetDDBEnginesONMA_t& r) {
                  return Engine{r.sidbStoreId, r.archGroupId, r.archCopyId, r.archGroupName, r.ddbPath,
                                r.freeSpaceInMB};
                }),
                c.rows);
    }
  }
}

// Store 201 carries bit 0x100000; store 101 does not, although its substore
// 1003 has status 1 and an offline index cache.
TEST_F(DedupBodies, OnlineStatusIsTheStoresOwnFlag) {
  db.exec("UPDATE IdxSIDBSubStore SET Status = 1 WHERE SubStoreId = 1003");
  struct Case {
    int store;
    int result;
    int offlineBit;
  };
  const Case cases[] = {{201, 0, 0x100000}, {101, 0, 0}, {999, 100, 0}};
  for (int newBase : {1, 0}) {
    BaseScope base(newBase);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.store);
      MMCheckDDBOnlineStatus status(nullptr);
      status.setIsolationType(4);
      // Copy 11 is passed for store 201 too, which belongs to copy 21, and the store is still
      // expected to answer.
      status.setValues(c.store, 11, 2);
      ASSERT_EQ(getOneRow(&status, false, -1, 0), c.result);
      // An unknown store ends with code 100 and no row, so the columns are looked at only after a
      // successful fetch.
      if (c.result == 0) {
        EXPECT_EQ(status.getDataPtr()->o_StoreId, c.store);
        EXPECT_EQ(status.getDataPtr()->o_dedupeFlags & 0x100000, c.offlineBit);
      }
    }
  }
}

}  // namespace
