// The index cache section of the media agent properties: the newer
// configuration from client properties (with and without the index logs
// cache), the older one from the index pool, caches and access paths (disk
// figures, state bits and texts), the defaults, the sealed access user and
// the file-system share profiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MediaAgentInfoFixture.h"
#include "gui_server/frame/RequestTexts.h"
#include "gui_server/utilities/utilitiesIndexConfig.h"
#include "platform/log/LogSink.h"
#include "platform/mm/KVMMDBbase.h"
#include "support/TestSession.h"

namespace mm::test {
namespace {

// Seeds the settings of media agent 11, either as client properties or as pool, cache and access
// path rows, then requests its whole properties block and checks the slice that section() cuts
// out. The two seeding helpers can be combined in one test, since they write to different tables.
class MediaAgentIndexCache : public MediaAgentInfoTest {
 protected:
  void SetUp() override {
    // The base rows come first because the settings added later belong to a media agent that must
    // already exist. The switch is reset here and again in TearDown because it lives outside the
    // fixture and would otherwise carry over between tests.
    MediaAgentInfoTest::SetUp();
    resetIndexConfigurationSwitchForTest();
  }
  void TearDown() override { resetIndexConfigurationSwitchForTest(); }

  // The section's elements in the block of media agent 11: from the first
  // retention or shared-profile element up to the maintenance element.
  std::vector<Element> section(CBaseSecureSocket* session = &testSession()) {
    const auto e = properties(kMediaAgent, nullptr, session);
    // Two start types are needed because the order differs: configured sections open with 8359,
    // the defaults with 8447. If neither occurs, begin and end both reach the size and the result
    // is empty.
    size_t begin = 0;
    while (begin < e.size() && e[begin].first != 8359 && e[begin].first != 8447) ++begin;
    // The end is exclusive, so 9775 itself is left out. Without a 9775 the slice runs to the end
    // of the block.
    size_t end = begin;
    while (end < e.size() && e[end].first != 9775) ++end;
    return std::vector<Element>(e.begin() + begin, e.begin() + end);
  }

  // Writes both the index cache and the logs cache properties whatever the service pack, so a test
  // can show that SERVICEPACK alone decides whether the logs cache values are used.
  void newerConfiguration(int servicePack) {
    const std::pair<const char*, const char*> values[] = {
        {"IdxConfigurationGuid", "guid-11"}, {"IdxAgeDays", "15"},           {"IdxCachePath", "/idx"},
        {"IdxCleanupPercent", "20"},         {"IdxMinFreeSpaceMB", "1024"},  {"IdxAlertFreeSpaceMB", "2048"},
        {"IdxFreeDiskMB", "500"},            {"IdxUsedMB", "100"},           {"IdxTotalDiskMB", "600"},
        {"IdxCacheEnabled", "1"},            {"IdxLogsCacheStatus", "1"},    {"IdxLogsCachePath", "/logs"},
        {"IdxLogsCacheTotalDiskMB", "70"},   {"IdxLogsCacheUsedMB", "7"}};
    for (const auto& [name, value] : values) setProperty(kMediaAgent, name, value);
    // Unlike setProperty, which deletes before it inserts, this adds a row on every call. A test
    // that calls the helper repeatedly has to empty simInstalledPackages first.
    db.insert("simInstalledPackages", {{"ClientId", kMediaAgent}, {"simPackageID", 51}, {"HighestSP", servicePack}});
  }

  // Pool 1 of media agent 11 with cache 1 (catalog server CATALOGSERVER)
  // and its access path 1.
  void olderConfiguration(int catalogServer) {
    // The ids are fixed at 1, so the three tables must be emptied before a second call. The cache
    // and the access path get different disk figures, which lets a test tell from the reply which
    // row was read.
    db.insert("IdxPool", {{"IdxPoolId", 1}, {"Description", std::string("pool1")}, {"AgeingDays", 15}});
    db.insert("IdxCache", {{"IdxCacheId", 1}, {"IdxPoolId", 1}, {"IdxCacheType", 1},
                           {"Description", std::string("cache1")}, {"AgeingDiskSpacePercent", 20},
                           {"MinFreeSpaceMB", 1024}, {"FreeSpaceWarningMB", 2048}, {"FreeDiskSpaceMB", 300},
                           {"TotalCapacityMB", 900}, {"CatalogServerClientId", catalogServer}});
    db.insert("IdxAccessPath", {{"IdxAccessPathId", 1}, {"IdxCacheId", 1}, {"ClientId", kMediaAgent},
                                {"Path", std::string("/idx")}, {"Username", std::string("svc")},
                                {"Password", std::string("sealed-secret")}, {"Enabled", 1}, {"SoftState", 1},
                                {"Flags", 1}, {"StagingCachePath", std::string("/stage")},
                                {"DiskFreeThresholdMB", 5}, {"DiskFreeWarningThreshholdMB", 6},
                                {"FreeDiskSpaceMB", 7}, {"TotalCapacityMB", 8}});
  }

  // Checks a sealed user by its clear text, using the same test session that section() passes by
  // default. A failed opening is recorded as a test failure but does not stop the test.
  static std::string opened(const std::string& sealed) {
    std::string user;
    EXPECT_TRUE(testSession().open(sealed.data(), sealed.size(), user));
    return user;
  }
};

// The exact order of a newer section. The tests index into it by position, so s[12] is 9107 and
// s[15] to s[19] are the five logs cache elements; inserting a type here shifts those indexes.
const std::vector<uint32_t> kNewer = {8359, 8447, 9097, 8033, 9495, 8445, 8360, 9156, 9161, 9627,
                                      9712, 9636, 9107, 9098, 9106, 9850, 9847, 9846, 9848, 9849};

TEST_F(MediaAgentIndexCache, NewerConfigurationAndItsLogsCache) {
  struct Case {
    int servicePack;
    int supported;
    int on;
    std::string path;
    int total;
    int used;
  };
  // The stored logs cache properties are identical in both cases. With service pack 19 they are
  // ignored: the switches and sizes are 0 and the path falls back to the index cache's "/idx".
  // With 20 the stored "/logs", 70 and 7 appear.
  const Case cases[] = {{19, 0, 0, "/idx", 0, 0}, {20, 1, 1, "/logs", 70, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.servicePack);
    db.exec("DELETE FROM simInstalledPackages");
    newerConfiguration(c.servicePack);
    const auto s = section();
    ASSERT_EQ(types(s), kNewer);
    EXPECT_EQ(s[0].second, words({15}));
    EXPECT_EQ(s[1].second, words({0}));
    EXPECT_EQ(s[2].second, idText(11, "IndexCache"));
    EXPECT_EQ(s[3].second, "/idx");
    EXPECT_EQ(s[4].second, idText(0, ""));
    // An empty user is still sealed when a configuration was read, unlike in the defaults, where
    // 8445 is sent as plain empty bytes.
    EXPECT_EQ(opened(s[5].second), "");
    EXPECT_EQ(s[6].second, words({20}));
    // Every value takes four bytes, so five joined elements equal one words() of five numbers:
    // 9156, 9161, 9627, 9712 and 9636 in that order.
    EXPECT_EQ(s[7].second + s[8].second + s[9].second + s[10].second + s[11].second,
              words({1024, 2048, 500, 100, 600}));
    EXPECT_EQ(s[12].second, words({11, 1}));
    EXPECT_EQ(s[13].second, words({0}));
    EXPECT_EQ(s[14].second, idText(0, ""));
    EXPECT_EQ(s[15].second, words({c.supported}));
    EXPECT_EQ(s[16].second, words({c.on}));
    EXPECT_EQ(s[17].second, c.path);
    EXPECT_EQ(s[18].second + s[19].second, words({c.total, c.used}));
  }
}

TEST_F(MediaAgentIndexCache, NewerConfigurationOfADisabledCache) {
  newerConfiguration(20);
  setProperty(kMediaAgent, "IdxCacheEnabled", "0");
  setProperty(kMediaAgent, "IdxDisabledReason", "2");
  std::string reason;
  // The expected text is taken from the same lookup with the same reason code, 2, so the test does
  // not depend on its wording.
  KVMMDBbase::getIndexCacheOfflineString(2, reason, 0);
  const auto s = section();
  ASSERT_EQ(types(s), kNewer);
  EXPECT_EQ(s[12].second, words({11, 0}));
  // A disabled cache of the newer configuration reports state 4, the value an offline cache has in
  // the older one, and its text carries the id -1.
  EXPECT_EQ(s[13].second, words({4}));
  EXPECT_EQ(s[14].second, idText(-1, mm::request::locText(0x23000596, 0, reason)));
}

TEST_F(MediaAgentIndexCache, DefaultsWhenNoSettingCanBeRead) {
  const auto defaults = [](const std::vector<Element>& s) {
    // Here 8447 comes before 8359, the reverse of a configured section. Days default to 30 and the
    // percentage to 90.
    EXPECT_EQ(types(s), (std::vector<uint32_t>{8447, 8359, 8033, 8445, 8360}));
    // The type check above does not stop the lambda, so this return keeps the indexing below
    // within bounds when the section has another length.
    if (s.size() != 5) return;
    EXPECT_EQ(s[0].second + s[1].second, words({0, 30}));
    EXPECT_EQ(s[2].second, "");
    EXPECT_EQ(s[3].second, "");  // not sealed
    EXPECT_EQ(s[4].second, words({90}));
  };
  {
    SCOPED_TRACE("a newer media agent without a configuration GUID and no pool");
    newerConfiguration(20);
    // All other newer properties stay in place; the empty GUID alone makes the newer configuration
    // unusable. It also stays empty for the next block, which therefore reaches the pool lookup.
    setProperty(kMediaAgent, "IdxConfigurationGuid", "");
    defaults(section());
  }
  {
    SCOPED_TRACE("two pools");
    olderConfiguration(0);
    // A pool row names no media agent. The second pool is tied to media agent 11 through its cache
    // and the ClientId of its access path, which brings the count to the 2 in the logged error.
    db.insert("IdxPool", {{"IdxPoolId", 2}, {"Description", std::string("pool2")}});
    db.insert("IdxCache", {{"IdxCacheId", 2}, {"IdxPoolId", 2}, {"IdxCacheType", 1}});
    db.insert("IdxAccessPath", {{"IdxAccessPathId", 2}, {"IdxCacheId", 2}, {"ClientId", kMediaAgent}});
    mm::log::Capture log;
    defaults(section());
    EXPECT_TRUE(log.contains("Error! Database returned [2] Index Cache Pools for this MA. Expected: 1"));
  }
}

TEST_F(MediaAgentIndexCache, OlderConfigurationDiskFiguresByCatalogServer) {
  struct Case {
    const char* name;
    int catalogServer;
    std::vector<int> disk;  // 9156, 9161, 9627, 9636
  };
  // The cache row's figures apply when the catalog server is 0 or media agent 11 itself. With
  // media agent 12 as catalog server the access path's own 5, 6, 7 and 8 are sent instead.
  const Case cases[] = {{"no catalog server", 0, {1024, 2048, 300, 900}},
                        {"the media agent is the catalog server", kMediaAgent, {1024, 2048, 300, 900}},
                        {"another catalog server", kDisabledMediaAgent, {5, 6, 7, 8}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* table : {"IdxAccessPath", "IdxCache", "IdxPool"}) db.exec(std::string("DELETE FROM ") + table);
    olderConfiguration(c.catalogServer);
    const auto s = section();
    // The older section has no 9712 and none of the five logs cache elements, so it holds 14
    // elements rather than 20.
    ASSERT_EQ(types(s), (std::vector<uint32_t>{8359, 8447, 9097, 8033, 9495, 8445, 8360, 9156, 9161, 9627, 9636, 9107,
                                               9098, 9106}));
    EXPECT_EQ(s[0].second + s[1].second, words({15, 0}));
    EXPECT_EQ(s[2].second, idText(1, "cache1"));
    EXPECT_EQ(s[3].second, "/idx");
    EXPECT_EQ(s[4].second, idText(1, "/stage"));
    EXPECT_EQ(opened(s[5].second), "svc");
    EXPECT_EQ(s[6].second, words({20}));
    EXPECT_EQ(s[7].second + s[8].second + s[9].second + s[10].second,
              words({c.disk[0], c.disk[1], c.disk[2], c.disk[3]}));
    // The first number is 1, from the rows of this configuration, where the newer one sends the
    // media agent's id 11.
    EXPECT_EQ(s[11].second, words({1, 1}));
    EXPECT_EQ(s[12].second, words({0}));
    EXPECT_EQ(s[13].second, idText(0, ""));
  }
}

TEST_F(MediaAgentIndexCache, OlderConfigurationStates) {
  std::string cacheReason;
  std::string pathReason;
  KVMMDBbase::getIndexCacheOfflineString(3, cacheReason, 0);
  KVMMDBbase::getIndexAccessPathOfflineString(2, pathReason, 0);
  struct Case {
    const char* name;
    const char* cacheUpdate;
    const char* pathUpdate;
    int bits;
    std::string state;
  };
  // State bits add up: an offline access path gives 16, and an offline cache adds 4, making 20.
  // The cache's reason then replaces the access path's in the text. Disabling both gives 2 + 8 =
  // 10 with an empty text, as no offline reason applies.
  const Case cases[] = {
      {"access path offline", "", "SoftState = 0, OfflineReason = 2", 16, idText(2, pathReason)},
      {"cache offline too", "IsOffline = 1, OfflineReason = 3", "SoftState = 0, OfflineReason = 2", 4 | 16,
       idText(0, mm::request::locText(0x23000596, 0, cacheReason))},
      {"both disabled", "IsDisabled = 1", "Enabled = 0", 2 | 8, idText(0, "")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* table : {"IdxAccessPath", "IdxCache", "IdxPool"}) db.exec(std::string("DELETE FROM ") + table);
    olderConfiguration(0);
    // An empty string means the row keeps its seeded values; running the statement without
    // assignments would be an SQL error.
    if (*c.cacheUpdate) db.exec(std::string("UPDATE IdxCache SET ") + c.cacheUpdate);
    if (*c.pathUpdate) db.exec(std::string("UPDATE IdxAccessPath SET ") + c.pathUpdate);
    const auto s = section();
    EXPECT_EQ(first(s, 9098), words({c.bits}));
    EXPECT_EQ(first(s, 9106), c.state);
  }
}

TEST_F(MediaAgentIndexCache, AccessUserWithoutASecureSessionIsNeverSentInTheClear) {
  olderConfiguration(0);
  mm::log::Capture log;
  const auto s = section(nullptr);
  EXPECT_EQ(first(s, 8445), "");
  EXPECT_TRUE(log.contains("Failed to EncryptData for username"));
  // The whole block is requested again because section() drops what lies outside the index cache
  // part. Both the user name and the stored password are searched for in every element.
  for (const auto& e : properties(kMediaAgent, nullptr, nullptr)) {
    EXPECT_EQ(e.second.find("svc"), std::string::npos) << e.first;
    EXPECT_EQ(e.second.find("sealed-secret"), std::string::npos) << e.first;
  }
}

TEST_F(MediaAgentIndexCache, ShareProfilesOfSharedPoolsFollow) {
  // Only cache 4 qualifies as a share profile. Cache 5 has a catalog server, cache 6 is of type 2,
  // and cache 7 belongs to pool 3, which is not shared.
  db.insert("IdxPool", {{"IdxPoolId", 2}, {"Description", std::string("shared")}, {"isShared", 1}});
  db.insert("IdxPool", {{"IdxPoolId", 3}, {"Description", std::string("private")}, {"isShared", 0}});
  db.insert("IdxCache", {{"IdxCacheId", 4}, {"IdxPoolId", 2}, {"IdxCacheType", 1}, {"Description", std::string("nfs")}});
  db.insert("IdxCache", {{"IdxCacheId", 5}, {"IdxPoolId", 2}, {"IdxCacheType", 1},
                         {"Description", std::string("server")}, {"CatalogServerClientId", kMediaAgent}});
  db.insert("IdxCache", {{"IdxCacheId", 6}, {"IdxPoolId", 2}, {"IdxCacheType", 2}, {"Description", std::string("ddb")}});
  db.insert("IdxCache", {{"IdxCacheId", 7}, {"IdxPoolId", 3}, {"IdxCacheType", 1}, {"Description", std::string("own")}});
  const auto s = section();
  EXPECT_EQ(all(s, 9100), std::vector<std::string>{idText(4, "nfs")});
  // The profile must come after the settings yet before 9775, where section() stops.
  EXPECT_EQ(types(s).back(), 9100u);
}

}  // namespace
}  // namespace mm::test
