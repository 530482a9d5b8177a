// Records of the index cache service (KVMMDBIdxInfo, KVMMIdxInfo): the pool,
// cache and access path blocks, the request and response that carry them,
// the nested pool lists, and the index cache registry push to a media agent.
//
// The blocks, the request and the response are layout contracts with the
// platform's index cache service: fields, order and widths are fixed.
// Fields named IntN (N = position) have no meaning that this library reads.
// A new record is all zero.  Texts are cut to their width, NUL included.
// Ownership: the blocks own nothing and copy plainly; a password field holds
// the prepared (encrypted) form only.  Thread-safety: a record belongs to the
// thread that built it.
#pragma once

#include <vector>

#include "platform/mm/MMSRequest.h"

// Index pool information (144 bytes).  Pools have no disabled state in this
// database, so the service reports every pool enabled.
struct MMIndexPoolInfo {
  int poolId = 0;
  char poolName[128] = {};
  int enabled = 0;
  int isShared = 0;       // the shared-profile switch
  int retentionDays = 0;  // ageing days
};

// Index cache block (168 bytes).
struct MMIndexCacheInfo {
  int cacheId = 0;
  int poolId = 0;
  char cacheName[128] = {};
  int enabled = 0;
  int Int5 = 0;
  int onlineState = 0;  // non-zero: online
  int offlineReason = 0;
  int cleanupPercent = 0;
  int Int9 = 0;
  long long timestamp = 0;
};

// Access path block (4,128 bytes; Int10 fills its last four bytes).
struct MMIndexAccessInfo {
  int accessPathId = 0;
  int cacheId = 0;
  int clientId = 0;
  char path[1025] = {};
  char userName[1025] = {};
  char password[2049] = {};  // prepared (encrypted) form, never logged
  int enabled = 0;
  int state = 0;  // non-zero: online
  int offlineReason = 0;
  int Int10 = 0;
};

// An access path with the name of its host's client.
struct MMExtendedIndexAccessInfo : MMIndexAccessInfo {
  char clientName[511] = {};
};

// A cache with the access paths listed under it.
struct MMIndexCacheCompInfo {
  MMIndexCacheInfo cache;
  std::vector<MMIndexAccessInfo> accessPaths;
};

// A pool with the caches listed under it.
struct MMIndexPoolCompInfo {
  MMIndexPoolInfo pool;
  std::vector<MMIndexCacheCompInfo> caches;
};

// A request to KVMMDBIdxInfo::executeIndexCacheRequest (4,480 bytes).
struct MMIndexCacheReq {
  static constexpr int kAddPoolAndCache = 1;
  static constexpr int kAddAccessPath = 3;
  static constexpr int kSetPoolRetentionDays = 7;
  static constexpr int kSetCacheCleanupPercent = 11;
  static constexpr int kGetIndexCache = 18;

  MMSRequestHdr hdr;
  MMIndexPoolInfo pool;
  MMIndexCacheInfo cache;
  MMIndexAccessInfo accessPath;
  int requestCode = 0;  // one of the k* codes above; 0 asks for nothing
};

// Its response (4,472 bytes).
struct MMIndexCacheResp {
  MMSResponseHdr hdr;
  MMIndexPoolInfo pool;
  MMIndexCacheInfo cache;
  MMIndexAccessInfo accessPath;
};

// The index cache registry push to a media agent (16 bytes): sent to the
// media agent's mount service.  CLIENTNAME is not owned.
struct KVMAUpdateIndexCacheRegistryReq {
  int Int1 = 0;  // always 0
  const char* clientName = nullptr;
};
