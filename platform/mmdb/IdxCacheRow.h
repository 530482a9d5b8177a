// IdxCache_t: one row of the table IdxCache, as IDXCacheDB fills and writes
// it.  A layout contract with that class: fields, order and widths are fixed.
// Fields named IntN (N = position) have no meaning that this library reads.
//
// A new record has IdxCacheId 0, so a lookup that finds nothing leaves 0.
// Ownership: owns nothing; copies are plain.  Thread-safety: a record belongs
// to the thread that built it.
#pragma once

struct IdxCache_t {
  int IdxCacheId = 0;
  int IdxPoolId = 0;
  char Description[513] = {};  // the profile name of a catalog-server cache
  int Int4 = 0;
  int Int5 = 0;
  int Int6 = 0;
  int Int7 = 0;
  int AgeingDiskSpacePercent = 0;
  int Int9 = 0;
  int Int10 = 0;
  int Int11 = 0;
  int Int12 = 0;
  int Int13 = 0;
  int Int14 = 0;
  int MinFreeSpaceMB = 0;
  int FreeSpaceWarningMB = 0;
  int IdxCacheType = 0;  // 1: a regular cache
  int Int18 = 0;
  int Int19 = 0;
  int CatalogServerClientId = 0;  // 0 when the cache has no catalog server
  int Int21 = 0;
  int Int22 = 0;
};
