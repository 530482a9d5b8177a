// Index pools, caches and access paths through IDXPoolDB, IDXCacheDB and
// IDXAccessPathDB: which rows each lookup picks, that every setter writes
// its own column and refuses an id that names nothing, and that request
// texts are only ever values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "IndexCacheFixture.h"
#include "platform/db/DbResult.h"
#include "platform/mmdb/IDXAccessPathDB.h"
#include "platform/mmdb/IDXCacheDB.h"
#include "platform/mmdb/IDXPoolDB.h"

namespace {

using mm::test::IndexCacheTest;

// Keeps the order of the list, so comparing the result checks the order of the rows as well as
// which rows came back. With a count of 0 the pointer is not read, so a null list is fine.
std::vector<int> ids(const IdxAccessPath_t* list, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(list[i].IdxAccessPathId);
  return out;
}

// The same for cache lists; the overload is chosen by the element type.
std::vector<int> ids(const IdxCache_t* list, int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(list[i].IdxCacheId);
  return out;
}

// A media agent with a deduplication path made before its regular one: the
// regular lookups must take the cache type into account, not the lowest id.
TEST_F(IndexCacheTest, RegularPathOfAClientThatAlsoHasADeduplicationPath) {
  MMDebug debug;
  const int dedupCache = cache(pool("ddb"), "ddb", 2);
  const int regularCache = cache(pool("regular"), "regular", 1);
  const int otherCache = cache(pool("other"), "other", 1);
  const int dedupPath = path(dedupCache, 5, "/ddb");
  const int regularPath = path(regularCache, 5, "/idx");
  // Client 6 shares the regular cache with client 5, so a lookup that followed the cache and
  // forgot the client would return a path too many. Client 7 is left without paths for the "no
  // row" checks.
  path(regularCache, 6, "/idx6");

  IDXAccessPathDB paths(debug);
  IdxAccessPath_t row;
  ASSERT_EQ(paths.getInfoByHostForRegIdxCache(5, row), 0);
  EXPECT_EQ(row.IdxAccessPathId, regularPath);
  EXPECT_STREQ(row.Path, "/idx");
  IdxAccessPath_t untouched;
  EXPECT_EQ(paths.getInfoByHostForRegIdxCache(7, untouched), mm::db::kNoData);
  // A failed lookup leaves the record at its defaults, so id 0 means that nothing was found.
  EXPECT_EQ(untouched.IdxAccessPathId, 0);

  IdxAccessPath_t* list = nullptr;
  int count = 0;
  // The second argument is the cache type: 1 keeps the regular path and drops the one whose cache
  // has type 2.
  ASSERT_EQ(paths.getListOfIndexPathForHostAndCacheType(5, 1, list, count), 0);
  EXPECT_EQ(ids(list, count), std::vector<int>{regularPath});
  // The caller owns each returned list and must free it before passing the same pointer to the
  // next call, which overwrites it.
  IDXAccessPathDB::DeleteList(list);
  ASSERT_EQ(paths.getListOfIndexPathForHost(5, list, count), 0);
  // Without a type filter both paths come back, the one created first in front.
  EXPECT_EQ(ids(list, count), (std::vector<int>{dedupPath, regularPath}));
  IDXAccessPathDB::DeleteList(list);
  // DeleteList also clears the caller's pointer, so a freed list cannot be read by mistake.
  EXPECT_EQ(list, nullptr);

  // Re-pointing the client's regular path leaves its deduplication path alone.
  ASSERT_EQ(paths.updateIdxCacheIdforHost(5, otherCache), 0);
  EXPECT_EQ(number("SELECT IdxCacheId FROM IdxAccessPath WHERE IdxAccessPathId = ?1", regularPath), otherCache);
  EXPECT_EQ(number("SELECT IdxCacheId FROM IdxAccessPath WHERE IdxAccessPathId = ?1", dedupPath), dedupCache);
  EXPECT_NE(paths.updateIdxCacheIdforHost(7, otherCache), 0);  // a client without one
}

TEST_F(IndexCacheTest, CatalogServersSharedPoolsAndCacheNames) {
  MMDebug debug;
  const int shared = pool("profiles", 1);
  // The last argument is the client id of the catalog server, read back further down as
  // CatalogServerClientId 9. The caches given 0 must not appear among those served by 9.
  const int served = cache(shared, "Server Profile", 1, 9);
  const int share = cache(shared, "Share Profile", 1, 0);
  const int privatePool = pool("private", 0);
  cache(privatePool, "private", 1, 0);
  // This cache sits in the other pool, so the search for the caches of server 9 has to cross
  // pools.
  const int served2 = cache(privatePool, "another", 1, 9);
  const int a = path(served, 5, "/a");
  // Its cache has no catalog server, so this path must be missing from the list for server 9
  // although it belongs to the same client as path a.
  path(share, 5, "/s");
  const int b = path(served2, 6, "/b");

  IDXCacheDB caches(debug);
  IdxCache_t* list = nullptr;
  int count = 0;
  ASSERT_EQ(caches.getListOfCatalogServersForCluster(9, list, count), 0);
  EXPECT_EQ(ids(list, count), (std::vector<int>{served, served2}));
  IDXCacheDB::DeleteList(list);
  ASSERT_EQ(caches.getListOfIndexCacheForPool(shared, list, count), 0);
  EXPECT_EQ(ids(list, count), (std::vector<int>{served, share}));
  IDXCacheDB::DeleteList(list);
  ASSERT_EQ(caches.getListOfCatalogServersForCluster(4, list, count), 0);  // none: an empty list
  EXPECT_EQ(list, nullptr);
  // The count was 2 after the previous list, so 0 shows that the call writes it even when there is
  // nothing to return.
  EXPECT_EQ(count, 0);

  IDXAccessPathDB paths(debug);
  IdxAccessPath_t* pathList = nullptr;
  // Paths hold no catalog server themselves. They are found through their cache: a through the
  // first served cache, b through the second.
  ASSERT_EQ(paths.getListOfIndexPathPointingToCatalogServer(9, pathList, count), 0);
  EXPECT_EQ(ids(pathList, count), (std::vector<int>{a, b}));
  IDXAccessPathDB::DeleteList(pathList);

  IDXPoolDB pools(debug);
  IdxPool_t* poolList = nullptr;
  ASSERT_EQ(pools.getListOfSharedPools(poolList, count), 0);
  // Stops the test here if the list is not exactly one entry, since the lines below read the first
  // element.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(poolList[0].IdxPoolId, shared);
  EXPECT_STREQ(poolList[0].Description, "profiles");
  IDXPoolDB::DeleteList(poolList);

  // Names match as a whole and in any case, so "Server" alone is not in use. The last two would
  // match stored rows if the text were pasted into the statement: one makes the condition true for
  // each row, the other cuts off what follows the name.
  const struct {
    const char* name;
    bool inUse;
  } names[] = {{"server profile", true}, {"SHARE PROFILE", true}, {"Server", false},
               {"x' OR '1'='1", false}, {"Server Profile'--", false}};
  for (const auto& n : names) {
    // Set to the wrong answer first, so the call has to write the right one.
    bool inUse = !n.inUse;
    ASSERT_EQ(caches.isCacheNameInUse(n.name, inUse), 0) << n.name;
    EXPECT_EQ(inUse, n.inUse) << n.name;
  }
  IdxCache_t row;
  ASSERT_EQ(caches.getInfoFromCacheName("SERVER PROFILE", row), 0);
  EXPECT_EQ(row.IdxCacheId, served);
  EXPECT_EQ(row.CatalogServerClientId, 9);
  IdxCache_t missing;
  EXPECT_EQ(caches.getInfoFromCacheName("no such profile", missing), mm::db::kNoData);
  EXPECT_EQ(missing.IdxCacheId, 0);
}

TEST_F(IndexCacheTest, RowsWrittenAreTheRowsReadBack) {
  MMDebug debug;
  IDXPoolDB pools(debug);
  IdxPool_t pool;
  std::snprintf(pool.Description, sizeof pool.Description, "%s", "pool");
  pool.Flags = 1;
  pool.isShared = 1;
  pool.AgeingDays = 15;
  int poolId = 0;
  ASSERT_EQ(pools.addIDXPool(pool, poolId), 0);
  // The new id is handed back twice, in the output argument and in the record that was passed in.
  EXPECT_EQ(pool.IdxPoolId, poolId);
  IdxPool_t poolBack;
  ASSERT_EQ(pools.getInfo(poolId, poolBack), 0);
  EXPECT_STREQ(poolBack.Description, "pool");
  EXPECT_EQ(poolBack.Flags, 1);
  EXPECT_EQ(poolBack.isShared, 1);
  EXPECT_EQ(poolBack.AgeingDays, 15);

  IDXCacheDB caches(debug);
  IdxCache_t cache;
  cache.IdxPoolId = poolId;
  // Fills the name to its longest, 512 letters, and leaves the last byte for the terminating zero
  // that the string comparison below needs.
  std::memset(cache.Description, 'n', sizeof cache.Description - 1);
  // The numeric fields get mostly different values, so two columns swapped between writing and
  // reading would show up as a wrong number.
  cache.Int11 = 11;
  cache.MinFreeSpaceMB = 15;
  cache.FreeSpaceWarningMB = 16;
  cache.IdxCacheType = 1;
  cache.CatalogServerClientId = 20;
  cache.Int22 = 22;
  int cacheId = 0;
  ASSERT_EQ(caches.addIDXCache(cache, cacheId), 0);
  IdxCache_t back;
  ASSERT_EQ(caches.getInfo(cacheId, back), 0);
  EXPECT_EQ(back.IdxCacheId, cacheId);
  EXPECT_EQ(std::string(back.Description), std::string(512, 'n'));
  EXPECT_EQ(back.Int11, 11);
  EXPECT_EQ(back.MinFreeSpaceMB, 15);
  EXPECT_EQ(back.FreeSpaceWarningMB, 16);
  EXPECT_EQ(back.IdxCacheType, 1);
  EXPECT_EQ(back.CatalogServerClientId, 20);
  EXPECT_EQ(back.Int22, 22);

  // A name longer than the field is stored as the field would hold it.
  ASSERT_EQ(caches.setCacheName(cacheId, std::string(600, 'x').c_str()), 0);
  bool inUse = false;
  // The 600 letters were cut to 512 when stored, so the lookup with exactly 512 has to find the
  // cache.
  ASSERT_EQ(caches.isCacheNameInUse(std::string(512, 'x').c_str(), inUse), 0);
  EXPECT_TRUE(inUse);
}

// Each setter writes its own column; an id that names no row is refused and
// changes nothing.
TEST_F(IndexCacheTest, SettersWriteTheirColumnAndRefuseAMissingId) {
  MMDebug debug;
  const int poolId = pool("pool");
  const int cacheId = cache(poolId, "cache");
  const int otherCache = cache(poolId, "other");
  const int pathId = path(cacheId, 5, "/idx");
  IDXCacheDB caches(debug);
  IDXPoolDB pools(debug);
  IDXAccessPathDB paths(debug);

  // One row per setter. The column, table and key are used to read the value back with plain SQL,
  // apart from the setter's own code. The good id must take the value 77, the bad one must be
  // refused.
  const struct {
    const char* column;
    const char* table;
    const char* key;
    std::function<int(int id)> set;  // writes 77 (or the value below) on ID
    int good;
    int bad;
  } setters[] = {
      {"AgeingDiskSpacePercent", "IdxCache", "IdxCacheId",
       [&](int id) { return caches.setAgeingDiskSpacePercentage(id, 77); }, cacheId, 999},
      {"MinFreeSpaceMB", "IdxCache", "IdxCacheId", [&](int id) { return caches.setFreeSpaceThresholdMB(id, 77); },
       cacheId, 999},
      {"FreeSpaceWarningMB", "IdxCache", "IdxCacheId",
       [&](int id) { return caches.setFreeSpaceWarningThresholdMB(id, 77); }, cacheId, 999},
      {"LastUpdateTime", "IdxCache", "IdxCacheId", [&](int id) { return caches.setLastUpdateTime(id, 77); }, cacheId,
       999},
      {"AgeingDays", "IdxPool", "IdxPoolId", [&](int id) { return pools.setNumberOfAgeingDays(id, 77); }, poolId, 999},
      {"isShared", "IdxPool", "IdxPoolId", [&](int id) { return pools.setSharedStatus(id, 77); }, poolId, 999},
      {"Flags", "IdxAccessPath", "IdxAccessPathId", [&](int id) { return paths.updateFlags(id, 77); }, pathId, 999},
      {"ClientId", "IdxAccessPath", "IdxAccessPathId", [&](int id) { return paths.updateAccessPathHostId(id, 77); },
       pathId, 999},
      // The local values are keyed by cache and path: the path of another cache is refused.
      {"AgeingNoOfDays", "IdxAccessPath", "IdxAccessPathId",
       [&](int id) { return paths.setLocalNumberOfAgeingDays(id == pathId ? cacheId : otherCache, pathId, 77); },
       pathId, 999},
      {"AgeingPercentDiskspace", "IdxAccessPath", "IdxAccessPathId",
       [&](int id) { return paths.setLocalAgeingDiskSpacePercentage(id == pathId ? cacheId : otherCache, pathId, 77); },
       pathId, 999},
      {"DiskFreeThresholdMB", "IdxAccessPath", "IdxAccessPathId",
       [&](int id) { return paths.setLocalFreeSpaceThresholdMB(id == pathId ? cacheId : otherCache, pathId, 77); },
       pathId, 999},
      {"DiskFreeWarningThreshholdMB", "IdxAccessPath", "IdxAccessPathId",
       [&](int id) {
         // The id only selects the cache here; the path is the real one in both runs. The good id
         // gives the matching pair, and 999 gives the other cache with this path, a pair that no
         // row has.
         return paths.setLocalFreeSpaceWarningThresholdMB(id == pathId ? cacheId : otherCache, pathId, 77);
       },
       pathId, 999},
  };
  for (const auto& s : setters) {
    // Column and table names cannot be bound as values, so they are joined in from the constants
    // above; only the id is a parameter.
    const std::string read = std::string("SELECT ") + s.column + " FROM " + s.table + " WHERE " + s.key + " = ?1";
    // The refused call has to come first. Once the good row holds 77, a setter that ignored its id
    // could no longer be noticed by the check that follows.
    EXPECT_NE(s.set(s.bad), 0) << s.column;
    EXPECT_NE(number(read, s.good), 77) << s.column;
    EXPECT_EQ(s.set(s.good), 0) << s.column;
    EXPECT_EQ(number(read, s.good), 77) << s.column;
  }
  EXPECT_EQ(caches.removeIDXCache(999), mm::db::kNoData);
  EXPECT_EQ(pools.removeIDXPool(999), mm::db::kNoData);
  EXPECT_EQ(paths.removeIDXAccessPath(999), mm::db::kNoData);
  // Both caches made at the start are still there after the removals of unknown ids.
  EXPECT_EQ(db.count("IdxCache"), 2);
}

TEST_F(IndexCacheTest, PathTextsAreValues) {
  MMDebug debug;
  const int cacheId = cache(pool("pool"), "cache");
  const int pathId = path(cacheId, 5, "/idx");
  IDXAccessPathDB paths(debug);
  // If this text were pasted between quotes, its own quote would end the value and the rest would
  // run as a second statement that empties the table.
  const std::string hostile = "/x'; DELETE FROM IdxAccessPath; --";
  ASSERT_EQ(paths.setStagingCachePath(pathId, hostile.c_str()), 0);
  ASSERT_EQ(paths.updateAccessPath(pathId, hostile.c_str()), 0);
  IdxAccessPath_t row;
  ASSERT_EQ(paths.getInfo(pathId, row), 0);
  // The text must come back letter for letter, quote included, in both columns.
  EXPECT_EQ(std::string(row.StagingCachePath), hostile);
  EXPECT_EQ(std::string(row.Path), hostile);
  // The single path row surviving shows that the DELETE inside the text did not run.
  EXPECT_EQ(db.count("IdxAccessPath"), 1);
}

}  // namespace
