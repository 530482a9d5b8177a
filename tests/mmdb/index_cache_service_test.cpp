// The index cache object (KVMMIdxInfo) and service (KVMMDBIdxInfo): what a
// media agent's pool list holds, that the request codes build a usable
// configuration, that writes of several rows leave all or none of them, and
// that passwords stay out of the log.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <tuple>

#include "IndexCacheFixture.h"
#include "platform/db/DBtran.h"
#include "platform/db/DbResult.h"
#include "platform/db/FaultHook.h"
#include "platform/log/LogSink.h"
#include "platform/mm/KVMMDBIdxInfo.h"
#include "platform/mm/KVMMIdxInfo.h"

namespace {

using mm::db::fault::FaultOn;
using mm::test::IndexCacheTest;

// A profile cache shared by two media agents: each is listed with its own
// path only, so the one-pool, one-cache, one-path reading of a media agent's
// properties holds for both.
TEST_F(IndexCacheTest, AProfileCacheWithTwoMediaAgentsIsListedPerClient) {
  client(5, "ma5");
  client(6, "ma6");
  // The third argument is the pool's retention time in days, expected below as retentionDays 30.
  const int shared = pool("profiles", 1, 30);
  const int profile = cache(shared, "Profile", 1, 9);
  const int p5 = path(profile, 5, "/idx5");
  const int p6 = path(profile, 6, "/idx6");
  path(cache(pool("ddb"), "ddb", 2), 5, "/ddb");  // not a regular cache

  KVMMIdxInfo idx(1);
  // Both clients go through the same pool and cache and differ only in the path, so the inner size
  // check of 1 is what fails if the other client's path slips in.
  for (const auto& [clientId, pathId, dir] : {std::tuple{5, p5, "/idx5"}, std::tuple{6, p6, "/idx6"}}) {
    MMIndexPoolCompInfo* pools = nullptr;
    int count = 0;
    // Client 5 also has a path to the type 2 cache. Asking for type 1 must leave that pool out
    // entirely, which is why one pool is expected and not two.
    ASSERT_EQ(idx.getIndexCacheListByClientId(clientId, 1, pools, count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(pools[0].pool.poolId, shared);
    EXPECT_EQ(pools[0].pool.isShared, 1);
    EXPECT_EQ(pools[0].pool.retentionDays, 30);
    ASSERT_EQ(pools[0].caches.size(), 1u);
    EXPECT_EQ(pools[0].caches[0].cache.cacheId, profile);
    EXPECT_STREQ(pools[0].caches[0].cache.cacheName, "Profile");
    ASSERT_EQ(pools[0].caches[0].accessPaths.size(), 1u);
    EXPECT_EQ(pools[0].caches[0].accessPaths[0].accessPathId, pathId);
    EXPECT_STREQ(pools[0].caches[0].accessPaths[0].path, dir);
    // One call frees the pools with the caches and paths inside them, and clears the pointer.
    KVMMIdxInfo::freeIndexCacheList(pools);
    EXPECT_EQ(pools, nullptr);
  }
  MMIndexPoolCompInfo* none = nullptr;
  // Starts at 1 so that the 0 has to come from the call. A client without paths is a success with
  // an empty list, not "no row".
  int count = 1;
  ASSERT_EQ(idx.getIndexCacheListByClientId(7, 1, none, count), 0);
  EXPECT_EQ(count, 0);

  MMExtendedIndexAccessInfo* paths = nullptr;
  // The opposite view: asked by cache instead of by client, the paths of both media agents are
  // returned, each with its client's name.
  ASSERT_EQ(idx.getIndexAccessPathsForIndexCache(profile, paths, count), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(paths[0].accessPathId, p5);
  EXPECT_STREQ(paths[0].clientName, "ma5");
  EXPECT_EQ(paths[1].clientId, 6);
  EXPECT_STREQ(paths[1].clientName, "ma6");
  KVMMIdxInfo::freeExtendedIndexAPInfoList(paths);
}

TEST_F(IndexCacheTest, RequestCodesOneAndThreeBuildAUsableConfiguration) {
  client(5, "ma5");
  KVMMDBIdxInfo service;
  MMIndexCacheReq request;
  MMIndexCacheResp response;
  // The request code chooses the action, and the caller fills the parts of the request that the
  // action needs. Here these are the pool and the cache, while the access path stays at its
  // defaults.
  request.requestCode = MMIndexCacheReq::kAddPoolAndCache;
  std::snprintf(request.pool.poolName, sizeof request.pool.poolName, "%s", "pool");
  request.pool.retentionDays = 12;
  std::snprintf(request.cache.cacheName, sizeof request.cache.cacheName, "%s", "cache");
  request.cache.cleanupPercent = 40;
  ASSERT_EQ(service.executeIndexCacheRequest(request, response, 5), 0);
  // The ids exist only in the response, and the later requests of this test need them: a path can
  // be added only once its cache is there.
  const int poolId = response.pool.poolId;
  const int cacheId = response.cache.cacheId;
  EXPECT_GT(poolId, 0);
  EXPECT_GT(cacheId, 0);
  EXPECT_EQ(response.cache.poolId, poolId);
  // The request set neither an enabled flag, an online state nor a cache type, yet the new cache
  // is enabled, online and of type 1, so it can be used at once.
  EXPECT_EQ(response.cache.enabled, 1);
  EXPECT_EQ(response.cache.onlineState, 1);
  EXPECT_EQ(response.cache.cleanupPercent, 40);
  EXPECT_EQ(response.pool.retentionDays, 12);
  EXPECT_EQ(number("SELECT IdxCacheType FROM IdxCache WHERE IdxCacheId = ?1", cacheId), 1);

  // Both records start afresh so that neither values from the first request nor ids from its
  // answer can make the second one look right.
  request = MMIndexCacheReq();
  response = MMIndexCacheResp();
  request.requestCode = MMIndexCacheReq::kAddAccessPath;
  request.accessPath.cacheId = cacheId;
  request.accessPath.clientId = 5;
  request.accessPath.enabled = 1;
  std::snprintf(request.accessPath.path, sizeof request.accessPath.path, "%s", "/idx");
  ASSERT_EQ(service.executeIndexCacheRequest(request, response, 5), 0);
  const int pathId = response.accessPath.accessPathId;
  EXPECT_GT(pathId, 0);
  EXPECT_EQ(response.accessPath.state, 1);

  // The media agent now has one pool, one cache and one regular path.
  KVMMIdxInfo idx(1);
  MMIndexPoolCompInfo* pools = nullptr;
  int count = 0;
  // Read through the other class, which shows that the rows the service wrote are linked the way
  // the per-client listing expects.
  ASSERT_EQ(idx.getIndexCacheListByClientId(5, 1, pools, count), 0);
  ASSERT_EQ(count, 1);
  ASSERT_EQ(pools[0].caches.size(), 1u);
  ASSERT_EQ(pools[0].caches[0].accessPaths.size(), 1u);
  EXPECT_EQ(pools[0].caches[0].accessPaths[0].accessPathId, pathId);
  KVMMIdxInfo::freeIndexCacheList(pools);

  // Codes 7 and 11 change the pool's retention days and the cache's cleanup percent.
  request = MMIndexCacheReq();
  request.requestCode = MMIndexCacheReq::kSetPoolRetentionDays;
  request.pool.poolId = poolId;
  request.pool.retentionDays = 21;
  ASSERT_EQ(service.executeIndexCacheRequest(request, response, 5), 0);
  // The request is reused without a reset and still carries the pool id and 21 days. Only the code
  // decides what is written, so the leftovers do no harm.
  request.requestCode = MMIndexCacheReq::kSetCacheCleanupPercent;
  request.cache.cacheId = cacheId;
  request.cache.cleanupPercent = 55;
  ASSERT_EQ(service.executeIndexCacheRequest(request, response, 5), 0);
  MMIndexCacheInfo info;
  // The retention days are remembered by this object from its last getIndexCacheInfoForMA call.
  // Before that call the answer is 0, afterwards 21, so the order of these lines matters.
  EXPECT_EQ(idx.getIndexRetentionDaysForMA(), 0);  // before any read
  ASSERT_EQ(idx.getIndexCacheInfoForMA(cacheId, 5, info), 0);
  EXPECT_EQ(info.cleanupPercent, 55);
  EXPECT_EQ(idx.getIndexRetentionDaysForMA(), 21);
  request.pool.poolId = 999;
  // The comma operator first puts the retention code back, because the request still holds the
  // cleanup code, and then yields the result of the call. Pool 999 does not exist, so that result
  // must not be 0.
  EXPECT_NE((request.requestCode = MMIndexCacheReq::kSetPoolRetentionDays,
             service.executeIndexCacheRequest(request, response, 5)),
            0);
}

TEST_F(IndexCacheTest, CodeEighteenReadsOneCacheAndOtherCodesAreRefused) {
  const int cacheId = cache(pool("pool"), "the cache");
  KVMMIdxInfo idx(1);
  // Enabled and online are separate states. Both are switched off here, the second with reason 1,
  // so the read below has values to show that differ from those of a new cache.
  ASSERT_EQ(idx.setIndexCacheEnableDisable(cacheId, false), 0);
  ASSERT_EQ(idx.setIndexCacheOnlineOffline(cacheId, false, 1), 0);

  KVMMDBIdxInfo service;
  MMIndexCacheReq request;
  request.requestCode = MMIndexCacheReq::kGetIndexCache;
  request.cache.cacheId = cacheId;
  MMIndexCacheResp response;
  ASSERT_EQ(service.executeIndexCacheRequest(request, response, 0), 0);
  EXPECT_EQ(response.cache.cacheId, cacheId);
  EXPECT_STREQ(response.cache.cacheName, "the cache");
  EXPECT_EQ(response.cache.enabled, 0);
  EXPECT_EQ(response.cache.onlineState, 0);
  EXPECT_EQ(response.cache.offlineReason, 1);

  // A separate response for the failing calls, to show that an unknown cache leaves the answer at
  // its defaults.
  MMIndexCacheResp untouched;
  request.cache.cacheId = 999;
  EXPECT_EQ(service.executeIndexCacheRequest(request, untouched, 0), mm::db::kNoData);
  EXPECT_EQ(untouched.cache.cacheId, 0);
  // A code that this service does not handle gets its own error, kErrRefused, which a caller can
  // tell from the "no row" of a missing cache.
  for (int code : {0, 2, 5, 19}) {
    request.requestCode = code;
    EXPECT_EQ(service.executeIndexCacheRequest(request, untouched, 0), mm::db::kErrRefused) << code;
  }
  // Going online passes reason 0, and the last check expects the old reason 1 to be gone with it.
  ASSERT_EQ(idx.setIndexCacheOnlineOffline(cacheId, true, 0), 0);
  ASSERT_EQ(idx.setIndexCacheEnableDisable(cacheId, true), 0);
  // After the loop the request holds code 19 and cache 999, so both have to be set again.
  request.requestCode = MMIndexCacheReq::kGetIndexCache;
  request.cache.cacheId = cacheId;
  ASSERT_EQ(service.executeIndexCacheRequest(request, response, 0), 0);
  EXPECT_EQ(response.cache.enabled, 1);
  EXPECT_EQ(response.cache.onlineState, 1);
  EXPECT_EQ(response.cache.offlineReason, 0);
}

// Every statement of a write of several rows failing in turn: each failure
// leaves no pool without its cache and no cache without its pool, and the
// run that gets through leaves both.
TEST_F(IndexCacheTest, AFailedWriteOfSeveralRowsLeavesNoneOfThem) {
  const struct {
    const char* name;
    // Runs the whole write once on a fresh object and returns its code, 0 meaning that all rows
    // were written.
    std::function<int()> write;
  } writes[] = {
      {"addIndexPoolAndCache",
       [] {
         int poolId = 0, cacheId = 0;
         return KVMMIdxInfo(1).addIndexPoolAndCache("p", "c", 1, poolId, cacheId);
       }},
      {"request code 1",
       [] {
         MMIndexCacheReq request;
         MMIndexCacheResp response;
         request.requestCode = MMIndexCacheReq::kAddPoolAndCache;
         request.pool.isShared = 1;
         return KVMMDBIdxInfo().executeIndexCacheRequest(request, response, 0);
       }},
  };
  for (const auto& w : writes) {
    bool done = false;
    // Each round makes a later statement fail. If a write needs k statements, rounds 1 to k fail
    // and round k + 1 gets through and ends the loop. The limit of 40 only keeps a write that
    // never succeeds from looping for ever.
    for (int n = 1; n < 40 && !done; ++n) {
      // Counted anew in each round, since the pool left by the write that succeeded before is
      // still in the table.
      const int64_t pools = db.count("IdxPool");
      mm::db::fault::failNth(FaultOn::Statement, n);
      const int code = w.write();
      // The fault has to be cleared before the counts below, because they run statements too and
      // could be the ones to fail.
      mm::db::fault::clearFaults();
      done = code == 0;
      EXPECT_EQ(db.count("IdxPool"), pools + (done ? 1 : 0)) << w.name << " failing at " << n;
      // Each write adds one cache per pool and both tables start empty, so equal counts mean that
      // neither row stands alone, whether the round failed or not.
      EXPECT_EQ(db.count("IdxCache"), db.count("IdxPool")) << w.name << " failing at " << n;
    }
    // Without this check a write that fails in all rounds would pass, since it leaves nothing
    // behind.
    EXPECT_TRUE(done) << w.name;
  }

  // Removing a pool takes its caches and their paths with it, or nothing.
  const int poolId = pool("gone");
  // The pool gets two caches with one path each, so a failed removal must leave 2 and 2, and a
  // complete one 0 and 0. A removal that stopped halfway would show other numbers.
  const int first = cache(poolId, "a");
  path(first, 5, "/a");
  path(cache(poolId, "b"), 6, "/b");
  // A path in another pool, which the removal must not reach.
  const int kept = path(cache(pool("kept"), "k"), 5, "/k");
  bool removed = false;
  for (int n = 1; n < 40 && !removed; ++n) {
    mm::db::fault::failNth(FaultOn::Statement, n);
    // The first success ends the loop. The pool is then gone, so a further round could only fail.
    removed = KVMMIdxInfo(1).deleteIndexPool(poolId, false) == 0;
    mm::db::fault::clearFaults();
    EXPECT_EQ(db.count("IdxAccessPath", "IdxCacheId IN (SELECT IdxCacheId FROM IdxCache WHERE IdxPoolId = ?1)",
                       {int64_t{poolId}}),
              removed ? 0 : 2)
        << n;
    EXPECT_EQ(db.count("IdxCache", "IdxPoolId = ?1", {int64_t{poolId}}), removed ? 0 : 2) << n;
  }
  EXPECT_TRUE(removed);
  EXPECT_EQ(db.count("IdxAccessPath", "IdxAccessPathId = ?1", {int64_t{kept}}), 1);
  EXPECT_NE(KVMMIdxInfo(1).deleteIndexPool(poolId, false), 0);  // gone already
}

// Inside a caller's transaction the rows share its fate.
TEST_F(IndexCacheTest, AnOpenTransactionDecidesLast) {
  // The transaction is opened before the write, so the write runs inside it and its own success
  // must not make the rows permanent.
  DBtran tran;
  ASSERT_EQ(tran.startTran(), 0);
  int poolId = 0, cacheId = 0;
  // Null names are accepted for both the pool and the cache.
  ASSERT_EQ(KVMMIdxInfo(1).addIndexPoolAndCache(nullptr, nullptr, 2, poolId, cacheId), 0);
  // The row is already visible inside the open transaction, which shows that the rollback below
  // has something to undo.
  EXPECT_EQ(db.count("IdxCache"), 1);
  ASSERT_EQ(tran.rollbackTran(), 0);
  EXPECT_EQ(db.count("IdxPool"), 0);
  EXPECT_EQ(db.count("IdxCache"), 0);
}

TEST_F(IndexCacheTest, AccessPathsChangeAndPasswordsStayOutOfTheLog) {
  const int cacheId = cache(pool("pool"), "cache");
  KVMMIdxInfo idx(1);
  int pathId = 0;
  // Cache 999 does not exist. The call has to fail, leave the output id at 0 and add no row.
  EXPECT_NE(idx.addAccessPathToIndexCache(999, 0, 5, "/x", "u", "prepared-form", 1, pathId), 0);
  EXPECT_EQ(pathId, 0);
  EXPECT_EQ(db.count("IdxAccessPath"), 0);  // no path without its cache
  // The optional last argument is a time stamp, which is stored with the path as given.
  ASSERT_EQ(idx.addAccessPathToIndexCache(cacheId, 0, 5, "/idx", "user", "prepared-form", 1, pathId, 1234), 0);
  EXPECT_EQ(number("SELECT LocalIndexTimeStamp FROM IdxAccessPath WHERE IdxAccessPathId = ?1", pathId), 1234);

  // Recording has to start before the updates, since only what is logged from here on is searched.
  mm::log::Capture capture;
  ASSERT_EQ(idx.updateIndexCacheAccessPath(pathId, "/new", "user2", "second-prepared-form"), 0);
  // The failing update matters as much as the good one, because an error message is where the
  // values of a call could easily be printed.
  EXPECT_NE(idx.updateIndexCacheAccessPath(999, "/new", "user2", "third-prepared-form"), 0);
  int code = 0;
  char text[1024];
  // The error kept by the object belongs to its last failed call. The text must name the missing
  // id, 999, so the log stays useful without the password.
  idx.GetLastError(code, text, sizeof text);
  EXPECT_EQ(code, mm::db::kNoData);
  EXPECT_NE(std::string(text).find("999"), std::string::npos);
  // Both passwords end in "prepared-form", so this one search covers the successful and the failed
  // update.
  EXPECT_FALSE(capture.contains("prepared-form"));
  // The table holds a single path, so row 0 is the updated one. It has the second password and not
  // the third, which shows that the refused update wrote nothing.
  EXPECT_EQ(db.rows("SELECT Path, Username, Password FROM IdxAccessPath")[0],
            (mm::db::SqlRow{std::string("/new"), std::string("user2"), std::string("second-prepared-form")}));

  ASSERT_EQ(idx.setIndexCacheAccessOnlineOffline(pathId, false, 3), 0);
  ASSERT_EQ(idx.setIndexCacheAccessEnableDisable(pathId, false), 0);
  // The values are enabled, soft state and reason. The reason 3 given when going offline must
  // survive the disabling that follows.
  EXPECT_EQ(db.rows("SELECT Enabled, SoftState, OfflineReason FROM IdxAccessPath")[0],
            (mm::db::SqlRow{int64_t{0}, int64_t{0}, int64_t{3}}));
  ASSERT_EQ(idx.deconfigureAccessPath(pathId), 0);
  EXPECT_EQ(db.count("IdxAccessPath"), 0);
  EXPECT_NE(idx.deconfigureAccessPath(pathId), 0);
}

TEST_F(IndexCacheTest, CatalogServerOfAMediaAgent) {
  // The catalog server of this cache is client 5, and client 5 also has its path there, so it is
  // its own catalog server.
  const int own = cache(pool("p1"), "own", 1, 5);
  const int served = cache(pool("p2"), "served", 1, 9);
  const int plain = cache(pool("p3"), "plain", 1, 0);
  path(cache(pool("ddb"), "ddb", 2, 9), 8, "/ddb");  // a deduplication path does not count
  path(own, 5, "/5");
  path(served, 6, "/6");
  path(plain, 7, "/7");
  // Configured means that the client's regular cache names a catalog server; the second flag means
  // that this server is the client itself. Client 5 uses server 5, giving true and true; client 6
  // uses server 9, giving true and false; client 7 has server 0, giving false for both.
  const struct {
    int clientId;
    bool configured;
    bool isCatalogServer;
  } cases[] = {{5, true, true}, {6, true, false}, {7, false, false}, {8, false, false}};
  KVMMDBIdxInfo service;
  for (const auto& c : cases) {
    // Both flags start as the opposite of what is expected, so the call has to write each of them,
    // also when the answer is false.
    bool configured = !c.configured;
    bool isCatalogServer = !c.isCatalogServer;
    ASSERT_EQ(service.isCatalogServerConfiguredforMA(c.clientId, configured, isCatalogServer), 0) << c.clientId;
    EXPECT_EQ(configured, c.configured) << c.clientId;
    EXPECT_EQ(isCatalogServer, c.isCatalogServer) << c.clientId;
  }
}

}  // namespace
