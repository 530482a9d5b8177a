// IdxCache_t: one row of the table IdxCache, as IDXCacheDB fills and writes
// it.  A layout contract with that class: fields, order and widths are fixed.
// Fields named IntN (N = position) have no meaning that this library reads.
//
// The state of a cache is kept so that a new record (all 0) describes a
// usable cache: IsDisabled and IsOffline are 0 for an enabled, online cache
// (the index cache records report them as an enabled switch and an online
// state).  OfflineReason is the reason of the last change to offline,
// LastUpdateTime the cache's timestamp (seconds), FreeDiskSpaceMB and
// TotalCapacityMB the disk of a cache served by its catalog server.
// AgeingDiskSpacePercent is the cleanup percentage.
//
// A new record has IdxCacheId 0, so a lookup that finds nothing leaves 0.
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct IdxCache_t {
  int IdxCacheId = 0;
  int IdxPoolId = 0;
  char Description[513] = {};  // the profile name of a catalog-server cache
  int IsDisabled = 0;
  int IsOffline = 0;
  int OfflineReason = 0;
  int LastUpdateTime = 0;
  int AgeingDiskSpacePercent = 0;
  int FreeDiskSpaceMB = 0;
  int TotalCapacityMB = 0;
  int Int11 = 0;
  int Int12 = 0;
  int Int13 = 0;
  int Int14 = 0;
  int MinFreeSpaceMB = 0;
  int FreeSpaceWarningMB = 0;
  int IdxCacheType = 0;  // 1: a regular cache, 2: a deduplication database
  int Int18 = 0;
  int Int19 = 0;
  int CatalogServerClientId = 0;  // 0 when the cache has no catalog server
  int Int21 = 0;
  int Int22 = 0;
};
